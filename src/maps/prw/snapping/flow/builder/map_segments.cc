// Turns the finished curves into map segments in world units, and connects them.

#include <algorithm>
#include <array>
#include <cmath>

#include "maps/prw/snapping/flow/builder/flow_tile_builder.h"

namespace maps_prw_snapping::flow {
namespace {

using Args = FlowLineMapSegment::Args;

constexpr int kTunnelElevation = 3;
constexpr int kEnclosedTrafficAreaUsage = 19;
/// One of several ways on is uncertain if it is longer than this.
constexpr double kLongConnectorMeters = 40;

/// Describes a piece that leaves `own`, lies over `base` and leads to `end`; for a road's own pieces all are the same.
Args Describe(const Segment& own, const Segment& base, const Segment& end) {
  return {.segment_index = base.index,
          .polyline_code = base.PolylineCode(),
          .road_width = own.OwnWidth(),
          .lateral_offset = static_cast<float>(own.UndividedOffsetLeft()),
          .is_tunnel = base.shared_proto->elevation() == kTunnelElevation,
          .has_lane_markers = own.has_bounding_markers,
          .priority = static_cast<uint16_t>(end.shared_proto->priority()),
          .fully_retracted = base.IsInsideJunction(),
          .enclosed_traffic_area = end.shared_proto->usage() == kEnclosedTrafficAreaUsage};
}

/// The step of one world unit that is closest to the direction of a curve too short to span one.
geometry3d::Vector2<int> UnitStepAlong(const Quadratic& curve) {
  const auto [x, y] =
      maps_prw_geometry::RoundToWorldPoint(geometry3d::ToPoint(DirectionFrom(curve.start, curve.end).Cast<double>()));
  return {x, x == 0 && y == 0 ? 1 : y};
}

}  // namespace

/// Appends the pieces of one road after another: its lead-ins, the road itself, then its connectors.
class FlowTileBuilder::SegmentWriter {
 public:
  SegmentWriter(const FlowTileBuilder& builder, Result& result) : builder_(builder), result_(result) {}

  void Write(const Segment& road) {
    name_index_ = NameIndexOf(*road.proto);
    for (const LeadInConnector& lead_in : road.lead_in_connectors) WriteLeadIn(road, lead_in);
    VORBEL_CHECK(road.first_curve_index == NextIndex());
    for (int i = 0; i < PieceCount(road.flow_points); ++i) WriteRoadPiece(road, i);

    FlowLineMapSegment& tail = result_.map_segments.back();
    const size_t first_tail_lane = result_.lane_segments.size() - road.lanes.size();
    // A segment numbers its external connections after all its internal ones.
    std::vector<const Connection*> direct_exits;
    for (const Connection& connection : road.connections) {
      if (connection.external && connection.beziers.empty()) {
        direct_exits.push_back(&connection);
      } else {
        LinkLanes(road, first_tail_lane, connection, WriteConnector(road, connection, tail));
      }
    }
    for (const Connection* exit : direct_exits)
      LinkLanes(road, first_tail_lane, *exit, WriteConnector(road, *exit, tail));
  }

 private:
  int NextIndex() const { return static_cast<int>(result_.map_segments.size()); }

  int NameIndexOf(const pathfinder::SnaptileSegment& proto) {
    if (proto.formatted_name().empty() || proto.formatted_name(0).text().empty()) return kNone;
    const auto [entry, is_new] = name_indices_.try_emplace(proto.formatted_name(0).text(), result_.names.size());
    if (is_new) result_.names.emplace_back(entry->first);
    return entry->second;
  }

