#include <algorithm>
#include <cmath>

#include "local_service/tiles/tile_set.h"
#include "proto/tiles/snaptile.pb.h"

namespace local_service {
namespace {

constexpr int kTunnelElevation = 3;
/// By road class.
constexpr int kPriorities[] = {144, 128, 112, 96, 64, 48, 32, 16, 16, 32};

/// The lanes, counted from the left, from which a move of `angle` degrees is made.
std::vector<int> LanesForMove(const Direction& direction, double angle, bool isMainMove) {
  std::vector<int> lanes;
  const std::optional<Arrow> arrow = ArrowForTurn(direction.turnLanes, angle);
  for (int lane = 0; lane < direction.lanes; ++lane) {
    if (arrow ? std::ranges::count(direction.turnLanes[lane], *arrow) > 0 : isMainMove) lanes.push_back(lane);
  }
  if (lanes.empty()) lanes.push_back(angle < 0 ? 0 : direction.lanes - 1);
  return lanes;
}

}  // namespace

/// Writes the roads of one tile.
class TileSet::Writer {
 public:
  Writer(const TileSet& set, const Contents& contents, pathfinder::Snaptile& tile)
      : set_(set), network_(set.network_), contents_(contents), tile_(tile) {}

  void write() {
    pathfinder::SnaptileCountry& country = *tile_.add_country();
    country.set_country_code(network_.countryCode());
    country.set_drive_on_right(network_.drivesOnRight());
    writeGeometry();
    for (const int fragment : contents_.fragments) writeSharedSegment(network_.road(set_.fragments_[fragment].edge));
    for (const int segment : contents_.segments) writeSegment(set_.segments_[segment]);
  }

 private:
  void writeGeometry() {
    pathfinder::SnaptileMultiPolyline& geometry = *tile_.add_multipolyline();
    std::vector<pathfinder::routile_polyline::LatLng> all;
    for (const int fragment : contents_.fragments) {
      const auto& points = set_.fragments_[fragment].points;
      all.insert(all.end(), points.begin(), points.end());
      if (fragment != contents_.fragments.back()) geometry.add_vertex_count(points.size());
    }
    pathfinder::routile_polyline::Encode(all, geometry.mutable_encoded_polyline());
  }

  void writeSharedSegment(const Road& road) {
    pathfinder::SnaptileSharedSegment& shared = *tile_.add_shared_segment();
    shared.set_forward_lane_count(road.forward.lanes);
    shared.set_backward_lane_count(road.backward.lanes);
    shared.set_priority(kPriorities[static_cast<int>(road.roadClass)]);
    if (road.tunnel) shared.set_elevation(kTunnelElevation);
    if (road.isFast() && road.oneWay) shared.set_is_separated_roadway(true);
  }

  void writeSegment(const Segment& segment) {
    pathfinder::SnaptileSegment& message = *tile_.add_segment();
    message.set_shared_segment_index(std::ranges::lower_bound(contents_.fragments, segment.fragment) -
                                     contents_.fragments.begin());
    if (IsBackward(segment.edge)) message.set_reversed(true);
    const std::string& label = network_.road(segment.edge).label();
    if (!label.empty()) message.add_formatted_name()->set_text(label);
    const double limit = network_.direction(segment.edge).speedLimitKph;
    if (limit > 0) message.set_speed_limit_kph(std::lround(limit));

    for (const int next : segment.next) message.add_outgoing_arc()->set_target(target(next));
    for (const int previous : segment.previous) {
      if (isLocal(previous)) continue;
      message.set_has_incoming_external_arc(true);
      message.add_incoming_external_arc()->set_target(target(previous));
    }
    writeLanes(segment, message);
  }

