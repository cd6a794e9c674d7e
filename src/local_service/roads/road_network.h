#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "local_service/maps/map_data.h"
#include "local_service/roads/geometry.h"
#include "local_service/roads/road.h"

namespace local_service {

/// What the map itself cannot tell: the side traffic keeps to, if its tags don't say, and the country it lies in.
struct NetworkOptions {
  /// When unset, the map decides: by its `driving_side` tags, else by the way its roundabouts turn.
  std::optional<bool> driveOnRight = std::nullopt;
  std::string countryCode = "ZZ";
};

/// One direction of a piece: twice the piece's index, plus one against its line.
using Edge = int;

constexpr Edge Reverse(Edge edge) { return edge ^ 1; }
constexpr bool IsBackward(Edge edge) { return edge & 1; }

/// The stretch of a road between two junctions.
struct Piece {
  int road = 0;
  int startJunction = 0;
  int endJunction = 0;
  Line line;
  double meters = 0;
  /// On leaving the start and on leaving the end, taken over some metres so that kinks don't count.
  std::array<double, 2> leavingBearing = {};
};

/// Where pieces end.
struct Junction {
  TKVCoordinate position;
  std::vector<Edge> leaving;  ///< Whether or not anybody may take them.
  std::string exitNumber;
  bool blocksCars = false;
};

/// The roads of a map as a graph. Immutable.
class RoadNetwork {
 public:
  explicit RoadNetwork(const MapData& map, NetworkOptions options = {});

  /// All there is to draw: each piece has a line, and its road a class and a name.
  const std::vector<Piece>& pieces() const { return pieces_; }
  const Road& road(const Piece& piece) const { return roads_[piece.road]; }

  bool drivesOnRight() const { return *options_.driveOnRight; }
  const std::string& countryCode() const { return options_.countryCode; }
  bool usesMiles() const { return usesMiles_; }

  int edgeCount() const { return 2 * static_cast<int>(pieces_.size()); }
  const Piece& piece(Edge edge) const { return pieces_[edge / 2]; }
  const Road& road(Edge edge) const { return road(piece(edge)); }
  const Direction& direction(Edge edge) const { return IsBackward(edge) ? road(edge).backward : road(edge).forward; }
  bool allows(Edge edge, Mode mode) const { return direction(edge).accessFor(mode) != Access::kNo; }
  /// In the order of travel.
  Line line(Edge edge) const;
  const Junction& junctionAfter(Edge edge) const;

  double startBearing(Edge edge) const { return piece(edge).leavingBearing[IsBackward(edge)]; }
  double endBearing(Edge edge) const { return startBearing(Reverse(edge)) + 180; }
  /// Degrees, positive to the right.
  double turnAngle(Edge from, Edge to) const { return TurnAngle(endBearing(from), startBearing(to)); }

  /// Whether `to` may follow `from`, which it must adjoin. Turning round counts as a move like any other.
  bool allowsMove(Edge from, Edge to, Mode mode) const;
  /// The edges that may follow, without turning round.
  std::vector<Edge> movesFrom(Edge from, Mode mode) const;

  /// A series of edges that may not be taken in a row.
  struct Ban {
    std::vector<Edge> before;  ///< The edges before the last move, latest first. Empty for a ban on that move alone.
    bool bindsCycles = true;
  };
  /// The bans that end with the move from one edge to the other.
  std::span<const Ban> bans(Edge from, Edge to) const;

 private:
  class Builder;

  NetworkOptions options_;
  bool usesMiles_ = false;
  std::vector<Road> roads_;
  std::vector<Piece> pieces_;
  std::vector<Junction> junctions_;
  std::map<std::pair<Edge, Edge>, std::vector<Ban>> bans_;
  std::vector<bool> hasBans_;  ///< By the edge that the last move leaves.
};

}  // namespace local_service
