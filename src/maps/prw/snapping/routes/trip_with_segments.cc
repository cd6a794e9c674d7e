#include <algorithm>

#include <absl/container/flat_hash_set.h>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/quadratic_bezier_message.h"
#include "maps/prw/snapping/routes/route_list_matching.h"
#include "proto/lane_scoring/trip_with_segments.pb.h"
#include "proto/tiles/snaptile.pb.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
namespace scoring = maps_prw_nav::lane_scoring;

constexpr int kNoLane = -1;
constexpr int kMaxConnectorSegments = 100;

bool OnSamePolyline(const MapSegmentRef& a, const MapSegmentRef& b) {
  return a.PolylineId() == b.PolylineId() && a.MapId() == b.MapId();
}

/// Null at the end of the polyline.
MapSegmentRef NextPolylineSegment(const MapSegmentRef& segment) {
  for (const MapSegmentRef& next : segment.NonNullConnections()) {
    if (OnSamePolyline(segment, next)) return next;
  }
  return {};
}

/// Null if the connectors lead off the map or go round in a ring.
MapSegmentRef FirstNonConnector(MapSegmentRef segment) {
  for (int hops = 0; hops < kMaxConnectorSegments && !segment.IsNull(); ++hops) {
    if (!IsConnectorPolylineId(segment.PolylineId())) return segment;
    if (segment.ConnectionCount() == 0) break;
    segment = segment.Connection(0);
  }
  return {};
}

/// Following a connection into another tile can move the start of the lane there, so do it before copying any curve.
void ResolveLaneConnections(const std::vector<MatchedSegment>& segments) {
  for (const auto& [road, info] : segments) {
    for (const MapSegmentRef& lane : road.LaneSegments(LaneSegmentIteration::kInnerToOuter)) lane.NonNullConnections();
  }
}

geo::QuadraticBezier CurveOf(const MapSegment& segment) {
  std::vector<MapSegment::Point> points = {segment.GetStart()};
  if (segment.IsCurved()) points.push_back(segment.GetControl());
  points.push_back(segment.GetEnd());
  return geo::quadratic_bezier::CreateBezierFromPoints(points);
}

scoring::LaneConnectionProto DescribeConnection(const MapSegmentRef& next, const RouteMatching& matching) {
  scoring::LaneConnectionProto connection;
  if (next->GetLaneNumber() > 0) connection.set_lane_number(next->GetLaneNumber());
  connection.set_polyline_id(next.PolylineId());
  if (matching.SegmentOnRouteness(next, OnRouteType::kStrict) == kOnRoute) return connection;

  const MapSegmentRef road = FirstNonConnector(next);
  if (road.IsNull()) return connection;
  const MapSegment::Point start = road->GetStart();
  connection.set_start_x_wu(start.x);
  connection.set_start_y_wu(start.y);
  connection.set_bearing_degrees(static_cast<float>(
      geo::GetBearing(geo::WrappedDelta(start, road->IsCurved() ? road->GetControl() : road->GetEnd()))));
  return connection;
}

scoring::SegmentProto::LaneProto DescribeLane(const MapSegmentRef& head, const pathfinder::SnaptileSegment* source,
                                              const RouteMatching& matching) {
  scoring::SegmentProto::LaneProto lane;
  const int number = head->GetLaneNumber();
  if (number > 0) lane.set_lane_number(number);
  if (source && number >= 0 && number < source->lane_size()) {
    if (source->lane(number).has_value_5()) lane.set_value_5(source->lane(number).value_5());
    lane.set_flag_6(source->lane(number).flag_6());
  }

  MapSegmentRef last;
  absl::flat_hash_set<MapSegmentRef> seen;  // A polyline can be a ring.
  for (MapSegmentRef piece = head; !piece.IsNull() && seen.insert(piece).second; piece = NextPolylineSegment(piece)) {
    *lane.add_lane_bezier() = CurveOf(*piece);
    last = piece;
  }
  for (const MapSegmentRef& next : last.NonNullConnections())
    *lane.add_driving_lane_connection() = DescribeConnection(next, matching);
  return lane;
}

void AddExperimentSources(const pathfinder::SegmentExperiment& experiment, scoring::SegmentProto& out) {
  for (const int value : experiment.experiments()) {
    if (value == 1) out.add_lane_geometry_source(scoring::LANE_GEOMETRY_EXPERIMENT_1);
    if (value == 2) out.add_lane_geometry_source(scoring::LANE_GEOMETRY_EXPERIMENT_2);
    if (value == 3) out.add_lane_geometry_source(scoring::LANE_GEOMETRY_EXPERIMENT_3);
  }
}