  void writeLanes(const Segment& segment, pathfinder::SnaptileSegment& message) {
    const Direction& direction = network_.direction(segment.edge);
    for (int lane = 0; lane < direction.lanes; ++lane) message.add_lane();
    std::vector<double> angles;
    for (const int next : segment.next) angles.push_back(turnAngle(segment.edge, set_.segments_[next].edge));
    const auto main = std::ranges::min_element(angles, {}, [](double angle) { return std::abs(angle); });

    for (int arc = 0; arc < std::ssize(angles); ++arc) {
      const Edge nextEdge = set_.segments_[segment.next[arc]].edge;
      const int nextLanes = network_.direction(nextEdge).lanes;
      const bool isMain = angles.begin() + arc == main;
      // A branch lies to one side of the main move, however slight its own angle.
      constexpr double kBranchDegrees = 30;
      const double angle =
          isMain ? angles[arc] : std::copysign(std::max(std::abs(angles[arc]), kBranchDegrees), angles[arc] - *main);
      const std::vector<int> lanes = LanesForMove(angles.size() > 1 ? direction : unmarked(direction), angle, isMain);
      const int count = lanes.size();
      const bool keepRight = isMain ? !network_.drivesOnRight() : angle > 0;
      for (int i = 0; i < count; ++i) {
        auto& connection = *message.mutable_lane(fromCentre(lanes[i], direction.lanes))->add_connection();
        connection.set_arc_number(arc);
        const int nextLane = std::clamp(keepRight ? nextLanes - count + i : i, 0, nextLanes - 1);
        connection.set_target_lane(fromCentre(nextLane, nextLanes));
      }
    }
  }

  /// Arrows say nothing where there is only one way on.
  static Direction unmarked(const Direction& direction) {
    Direction plain;
    plain.lanes = direction.lanes;
    return plain;
  }

  double turnAngle(Edge from, Edge to) const { return from == to ? 0 : network_.turnAngle(from, to); }

  /// Tiles count lanes from the middle of the road outwards.
  int fromCentre(int laneFromLeft, int count) const {
    return network_.drivesOnRight() ? laneFromLeft : count - 1 - laneFromLeft;
  }

  bool isLocal(int segment) const { return std::ranges::binary_search(contents_.segments, segment); }

  /// The number by which this tile's arcs name a segment.
  int target(int index) {
    const Segment& segment = set_.segments_[index];
    if (isLocal(index)) return segment.indexInTile;
    const auto [entry, isNew] = externalRefs_.try_emplace(index, tile_.external_ref_size());
    if (isNew) {
      pathfinder::SnaptileExternalRef& reference = *tile_.add_external_ref();
      const auto [x, y] = set_.fragments_[segment.fragment].tile;
      reference.mutable_tile_id()->set_x(x);
      reference.mutable_tile_id()->set_y(y);
      reference.set_segment_index(segment.indexInTile);
    }
    return static_cast<int>(contents_.segments.size()) + entry->second;
  }

  const TileSet& set_;
  const RoadNetwork& network_;
  const Contents& contents_;
  pathfinder::Snaptile& tile_;
  std::map<int, int> externalRefs_;
};

pathfinder::Snaptile TileSet::tile(Key key) const {
  pathfinder::Snaptile tile;
  write(key, tile);
  return tile;
}

std::string TileSet::tileBytes(Key key) const {
  constexpr size_t kLargeTileBytes = size_t{1} << 20;
  constexpr size_t kLargeTileBudget = size_t{64} << 20;
  std::unique_lock lock(largeTilesMutex_);
  if (const auto kept = largeTiles_.find(key); kept != largeTiles_.end()) return kept->second;
  lock.unlock();
  std::string bytes = writeBytes(key);
  if (bytes.size() < kLargeTileBytes) return bytes;
  lock.lock();
  if (largeTileBytes_ + bytes.size() <= kLargeTileBudget && largeTiles_.emplace(key, bytes).second) {
    largeTileBytes_ += bytes.size();
  }
  return bytes;
}

std::string TileSet::writeBytes(Key key) const {
  google::protobuf::Arena arena;
  pathfinder::Snaptile& tile = *google::protobuf::Arena::CreateMessage<pathfinder::Snaptile>(&arena);
  write(key, tile);
  return tile.SerializeAsString();
}

void TileSet::write(Key key, pathfinder::Snaptile& tile) const {
  if (const auto contents = tiles_.find(key); contents != tiles_.end()) Writer(*this, contents->second, tile).write();
  pathfinder::SnaptileHeader& header = *tile.mutable_header();
  header.mutable_tile_id()->set_x(key.first);
  header.mutable_tile_id()->set_y(key.second);
  header.set_level(kZoom);
  header.set_cell_zoom_level(kZoom);
  header.set_num_local_segments(tile.segment_size());
}

}  // namespace local_service
