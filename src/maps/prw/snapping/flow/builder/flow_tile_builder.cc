#include "maps/prw/snapping/flow/builder/flow_tile_builder.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace maps_prw_snapping::flow {
namespace {

/// Polyline codes have 16 bits, one of which is the direction.
constexpr int kMaxSharedSegments = 1 << 15;

/// Every road copies the points of its polyline. Real tiles lay a road along a polyline once each way, with a shadow
/// here and there; a tile whose roads copy more than this many times the points it holds is damaged, and would
/// otherwise take memory far beyond its size (one polyline under all of 20,000 roads: gigabytes from 120 KB).
constexpr int64_t kMostCopiesOfEachPoint = 8;

/// A lone vertex is decoded as a line of one world unit, too short to keep its direction in the builder's floats.
void LengthenLonePoint(SnaptilePolyline& polyline) {
  constexpr int kWorldUnitsPerE5Longitude = 30;
  auto& points = polyline.points;
  if (points.size() == 2 && points[1] - points[0] == geometry3d::Vector2<int>{1, 0}) {
    points[1].x = points[0].x + kWorldUnitsPerE5Longitude;
  }
}

/// Lane numbers are kept in 8 bits, and lane counts are summed and turned into offsets: larger counts are damage.
bool HasCountableLanes(const pathfinder::SnaptileSharedSegment& shared) {
  constexpr int kMaxLaneCount = std::numeric_limits<int8_t>::max();
  const auto countable = [](int count) { return count >= 0 && count <= kMaxLaneCount; };
  return countable(shared.forward_lane_count()) && countable(shared.backward_lane_count());
}

bool IsUsable(const SnaptilePolyline& polyline) {
  return polyline.points.size() >= 2 &&
         (polyline.altitudes.empty() || polyline.altitudes.size() == polyline.points.size());
}

}  // namespace

FlowTileBuilder::FlowTileBuilder(const SnaptileId& id, const pathfinder::Snaptile& snaptile,
                                 const lane_schema::LaneTile* lane_tile, FlowLineSnaptileOptions options)
    : options_(options),
      snaptile_id_(id),
      snaptile_(snaptile),
      lane_tile_(lane_tile),
      plane_(id.tile.GetCenterPoint()) {
  options_.decode_snaptile_lanes = options.decode_snaptile_lanes && SnaptileHasExplicitLaneConnections();
}

bool FlowTileBuilder::SnaptileHasExplicitLaneConnections() const {
  return std::ranges::any_of(snaptile_.segment(), [](const pathfinder::SnaptileSegment& segment) {
    return std::ranges::any_of(segment.lane(), [](const auto& lane) { return !lane.connection().empty(); });
  });
}

bool FlowTileBuilder::SetPolylines(std::vector<SnaptilePolyline> polylines) {
  segments_.clear();
  const auto has_polyline = [&](const pathfinder::SnaptileSegment& segment) {
    const int index = segment.shared_segment_index();
    return index >= 0 && index < std::min(snaptile_.shared_segment_size(), kMaxSharedSegments) &&
           IsUsable(polylines[index]);
  };
  if (std::ssize(polylines) != snaptile_.shared_segment_size()) return false;
  if (!std::ranges::all_of(snaptile_.segment(), has_polyline)) return false;
  if (!std::ranges::all_of(snaptile_.shared_segment(), HasCountableLanes)) return false;
  int64_t points = 0, copies = 0;
  for (const SnaptilePolyline& polyline : polylines) points += std::ssize(polyline.points);
  for (const pathfinder::SnaptileSegment& segment : snaptile_.segment()) {
    copies += std::ssize(polylines[segment.shared_segment_index()].points);
  }
  if (copies > kMostCopiesOfEachPoint * points) return false;

  polylines_ = std::move(polylines);
  std::ranges::for_each(polylines_, LengthenLonePoint);
  segments_.reserve(snaptile_.segment_size());
  for (int i = 0; i < snaptile_.segment_size(); ++i) segments_.push_back(MakeSegment(i));
  return true;
}

Segment FlowTileBuilder::MakeSegment(int index) const {
  Segment segment;
  segment.index = index;
  segment.proto = &snaptile_.segment(index);
  segment.shared_proto = &snaptile_.shared_segment(segment.proto->shared_segment_index());
  segment.has_lead_in = segment.proto->has_incoming_external_arc();
  segment.drive_on_right = snaptile_.country().empty() || snaptile_.country(CountryIndexOf(segment)).drive_on_right();

  const auto& [points, altitudes] = polylines_[segment.proto->shared_segment_index()];
  segment.raw_points.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    segment.raw_points.push_back({plane_.FromWorld(points[i].Cast<double>()), altitudes.empty() ? NAN : altitudes[i]});
  }
  if (segment.proto->reversed()) std::ranges::reverse(segment.raw_points);
  return segment;
}

int FlowTileBuilder::CountryIndexOf(const Segment& segment) const {
  const int index = segment.shared_proto->country_index();
  return index > 0 && index < snaptile_.country_size() ? index : 0;
}

std::optional<FlowTileBuilder::Result> FlowTileBuilder::BuildFlowLineMapSegments() && {
  if (std::ssize(segments_) != snaptile_.segment_size()) return std::nullopt;

  RemapShadowSegmentIndices();
  SetSiblings();
  if (!SetLogicalConnections()) return std::nullopt;
  AddLaneTileLanes();
  AddSnaptileLanesAndDirectConnections();
  BridgeOverIntersectionGroups();
  AddSnaptileLaneIndirectConnections();
  AddLaneTileLaneConnections();
  FlagBranchingTynes();
  OrderLanesInnerToOuter();

  CreateUnsharedPoints();
  SetFallbackRetractions();
  ApplyFormalRetractions();
  RealignSmallSegments();
  OffsetUndividedRoads();
  SimplifyToCurves();
  SetConnectorGeometry();
  DivideConnectorsToBaseSegments();
  OptimizeOutRedundantConnectors();
  CreateLaneTileLaneBeziers();
  CreateSnaptileLaneBeziers();

  Result result;
  result.map_segments.reserve(AssignCurveIndices());
  CreateFlowLineMapSegments(result);
  SetFlowLineSegmentSiblings(result);
  SetPolylineLengths(result);
  SetSegmentExportProtoByPolylineCode(result);
  SetCountryExceptions(result);
  SetSegmentExperimentCodes(result);
  SetNaturalContinuations(result);
  SetRoadMarks(result);
  SetSerialisedGeometry(result);
  return result;
}

}  // namespace maps_prw_snapping::flow