void AddLanes(const MapSegmentRef& road, const RouteMatching& matching, scoring::SegmentProto& out) {
  bool all_derived = true;
  if (const MapSegmentRef head = road.GetPolylineHeadSegment(); !head.IsNull()) {
    for (const MapSegmentRef& lane : head.LaneSegments(LaneSegmentIteration::kInnerToOuter)) {
      if (lane->GetLaneNumber() == kNoLane) break;
      *out.add_lanes() = DescribeLane(lane, road.GetSnaptileSegmentProto(), matching);
      all_derived = all_derived && lane->GetLaneGeometrySource() == LaneGeometrySource::kDerived;
    }
  }
  if (all_derived) {
    out.add_lane_geometry_source(scoring::LANE_GEOMETRY_LANE_TILE);
  } else if (const pathfinder::SegmentExperiment* experiment = road.GetSegmentExperiment()) {
    AddExperimentSources(*experiment, out);
  }
}

void AddDevSegmentData(const MapSegmentRef& road, scoring::SegmentProto& out) {
  const pathfinder::SnaptileSegment* source = road.GetSnaptileSegmentProto();
  if (!source || !source->has_segment_data()) return;
  const pathfinder::SnaptileSegmentData& data = source->segment_data();
  scoring::DevSegmentDataProto& dev = *out.mutable_dev_segment_data();
  if (data.has_road_fill_polygon()) *dev.mutable_road_fill_polygon() = data.road_fill_polygon();
  dev.set_enclosed_traffic_area(road->IsEnclosedTrafficArea());
  // Each surface record carries its own lane number; the list order is kept as it stands.
  for (const pathfinder::SnaptileSegmentData::Lane& lane : data.lane()) {
    scoring::DevSegmentDataProto::LaneDataProto& copy = *dev.add_lanes();
    copy.set_lane_number(lane.value_3());
    if (lane.has_center_polyline()) *copy.mutable_center_polyline() = lane.center_polyline();
    if (lane.has_fill_polygon()) *copy.mutable_fill_polygon() = lane.fill_polygon();
    *copy.mutable_inner_edge_polyline() = lane.inner_edge_polyline();
    if (lane.has_value_7()) copy.set_value_7(lane.value_7());
  }
}

void AddSegments(const RouteMatching& matching, scoring::TripWithSegmentsProto& trip) {
  const std::vector<MatchedSegment>& matched = matching.ordered_segments();
  int map_id = 0;
  bool drive_on_right = true;
  for (auto run = matched.begin(); run != matched.end();) {
    const MapSegmentRef& road = run->first;
    const auto run_end =
        std::find_if(run, matched.end(), [&](const MatchedSegment& m) { return !OnSamePolyline(road, m.first); });

    scoring::SegmentProto& segment = *trip.add_segments();
    segment.set_polyline_id(road.PolylineId());
    if (std::exchange(map_id, road.MapId()) != road.MapId()) segment.set_map_id(map_id);
    if (std::exchange(drive_on_right, road.DriveOnRight()) != road.DriveOnRight())
      segment.set_drive_on_right(drive_on_right);
    if (road->IsFullyRetracted()) segment.set_fully_retracted(true);
    *segment.mutable_start_position() = run->second.start_position.ToProto();
    *segment.mutable_end_position() = std::prev(run_end)->second.end_position.ToProto();
    AddLanes(road, matching, segment);
    AddDevSegmentData(road, segment);
    run = run_end;
  }
}

void MarkLanesThatDoNotContinue(scoring::TripWithSegmentsProto& trip) {
  absl::flat_hash_set<std::pair<uint64_t, int>> lanes_of_trip;
  for (const scoring::SegmentProto& segment : trip.segments()) {
    for (const auto& lane : segment.lanes()) lanes_of_trip.emplace(segment.polyline_id(), lane.lane_number());
  }
  const auto continues = [&](const scoring::SegmentProto::LaneProto& lane) {
    return std::ranges::any_of(lane.driving_lane_connection(), [&](const scoring::LaneConnectionProto& next) {
      return lanes_of_trip.contains({next.polyline_id(), next.lane_number()});
    });
  };
  for (scoring::SegmentProto& segment : *trip.mutable_segments()) {
    if (std::ranges::none_of(segment.lanes(), continues)) segment.set_lanes_do_not_continue(true);
  }
}

}  // namespace

scoring::TripWithSegmentsProto RouteMatching::ComputeTripWithSegments(RouteId id) const {
  scoring::TripWithSegmentsProto trip;
  trip.set_route_id(ToInt64(id));
  *trip.mutable_route() = route_->geometry.ToProto();
  for (const scoring::StepProto& step : route_->steps) *trip.add_steps() = step;
  for (const auto& [meters, seconds] : route_->eta_points) {
    trip.add_eta_meters(meters);
    trip.add_eta_seconds(seconds);
  }
  ResolveLaneConnections(ordered_segments_);
  AddSegments(*this, trip);
  MarkLanesThatDoNotContinue(trip);
  return trip;
}

scoring::TripWithSegmentsListProto RouteListMatching::ComputeTripWithSegmentsList() const {
  scoring::TripWithSegmentsListProto list;
  for (const auto& [id, matching] : matchings_) *list.add_trips() = matching.ComputeTripWithSegments(id);
  if (SelectedRouteId()) list.set_selected_route_id(ToInt64(*SelectedRouteId()));
  return list;
}

}  // namespace maps_prw_snapping
