#include "local_service/roads/road_network.h"

#include <algorithm>
#include <cmath>

#include <absl/container/flat_hash_set.h>

namespace local_service {
namespace {

constexpr double kBearingReachMeters = 15;

using Id = MapData::Id;

/// Positive when a line bends to the right.
double TotalTurn(const Line& line) {
  double degrees = 0;
  for (size_t i = 2; i < line.size(); ++i) {
    degrees += TurnAngle(Bearing(line[i - 2], line[i - 1]), Bearing(line[i - 1], line[i]));
  }
  return degrees;
}

/// Whether a move of `angle` degrees is the one that a restriction such as "no_left_turn" names.
bool FitsRestriction(std::string_view kind, double angle) {
  if (kind.ends_with("left_turn")) return angle < 0 && angle > -179;
  if (kind.ends_with("right_turn")) return angle > 0 && angle < 179;
  return kind.ends_with("u_turn") == (std::abs(angle) > 135);
}

}  // namespace

class RoadNetwork::Builder {
 public:
  Builder(const MapData& map, RoadNetwork& network) : map_(map), network_(network) {}

  void build() {
    for (const MapData::Way& way : map_.ways) addRoad(way);
    for (const Run& run : runs_) cutIntoPieces(run);
    network_.hasBans_.resize(network_.edgeCount());
    for (const MapData::Restriction& restriction : map_.restrictions) addRestriction(restriction);
    findCustoms();
  }

 private:
  /// Consecutive nodes of a way that the map has.
  struct Run {
    int road;
    std::vector<Id> nodes;
  };

  void addRoad(const MapData::Way& way) {
    std::optional<Road> road = InterpretWay(way);
    if (!road) return;
    Run run = {static_cast<int>(network_.roads_.size()), {}};
    network_.roads_.push_back(*std::move(road));
    const auto endRun = [&] {
      if (run.nodes.size() > 1) {
        for (const Id node : run.nodes) ++uses_[node];
        runs_.push_back(run);
      }
      run.nodes.clear();
    };
    // A stretch between two nodes that the way has already passed is the same road again, not another beside it:
    // each time over it would add a piece, and every piece at a node multiplies the moves there.
    absl::flat_hash_set<std::pair<Id, Id>> stretches;
    for (const Id node : way.nodes) {
      if (!map_.nodes.contains(node)) {
        endRun();
      } else if (run.nodes.empty()) {
        run.nodes.push_back(node);
      } else if (run.nodes.back() != node) {
        if (!stretches.insert(std::minmax(run.nodes.back(), node)).second) endRun();
        run.nodes.push_back(node);
      }
    }
    endRun();
  }

  void cutIntoPieces(const Run& run) {
    size_t start = 0;
    for (size_t i = 1; i < run.nodes.size(); ++i) {
      const Id node = run.nodes[i];
      if (i + 1 < run.nodes.size() && uses_[node] < 2 && !map_.nodeTags.contains(node)) continue;
      addPiece(run.road, std::span(run.nodes).subspan(start, i - start + 1));
      start = i;
    }
  }

  void addPiece(int road, std::span<const Id> nodes) {
    if (nodes.front() == nodes.back()) {  // A loop is halved, so that the two ways round it are told apart.
      addPiece(road, nodes.first(nodes.size() / 2 + 1));
      addPiece(road, nodes.subspan(nodes.size() / 2));
      return;
    }
    Piece piece = {road, junctionAt(nodes.front()), junctionAt(nodes.back()), {}};
    for (const Id node : nodes) piece.line.push_back(map_.nodes.at(node));
    piece.meters = Length(piece.line);
    piece.leavingBearing = {Bearing(piece.line.front(), PointAlong(piece.line, kBearingReachMeters)),
                            Bearing(piece.line.back(), PointAlong(piece.line, piece.meters - kBearingReachMeters))};
    const Edge edge = network_.edgeCount();
    network_.junctions_[piece.startJunction].leaving.push_back(edge);
    network_.junctions_[piece.endJunction].leaving.push_back(Reverse(edge));
    std::vector<Edge>& ofWay = edgesOfWay_[network_.roads_[road].wayId];
    ofWay.insert(ofWay.end(), {edge, Reverse(edge)});
    network_.pieces_.push_back(std::move(piece));
  }

  int junctionAt(Id node) {
    const auto [entry, isNew] = junctionOfNode_.try_emplace(node, network_.junctions_.size());
    if (!isNew) return entry->second;
    Junction& junction = network_.junctions_.emplace_back();
    junction.position = map_.nodes.at(node);
    if (const auto tags = map_.nodeTags.find(node); tags != map_.nodeTags.end()) {
      junction.blocksCars = BlocksCars(tags->second);
      if (Tag(tags->second, "highway") == "motorway_junction") junction.exitNumber = Tag(tags->second, "ref");
    }
    return entry->second;
  }

  /// Collects every series of edges that goes on from `path` through the rest of `ways`, entering the last.
  void followWays(std::vector<Edge> path, std::span<const Id> ways, std::vector<std::vector<Edge>>& found) const {
    const Edge last = path.back();
    for (const Edge next : network_.junctionAfter(last).leaving) {
      const Id way = network_.road(next).wayId;
      const bool alongVia = path.size() > 1 && way == network_.road(last).wayId && way != ways.front() &&
                            std::abs(next - last) == 2 && (next > last) != IsBackward(last);
      if (way != ways.front() && !alongVia) continue;
      std::vector<Edge> longer = path;
      longer.push_back(next);
      if (!alongVia && ways.size() == 1) {
        found.push_back(std::move(longer));
      } else if (next != Reverse(last)) {
        followWays(std::move(longer), alongVia ? ways : ways.subspan(1), found);
      }
    }
  }

