// The lanes of each segment, and which lanes they lead into.

#include <algorithm>

#include "maps/prw/snapping/flow/builder/flow_tile_builder.h"

namespace maps_prw_snapping::flow {
namespace {

using LaneConnectionProto = pathfinder::SnaptileLane::SnaptileLaneConnection;

/// How many segments, its own included, a lane's connection may reach across.
constexpr int kMaxLaneConnectionDepth = 3;

/// Metres to the left of the road's centre line, for lanes of the standard width.
float DefaultLaneOffset(const Segment& road, int lane_number) {
  const double outwards = lane_number * kFlowLaneWidthMeters - (road.OwnWidth() - kFlowLaneWidthMeters) / 2;
  return static_cast<float>(road.UndividedOffsetLeft() + (road.drive_on_right ? -outwards : outwards));
}

void AddDirectLink(Segment& road, int lane_number, const LaneConnectionProto& link) {
  const auto followed = std::ranges::find_if(road.connections, [&](const Connection& connection) {
    return link.has_target_segment() ? road.proto->outgoing_arc(connection.arc_index).target() == link.target_segment()
                                     : connection.arc_index == link.arc_number();
  });
  if (followed != road.connections.end()) followed->AddLink(lane_number, link.target_lane());
}

}  // namespace

void FlowTileBuilder::AddLaneTileLanes() {
  if (!lane_tile_) return;
  for (const lane_schema::FlowLaneGroup& group : lane_tile_->flow_lane_groups()) {
    for (const lane_schema::FlowLane& lane : group.flow_lanes()) {
      const std::optional<uint32_t> index = SnaptileSegmentIndex(*lane_tile_, lane.segment_index());
      if (!IsDrivingLane(lane) || !index || *index >= segments_.size()) continue;
      FlowPoints line = plane_.FromWgs84(DecodeCenterLine(*lane_tile_, lane));
      if (line.empty()) continue;

      Segment& segment = segments_[*index];
      segment.has_bounding_markers |=
          !lane.bounding_lane_markers_17().empty() || !lane.bounding_lane_markers_18().empty();
      if (segment.ShadowOrNonDriving()) continue;
      segment.lanes.push_back(
          {.lane_number = static_cast<int>(lane.lane_number()), .flow_lane = &lane, .surveyed_line = std::move(line)});
    }
  }
}

void FlowTileBuilder::AddSnaptileLanesAndDirectConnections() {
  if (!options_.decode_snaptile_lanes) return;
  for (Segment* road : roads_) {
    if (!road->lanes.empty()) continue;
    for (int i = 0; i < std::min(road->proto->lane_size(), road->OwnLaneCount()); ++i) {
      const pathfinder::SnaptileLane& lane = road->proto->lane(i);
      const int number = lane.has_lane_index() ? lane.lane_index() : i;
      const float offset = lane.has_lateral_offset()
                               ? static_cast<float>(lane.lateral_offset()) * snaptile_.lane_offset_scale()
                               : DefaultLaneOffset(*road, number);
      road->lanes.push_back({.lane_number = number,
                             .snaptile_lane = &lane,
                             .offset = offset,
                             .explicit_offset = lane.has_lateral_offset()});

      for (const LaneConnectionProto& link : lane.connection()) AddDirectLink(*road, number, link);
      if (!lane.connection().empty()) continue;
      for (Connection& connection : road->connections) {
        FillImplicitLaneConnections(number, connection, /*outermost=*/number == road->proto->lane_size() - 1);
      }
    }
  }
}

void FlowTileBuilder::FillImplicitLaneConnections(int lane, Connection& connection, bool outermost) const {
  const int last_lane = connection.external ? 0 : segments_[connection.target].proto->lane_size() - 1;
  connection.AddLink(lane, std::min(lane, last_lane));
  if (!outermost) return;
  for (int added_lane = lane + 1; added_lane <= last_lane; ++added_lane) connection.AddLink(lane, added_lane);
}

void FlowTileBuilder::AddSnaptileLaneIndirectConnections() {
  for (Segment* road : roads_) {
    for (const SegmentLane& lane : road->lanes) {
      if (!lane.snaptile_lane) continue;
      for (const LaneConnectionProto& link : lane.snaptile_lane->connection()) {
        if (!link.has_target_segment() || link.target_segment() < 0) continue;
        LinkLaneToNamedSegment(*road, lane.lane_number, link.target_segment(), link.target_lane());
      }
    }
  }
}

void FlowTileBuilder::LinkLaneToNamedSegment(Segment& segment, int lane, int named_segment, int to_lane) {
  const int64_t external_index = int64_t{named_segment} - snaptile_.header().num_local_segments();
  const bool external = external_index >= 0;
  if (external ? external_index >= snaptile_.external_ref_size() : named_segment >= std::ssize(segments_)) return;
  const int target = external ? static_cast<int>(external_index) : segments_[named_segment].canonical;

  bool linked = false;
  for (Connection& connection : segment.connections) {
    const bool passes_over = !external && std::ranges::count(connection.via, target) > 0;
    if (connection.external != external || (!passes_over && connection.target != target)) continue;
    if (passes_over || !connection.FindLink(lane, to_lane)) connection.AddLink(lane, to_lane);
    linked = true;
  }
  if (linked) return;

  if (external) {
    segment.connections.push_back({.target = target, .external = true});
    segment.connections.back().AddLink(lane, to_lane).implied = true;
  } else if (!segments_[target].IsInsideJunction()) {
    RecursivelyLayLaneToDistantLaneConnection(segment.index, lane, target, to_lane, kMaxLaneConnectionDepth);
  }
}

/// Returns the lane of `from_segment` that leads there.
std::optional<int> FlowTileBuilder::RecursivelyLayLaneToDistantLaneConnection(int from_segment, int from_lane,
                                                                              int to_segment, int to_lane, int depth) {
  if (from_segment == to_segment) return to_lane;
  if (depth < 2) return std::nullopt;
  for (Connection& connection : segments_[from_segment].connections) {
    if (connection.external) continue;
    const std::optional<int> next_lane =
        RecursivelyLayLaneToDistantLaneConnection(connection.target, 0, to_segment, to_lane, depth - 1);
    if (!next_lane || segments_[from_segment].lanes.empty()) continue;
    const auto existing = std::ranges::find(connection.lanes, *next_lane, &ConnectorLane::to_lane);
    if (existing != connection.lanes.end()) return existing->from_lane;
    connection.AddLink(from_lane, *next_lane);
    return from_lane;
  }
  return std::nullopt;
}

void FlowTileBuilder::AddLaneTileLaneConnections() {
  for (Segment* road : roads_) {
    for (const SegmentLane& lane : road->lanes) {
      if (!lane.flow_lane) continue;
      for (const auto* connectors : {&lane.flow_lane->connectors(), &lane.flow_lane->extra_connectors()}) {
        for (const auto& connector : *connectors) AssociateRawLaneConnectorProto(*road, lane.lane_number, connector);
      }
    }
  }
}

void FlowTileBuilder::AssociateRawLaneConnectorProto(Segment& segment, int lane,
                                                     const lane_schema::FlowConnector& connector) const {
  const std::optional<lane_schema::LaneTarget> target = ResolveLaneReference(*lane_tile_, connector.destination());
  FlowPoints line = plane_.FromWgs84(DecodeLine(*lane_tile_, connector.line_of_extrusion()));
  if (!target || line.empty()) return;

  const auto connection = std::ranges::find_if(segment.connections, [&](const Connection& candidate) {
    if (candidate.external != (target->neighbor != nullptr)) return false;
    if (!candidate.external) return std::cmp_equal(candidate.target, target->segment_index);
    const pathfinder::SnaptileExternalRef& ref = snaptile_.external_ref(candidate.target);
    return std::cmp_equal(ref.tile_id().x(), target->neighbor->x()) &&
           std::cmp_equal(ref.tile_id().y(), target->neighbor->y()) &&
           std::cmp_equal(ref.segment_index(), target->segment_index);
  });
  if (connection == segment.connections.end()) return;

  const int to_lane = static_cast<int>(target->lane_number);
  ConnectorLane* existing = connection->FindLink(lane, to_lane);
  (existing ? *existing : connection->AddLink(lane, to_lane)).surveyed_line = std::move(line);
}

void FlowTileBuilder::OrderLanesInnerToOuter() {
  for (Segment* road : roads_) {
    std::ranges::stable_sort(road->lanes, {}, &SegmentLane::lane_number);
    for (Connection& connection : road->connections) {
      std::ranges::stable_sort(connection.lanes, {},
                               [](const ConnectorLane& link) { return std::pair(link.from_lane, link.to_lane); });
      for (size_t i = 0; i < connection.lanes.size(); ++i) connection.lanes[i].order = static_cast<int8_t>(i);
    }
  }
}

}  // namespace maps_prw_snapping::flow