  void WriteLeadIn(const Segment& road, const LeadInConnector& lead_in) {
    if (road.lead_in_connectors.size() >= 2) {
      const pathfinder::SnaptileExternalRef& from = *lead_in.external_ref;
      const TileId tile(from.tile_id().x(), from.tile_id().y(), builder_.snaptile_.header().level());
      result_.lead_in_index.try_emplace({road.index, {{tile, builder_.snaptile_id_.version}, from.segment_index()}},
                                        NextIndex());
    }
    Args args = Describe(road, road, road);
    args.is_connector = args.lead_in = args.branching = true;
    args.start_altitude = args.end_altitude = road.flow_points.front().alt;
    AppendPiece(lead_in.bezier, args).AddInternalConnection(road.first_curve_index, kNone);
    for (const auto& [number, curve] : lead_in.lanes) {
      AppendLane(curve, number, /*explicit_offset=*/false, /*synthesised=*/false).AddConnection(0, number);
    }
  }

  void WriteRoadPiece(const Segment& road, int index) {
    const Quadratic curve = PieceOf(road.flow_points, index);
    const bool is_last = index + 1 == PieceCount(road.flow_points);
    Args args = Describe(road, road, road);
    args.sequence = index;
    args.start_altitude = road.flow_points[2 * index].alt;
    args.end_altitude = road.flow_points[2 * index + 2].alt;
    args.raw_distance = road.DistanceOnRawPolyline(curve.start);
    FlowLineMapSegment& piece = AppendPiece(curve, args);
    if (!is_last) piece.AddInternalConnection(NextIndex(), kNone);
    for (const SegmentLane& lane : road.lanes) {
      FlowLaneMapSegment& lane_piece = AppendLane(PieceOf(lane.segment_lane_beziers, index), lane.lane_number,
                                                  lane.explicit_offset, /*synthesised=*/false);
      if (!is_last) lane_piece.AddConnection(0, lane.lane_number);
    }
  }

  /// Returns the number under which `tail`, the road's last piece, knows the connection.
  int WriteConnector(const Segment& road, const Connection& connection, FlowLineMapSegment& tail) {
    const int first_index = NextIndex();
    const double length = connection.Length();
    double covered = 0;
    FlowLineMapSegment* last = &tail;
    for (int i = 0; i < std::ssize(connection.beziers); ++i) {
      const ConnectorBezier& curve = connection.beziers[i];
      last->AddInternalConnection(NextIndex(), kNone);
      last = &AppendPiece(curve, DescribeConnectorPiece(road, connection, curve, covered, length));
      WriteConnectorLanes(connection, i);
      covered += curve.Length();
    }
    LeaveConnector(connection, *last);

    const auto ways_on = tail.internal_connections();
    if (last == &tail && connection.external)
      return static_cast<int>(ways_on.size() + tail.external_connections().size()) - 1;
    const int next = last == &tail ? builder_.segments_[connection.target].first_curve_index : first_index;
    return static_cast<int>(std::ranges::find(ways_on, next, &FlowLineMapSegment::InternalConnection::segment_index) -
                            ways_on.begin());
  }

  Args DescribeConnectorPiece(const Segment& road, const Connection& connection, const ConnectorBezier& curve,
                              double covered, double length) const {
    const Segment& base = builder_.segments_[curve.snaptile_segment];
    const Segment& end = connection.external ? road : builder_.segments_[connection.target];
    Args args = Describe(road, base, end);
    args.is_connector = true;
    args.lateral_offset = static_cast<float>(
        std::lerp(road.UndividedOffsetLeft(), end.UndividedOffsetLeft(), length > 0 ? covered / length : 0));
    args.lane_connection = connection.external;
    args.branching = connection.branching_tyne && length > kLongConnectorMeters;
    args.no_lane_edge_marks = connection.sharp_branching_tyne;
    args.start_altitude = args.end_altitude = road.flow_points.back().alt;
    args.raw_distance = base.DistanceOnRawPolyline(curve.start);
    return args;
  }

  void WriteConnectorLanes(const Connection& connection, int index) {
    const bool is_last = index + 1 == std::ssize(connection.beziers);
    for (const ConnectorLane& link : connection.lanes) {
      if (link.connector_lane_beziers.empty()) continue;
      AppendLane(PieceOf(link.connector_lane_beziers, index), link.order, /*explicit_offset=*/false, link.implied)
          .AddConnection(0, is_last ? link.to_lane : link.order);
    }
  }