  std::vector<std::vector<Edge>> pathsOf(const MapData::Restriction& restriction, std::string_view kind) {
    std::vector<std::vector<Edge>> paths;
    const bool viaWays = restriction.ways.size() > 2;
    const auto via = junctionOfNode_.find(restriction.viaNode);
    if (!viaWays && via == junctionOfNode_.end()) return paths;
    for (const Edge from : edgesOfWay_[restriction.ways.front()]) {
      if (!viaWays && &network_.junctionAfter(from) != &network_.junctions_[via->second]) continue;
      followWays({from}, std::span(restriction.ways).subspan(1), paths);
    }
    if (paths.size() > 1 && !viaWays) {  // A way runs through the junction: the wording tells which move is meant.
      std::erase_if(paths,
                    [&](const auto& path) { return !FitsRestriction(kind, network_.turnAngle(path[0], path[1])); });
    }
    return paths;
  }

  void addRestriction(const MapData::Restriction& restriction) {
    const Tags& tags = restriction.tags;
    const std::string_view except = Tag(tags, "except");
    std::string_view kind = Tag(tags, "restriction");
    const bool bindsCycles = !kind.empty() && except.find("bicycle") == except.npos;
    if (kind.empty()) kind = Tag(tags, "restriction:motorcar");
    const bool only = kind.starts_with("only_");
    if ((!only && !kind.starts_with("no_")) || kind.ends_with("on_red") || except.find("motorcar") != except.npos)
      return;

    for (const std::vector<Edge>& path : pathsOf(restriction, kind)) {
      if (only && !network_.allows(path.back(), Mode::kDrive)) continue;  // It would leave cars no way out.
      const Edge from = path[path.size() - 2];
      for (const Edge to : network_.junctionAfter(from).leaving) {
        if ((to == path.back()) == only) continue;
        network_.bans_[{from, to}].push_back({{path.rbegin() + 2, path.rend()}, bindsCycles});
        network_.hasBans_[from] = true;
      }
    }
  }

  void findCustoms() {
    int mphLead = 0;
    for (const Road& road : network_.roads_) {
      if (road.forward.speedLimitKph > 0) mphLead += road.limitInMph ? 1 : -1;
    }
    network_.usesMiles_ = mphLead > 0;
    if (!network_.options_.driveOnRight) network_.options_.driveOnRight = !seemsToDriveOnLeft();
  }

  bool seemsToDriveOnLeft() const {
    // A tag on a few ways marks an exception to the country's rule, so it counts only where most ways carry it.
    const auto taggedLeft = [](const MapData::Way& way) { return Tag(way.tags, "driving_side") == "left"; };
    if (2 * std::ranges::count_if(map_.ways, taggedLeft) > std::ssize(map_.ways)) return true;
    double clockwise = 0;
    for (const Run& run : runs_) {
      const Road& road = network_.roads_[run.road];
      if (!road.roundabout) continue;
      Line line;
      for (const Id node : run.nodes) line.push_back(map_.nodes.at(node));
      clockwise += TotalTurn(line) * (road.forward.lanes > 0 ? 1 : -1);
    }
    return clockwise > 90;
  }

  const MapData& map_;
  RoadNetwork& network_;
  std::vector<Run> runs_;
  absl::flat_hash_map<Id, int> uses_;
  absl::flat_hash_map<Id, int> junctionOfNode_;
  absl::flat_hash_map<Id, std::vector<Edge>> edgesOfWay_;
};

RoadNetwork::RoadNetwork(const MapData& map, NetworkOptions options) : options_(std::move(options)) {
  Builder(map, *this).build();
}

Line RoadNetwork::line(Edge edge) const {
  const Line& line = piece(edge).line;
  return IsBackward(edge) ? Line(line.rbegin(), line.rend()) : line;
}

const Junction& RoadNetwork::junctionAfter(Edge edge) const {
  return junctions_[IsBackward(edge) ? piece(edge).startJunction : piece(edge).endJunction];
}

bool RoadNetwork::allowsMove(Edge from, Edge to, Mode mode) const {
  if (!allows(to, mode)) return false;
  if (mode == Mode::kWalk) return true;
  if (mode == Mode::kDrive && junctionAfter(from).blocksCars && to != Reverse(from)) return false;
  for (const Ban& ban : bans(from, to)) {
    if (ban.before.empty() && (mode == Mode::kDrive || ban.bindsCycles)) return false;
  }
  return true;
}

std::vector<Edge> RoadNetwork::movesFrom(Edge from, Mode mode) const {
  std::vector<Edge> moves;
  for (const Edge to : junctionAfter(from).leaving) {
    if (to != Reverse(from) && allowsMove(from, to, mode)) moves.push_back(to);
  }
  return moves;
}

std::span<const RoadNetwork::Ban> RoadNetwork::bans(Edge from, Edge to) const {
  if (!hasBans_[from]) return {};
  const auto entry = bans_.find({from, to});
  return entry == bans_.end() ? std::span<const Ban>() : entry->second;
}

}  // namespace local_service
