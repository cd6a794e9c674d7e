// What is worked out from the finished map segments, and the tables that the tile keeps beside them.

#include <algorithm>
#include <cmath>
#include <limits>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/snapping/flow/builder/flow_tile_builder.h"
#include "proto/perception/lane_element_types.pb.h"
#include "proto/snapping/geometry_cache.pb.h"

namespace maps_prw_snapping::flow {
namespace {

namespace perception = ::vorbel::vms::v1;
using GeometryCacheEntry = prw::location::model::VmsForwardSnaptilePaths_GeometryCacheEntry;

constexpr int kMaxSiblingPieces = 19;
constexpr double kSharpestContinuationDegrees = 160;
constexpr int kMaxLaneMarkers = 1 << 16;

/// Of the unbranched pieces of one road, from `first` on, the one that passes closest beside `point`.
int FindPieceBeside(const std::vector<FlowLineMapSegment>& all, int road, int first, MapSegment::Point point) {
  int best = kNone;
  double least = std::numeric_limits<double>::infinity();
  for (int at = first, walked = 0; at != kNone && all[at].segment_index() == road && walked < kMaxSiblingPieces;
       ++walked) {
    MapSegment::Point projected;
    const double distance = std::abs(all[at].ProjectClampedToSegment(point, projected).lateral);
    if (distance < least) std::tie(best, least) = std::pair(at, distance);
    const auto next = all[at].internal_connections();
    at = next.size() == 1 && all[at].external_connections().empty() ? next[0].segment_index : kNone;
  }
  return best;
}

bool ShareAName(const pathfinder::SnaptileSegment& a, const pathfinder::SnaptileSegment& b) {
  return std::ranges::any_of(a.formatted_name(), [&](const auto& name) {
    return !name.text().empty() &&
           std::ranges::count(b.formatted_name(), name.text(), &pathfinder::SnaptileFormattedName::text) > 0;
  });
}

/// The innermost of the lane's ways onto the road's continuation.
int FindLaneNaturalContinuationIndex(const FlowLaneMapSegment& lane, int road_continuation) {
  const auto ways_on = lane.connections();
  if (ways_on.size() <= 1) return ways_on.empty() ? kNoNaturalContinuation : 0;
  if (road_continuation < 0) return road_continuation;

  const auto road_ways = lane.road()->internal_connections();
  int best = kNoNaturalContinuation;
  for (int i = 0; i < std::ssize(ways_on); ++i) {
    const size_t way = ways_on[i].road_connection;
    if (way >= road_ways.size() || road_ways[way].segment_index != road_ways[road_continuation].segment_index) continue;
    if (best < 0 || ways_on[i].lane < ways_on[best].lane) best = i;
  }
  return best;
}

perception::LaneStripePattern StripePatternOf(const lane_schema::LinearStripePattern& stripes) {
  using lane_schema::PhysicalLine;
  constexpr perception::LaneStripePattern kSingle[] = {perception::SINGLE_SOLID, perception::SINGLE_DASHED};
  constexpr perception::LaneStripePattern kDouble[2][2] = {{perception::DOUBLE_SOLID, perception::SOLID_DASHED},
                                                           {perception::DASHED_SOLID, perception::DOUBLE_DASHED}};
  const auto& lines = stripes.physical_lines();
  const auto is_dashed = [](const PhysicalLine& line) { return line.dash_pattern() == PhysicalLine::DASHED; };
  const auto is_known = [&](const PhysicalLine& line) {
    return is_dashed(line) || line.dash_pattern() == PhysicalLine::SOLID;
  };
  if (lines.empty() || lines.size() > 2 || !std::ranges::all_of(lines, is_known))
    return perception::UNKNOWN_STRIPE_PATTERN;
  return lines.size() == 1 ? kSingle[is_dashed(lines[0])] : kDouble[is_dashed(lines[0])][is_dashed(lines[1])];
}

GeometryCacheEntry SourceGeometryOf(const pathfinder::SnaptileSharedSegment& shared, const SnaptilePolyline& polyline) {
  GeometryCacheEntry entry;
  for (const geometry3d::Point2<int> point : polyline.points) {
    // World units are so much finer than the tile's that this gives back the very numbers that were decoded.
    const auto [lat, lng] = maps_prw_geometry::LatLngFromWorldUnits(point);
    entry.add_latitudes(static_cast<int32_t>(std::lround(lat * 1e5)));
    entry.add_longitudes(static_cast<int32_t>(std::lround(lng * 1e5)));
  }
  if (shared.has_usage()) entry.set_segment_type(shared.usage());
  if (shared.has_priority()) entry.set_priority(shared.priority());
  if (shared.fully_retracted()) entry.set_intersection_internal(true);
  if (shared.has_start_retraction_vertices()) entry.set_start_retraction_points(shared.start_retraction_vertices());
  if (shared.has_start_retraction_meters()) entry.set_start_retraction_meters(shared.start_retraction_meters());
  if (shared.has_end_retraction_vertices()) entry.set_end_retraction_points(shared.end_retraction_vertices());
  if (shared.has_end_retraction_meters()) entry.set_end_retraction_meters(shared.end_retraction_meters());
  if (shared.has_start_retraction_tangent()) entry.set_start_bearing(shared.start_retraction_tangent());
  if (shared.has_end_retraction_tangent()) entry.set_end_bearing(shared.end_retraction_tangent());
  return entry;
}

}  // namespace

void FlowTileBuilder::SetFlowLineSegmentSiblings(Result& result) const {
  for (FlowLineMapSegment& piece : result.map_segments) {
    const int opposite = segments_[piece.segment_index()].sibling;
    if (opposite == kNone) continue;
    piece.set_sibling(
        FindPieceBeside(result.map_segments, opposite, result.first_map_segment[opposite], piece.GetStart()));
  }
}

void FlowTileBuilder::SetPolylineLengths(Result& result) const {
  result.polyline_lengths.assign(polylines_.size(), NAN);
  for (const Segment* road : roads_) result.polyline_lengths[road->proto->shared_segment_index()] = road->length;
}

void FlowTileBuilder::SetSegmentExportProtoByPolylineCode(Result& result) const {
  for (const Segment* road : roads_) {
    const pathfinder::SnaptileSegment& proto = *road->proto;
    if (proto.speed_limits().empty() && proto.safety_cameras().empty() && proto.upcoming_object_buffers().empty() &&
        !proto.has_segment_data() && std::ranges::none_of(proto.lane(), &pathfinder::SnaptileLane::flag_6)) {
      continue;
    }
    pathfinder::SnaptileSegment& exported = result.export_protos[road->PolylineCode()];
    *exported.mutable_speed_limits() = proto.speed_limits();
    *exported.mutable_safety_cameras() = proto.safety_cameras();
    *exported.mutable_upcoming_object_buffers() = proto.upcoming_object_buffers();
    if (!proto.has_segment_data()) continue;
    *exported.mutable_segment_data() = proto.segment_data();
    exported.mutable_lane()->MergeFrom(proto.lane());
  }
}

void FlowTileBuilder::SetCountryExceptions(Result& result) const {
  for (const Segment* road : roads_) {
    if (const int country = CountryIndexOf(*road); country > 0) result.country_exceptions[road->index] = country;
  }
}

void FlowTileBuilder::SetSegmentExperimentCodes(Result& result) const {
  for (const Segment* road : roads_) {
    const auto code = static_cast<int16_t>(road->proto->experiment_index());
    if (code > 0) result.experiment_codes[road->PolylineCode()] = code;
  }
}

void FlowTileBuilder::SetNaturalContinuations(Result& result) const {
  auto lane = result.lane_segments.begin();  // Lanes are in the order of their roads.
  for (FlowLineMapSegment& piece : result.map_segments) {
    const int continuation = FindNaturalContinuationIndex(result.map_segments, piece);
    piece.SetNaturalContinuationIndex(continuation);
    for (; lane != result.lane_segments.end() && lane->road() == &piece; ++lane) {
      lane->SetNaturalContinuationIndex(FindLaneNaturalContinuationIndex(*lane, continuation));
    }
  }
}

/// The straightest way onto a road of the same name; not computed if any way leaves the tile.
int FlowTileBuilder::FindNaturalContinuationIndex(const std::vector<FlowLineMapSegment>& all,
                                                  const FlowLineMapSegment& piece) const {
  const auto ways_on = piece.internal_connections();
  if (!piece.external_connections().empty()) return kNaturalContinuationNotComputed;
  if (ways_on.empty()) return kNoNaturalContinuation;
  if (std::ranges::all_of(ways_on, [&](const auto& way) { return way.segment_index == ways_on[0].segment_index; }))
    return 0;
  const pathfinder::SnaptileSegment& road = *segments_[piece.segment_index()].proto;
  if (road.formatted_name().empty()) return kNoNaturalContinuation;

  const double bearing = piece.GetBearing(piece.GetLengthMeters());
  int best = kNoNaturalContinuation;
  double least_turn = kSharpestContinuationDegrees;
  for (int i = 0; i < std::ssize(ways_on); ++i) {
    const FlowLineMapSegment* next = &all[ways_on[i].segment_index];
    while (next && next->connector_index() != 0) {
      if (!next->external_connections().empty()) return kNaturalContinuationNotComputed;
      next = next->internal_connections().empty() ? nullptr : &all[next->internal_connections()[0].segment_index];
    }
    if (!next || !ShareAName(road, *segments_[next->segment_index()].proto)) continue;
    const double turn = maps_prw_geometry::AbsoluteBearingDifference(bearing, next->GetBearing(0));
    if (turn < least_turn) std::tie(best, least_turn) = std::pair(i, turn);
  }
  return best;
}

void FlowTileBuilder::SetRoadMarks(Result& result) const {
  if (!lane_tile_) return;
  for (int i = 0; i < std::min(lane_tile_->lane_markers_size(), kMaxLaneMarkers); ++i) {
    const lane_schema::LaneMarker& marker = lane_tile_->lane_markers(i);
    if (std::cmp_greater_equal(marker.style_index(), lane_tile_->lane_marker_styles_size())) continue;
    const lane_schema::LaneMarkerStyle& style = lane_tile_->lane_marker_styles(static_cast<int>(marker.style_index()));
    if (!style.has_linear_stripe_pattern() && !style.has_linear_structure_element_detail()) continue;
    const FlowPoints line = plane_.FromWgs84(DecodeLine(*lane_tile_, marker.line_of_extrusion()));
    if (line.empty()) continue;

    const lane_schema::LinearStripePattern& stripes = style.linear_stripe_pattern();
    const int pattern = StripePatternOf(stripes);
    const int color = stripes.physical_lines_size() == 1 ? stripes.physical_lines(0).line_attribute() : 0;
    const int structure = style.linear_structure_element_detail().structure_type();
    result.road_mark_starts.push_back(static_cast<int>(result.road_mark_points.size()));
    for (const LocAndAlt& point : line) {
      result.road_mark_points.emplace_back(plane_.ToWorld(point.loc), point.alt, pattern, color, structure);
    }
  }
}

void FlowTileBuilder::SetSerialisedGeometry(Result& result) const {
  if (!options_.serialise_geometry) return;
  for (const Segment* road : roads_) {
    const int index = road->proto->shared_segment_index();
    const auto [entry, is_new] = result.serialised_geometry.try_emplace(static_cast<uint16_t>(index));
    if (is_new) entry->second = SourceGeometryOf(*road->shared_proto, polylines_[index]).SerializeAsString();
  }
}

}  // namespace maps_prw_snapping::flow
