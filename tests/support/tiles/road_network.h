#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/snapping/tiles/tile_id.h"
#include "proto/tiles/snaptile.pb.h"

namespace support {

/// A road through the nodes of a drawing, such as `{"ABC", "High Street"}`.
struct Way {
  std::string nodes;
  std::string name = "";
  int forward_lanes = 1;
  int backward_lanes = 1;  ///< 0 for a one-way street.
  bool tunnel = false;
  std::vector<float> altitudes = {};  ///< Metres, one for each node; or none.
};

/// Where a drawing lies in the world. The default tile is about 820 m wide.
struct Layout {
  double meters_per_character = 20;  ///< Across and down alike.
  maps_prw_snapping::TileId tile = {17000, 11400, 15};
  double inset_meters = 100;  ///< From the tile's north-western corner to the drawing's, east and south.
};

/// Roads drawn as text, north up. Letters and digits are nodes; other characters only help the reader.
///
///     RoadNetwork town(R"(
///         A----B----C
///              |
///              D )", {{"ABC", "High Street"}, {"BD", "Mill Lane"}});
///
/// Ways meet where they share a node, and every turn is allowed but the U-turn.
class RoadNetwork {
 public:
  using Point = geometry3d::Point2<int>;
  using Snaptiles = std::map<maps_prw_snapping::TileId, pathfinder::Snaptile>;

  RoadNetwork(std::string_view drawing, std::vector<Way> ways, const Layout& layout = {});

  /// Exactly the point that decoded tiles have for the node: rounded to 1e-5 degrees, so up to 0.7 m off the drawing.
  Point PointOf(char node) const;
  Point PointNear(char node, double meters_east, double meters_north) const;
  maps_prw_geometry::LatLngDegrees LatLngOf(char node) const;
  std::vector<Point> PolylineOf(std::string_view nodes) const;

  maps_prw_geometry::M2CellUnion BoundsAround(char node, double radius_meters) const;
  /// The tiles that the drawing spans.
  maps_prw_geometry::M2CellUnion Bounds() const;

  /// The tiles of `Bounds`, and a ring of empty ones round them so that a map finds nothing missing. The stretch of a
  /// way between two junctions belongs to the tile of its first node.
  Snaptiles MakeSnaptiles() const;

 private:
  std::vector<Way> ways_;
  int zoom_;
  std::map<char, Point> nodes_;
};

/// A small tile that asks much of a decoder: `tile` with one polyline of `points` points, back and forth beside
/// `start`, which `roads` roads share, each with nothing but its polyline.
pathfinder::Snaptile OnePolylineUnderManyRoads(pathfinder::Snaptile tile, RoadNetwork::Point start, int points,
                                               int roads);

/// A road of the tile `tiles_west` tiles west of the one being built that leads into one of its roads.
struct LeadIn {
  int tiles_west;
  std::optional<int> segment_index = std::nullopt;  ///< The neighbour's road; left out of the reference if none.
  bool followable = true;
};

/// Gives road `segment` of `tile`, whose id is `home`, an incoming arc from each of `lead_ins`, each through an
/// external reference of its own added in order. Returns the arc target of the first of those references.
int AddLeadIns(pathfinder::Snaptile& tile, maps_prw_snapping::TileId home, int segment,
               const std::vector<LeadIn>& lead_ins);

}  // namespace support