  void LeaveConnector(const Connection& connection, FlowLineMapSegment& last) const {
    if (connection.external) return last.AddExternalConnection(builder_.snaptile_.external_ref(connection.target));
    const Segment& target = builder_.segments_[connection.target];
    VORBEL_CHECK(target.first_curve_index != kNone) << "Connection to internal fully retracted segment.";
    if (!builder_.options_.lanes_in_bounds_queries || target.lanes.empty()) {
      return last.AddInternalConnection(target.first_curve_index, kNone);
    }
    for (const ConnectorLane& link : connection.lanes)
      last.AddInternalConnection(target.first_curve_index, link.to_lane);
  }

  /// Leads the lanes of the road's last piece onto the connector, or where that has no lanes straight to the next road.
  void LinkLanes(const Segment& road, size_t first_tail_lane, const Connection& connection, int connection_number) {
    for (size_t i = 0; i < road.lanes.size(); ++i) {
      for (const ConnectorLane& link : connection.lanes) {
        if (link.from_lane != road.lanes[i].lane_number) continue;
        const int next_lane = link.connector_lane_beziers.empty() ? link.to_lane : link.order;
        result_.lane_segments[first_tail_lane + i].AddConnection(connection_number, next_lane);
      }
    }
  }

  /// The ends never coincide.
  std::array<MapSegment::Point, 3> InWorldUnits(const Quadratic& curve) const {
    const LocalPlane& plane = builder_.plane_;
    std::array points = {plane.ToWorld(curve.start), plane.ToWorld(curve.control), plane.ToWorld(curve.end)};
    if (points[0] == points[2]) points[2] += UnitStepAlong(curve);
    return points;
  }

  FlowLineMapSegment& AppendPiece(Quadratic curve, Args args) {
    VORBEL_CHECK(result_.map_segments.size() < result_.map_segments.capacity()) << "Lanes point into the array";
    if (curve.start == curve.end) curve.end.x += 0.1f;
    std::tie(args.start, args.control, args.end) = std::tuple_cat(InWorldUnits(curve));
    args.name_index = name_index_;
    if (args.is_connector) args.sequence = ++connector_counts_[args.polyline_code];
    return result_.map_segments.emplace_back(args);
  }

  /// Adds a lane to the piece that was appended last.
  FlowLaneMapSegment& AppendLane(const Quadratic& curve, int number, bool explicit_offset, bool synthesised) {
    result_.first_lane_segment.try_emplace(NextIndex() - 1, result_.lane_segments.size());
    const auto [start, control, end] = InWorldUnits(curve);
    return result_.lane_segments.emplace_back(start, control, end, &result_.map_segments.back(),
                                              static_cast<int8_t>(number), explicit_offset, synthesised);
  }

  const FlowTileBuilder& builder_;
  Result& result_;
  absl::flat_hash_map<std::string_view, int> name_indices_;
  absl::flat_hash_map<uint16_t, int> connector_counts_;  // By polyline code.
  int name_index_ = kNone;                               // Of the road being written.
};

int FlowTileBuilder::AssignCurveIndices() {
  size_t count = 0;
  for (Segment* road : roads_) {
    if (road->IsInsideJunction() && !road->has_lead_in) continue;  // Connectors pass over it.
    count += road->lead_in_connectors.size();
    road->first_curve_index = static_cast<int>(count);
    count += PieceCount(road->flow_points);
    for (const Connection& connection : road->connections) count += connection.beziers.size();
  }
  return static_cast<int>(count);
}

void FlowTileBuilder::CreateFlowLineMapSegments(Result& result) const {
  SegmentWriter writer(*this, result);
  result.first_map_segment.reserve(segments_.size());
  for (const Segment& segment : segments_) {
    if (segment.first_curve_index == kNone) {
      result.first_map_segment.push_back(segments_[segment.canonical].first_curve_index);
    } else {
      result.first_map_segment.push_back(static_cast<int>(result.map_segments.size()));
      writer.Write(segment);
    }
  }
}

}  // namespace maps_prw_snapping::flow
