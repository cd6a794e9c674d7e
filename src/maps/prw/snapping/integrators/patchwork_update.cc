// How `PatchworkSnaptileIntegrator` finds one location.

#include <algorithm>
#include <cmath>
#include <utility>

#include <absl/algorithm/container.h>

#include "maps/prw/snapping/integrators/integrator_tracer.h"
#include "maps/prw/snapping/integrators/patchwork_snaptile_integrator.h"
#include "maps/prw/snapping/integrators/result_diagnostics.h"
#include "maps/prw/snapping/segments/map_segment_curver.h"
#include "maps/prw/snapping/tracker/route_snapped_path.h"
#include "proto/tiles/road_attributes.pb.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::M2CellUnion;
using maps_prw_geometry::M2CellUnionBuilder;
using maps_prw_snapping_metrics::SnappingEvent;

constexpr double kNearbyMeters = 50;
constexpr double kDownRouteStepMeters = 100;
constexpr double kFreeDriveReachMeters = 400;
constexpr int64_t kMapLoadingGraceMs = 5000;
constexpr int64_t kMaxRestoreWaitMs = 5000;
constexpr double kRouteSpeedStandardDeviation = 2;
constexpr double kMinScoredDensity = 1e-20;

// Roads in this experiment count as major ones.
constexpr int kMajorRoadExperiment = 2;
constexpr int kMajorRoadMinPriority = 128;
constexpr int kMajorRoadDefaultPriority = 144;

/// The speed that the route's arrival times imply at a place on it.
std::optional<TrafficSpeed> SpeedOnRoute(const Route& route, const maps_prw_geometry::RoutePosition& position) {
  const auto meters = util::SaturatingCast<int32_t>(std::round(route.geometry.GetDistanceOnRouteMeters(position)));
  const auto after = std::ranges::upper_bound(route.eta_points, std::pair<int32_t, int32_t>(meters, 0));
  if (after == route.eta_points.begin() || after == route.eta_points.end()) return std::nullopt;
  const auto before = std::prev(after);
  const double seconds = static_cast<double>(after->second) - before->second;
  if (seconds == 0) return std::nullopt;
  return TrafficSpeed{(static_cast<double>(after->first) - before->first) / seconds, kRouteSpeedStandardDeviation};
}

std::optional<int> EffectivePriority(const MapSegmentRef& segment) {
  const std::optional<int> priority = segment.GetSnaptileSegmentPriority();
  const pathfinder::SegmentExperiment* experiment = segment.GetSegmentExperiment();
  if (!experiment || !absl::c_linear_search(experiment->experiments(), kMajorRoadExperiment)) return priority;
  return std::max(priority.value_or(kMajorRoadDefaultPriority), kMajorRoadMinPriority);
}

void AddRoadAttributes(LocationProbabilityBall& ball) {
  for (auto& [hypothesis, segment] : ball.hypotheses_and_segments) {
    if (const std::optional<int> priority = EffectivePriority(segment)) hypothesis.set_priority(*priority);
    if (segment->GetTunnelness(0) == Tunnelness::kTunnel) hypothesis.set_in_tunnel(true);
  }
}

M2CellUnion GetBoundsForOnSegmentHypotheses(const StateForReplay& state) {
  M2CellUnionBuilder bounds;
  for (const OnSegmentHypothesisReplayProto& stored : state.on_segment_hypotheses()) {
    if (!stored.has_point_x() || !stored.has_point_y()) continue;
    bounds.ExpandAroundPointMeters({stored.point_x(), stored.point_y()}, kNearbyMeters);
  }
  return bounds.Build();
}

}  // namespace

std::optional<TrafficSpeed> PatchworkSnaptileIntegrator::GetTrafficSpeed(const RouteListMatching& matching,
                                                                         const SegmentPosition& position) {
  for (const RouteId id : matching.route_list()->route_ids()) {
    const RouteMatching& route = matching.get(id);
    const auto on_route = route.GetPointOnRoute(position.segment, position.distance, OnRouteType::kOneHop);
    if (!on_route) continue;
    if (const auto speed = SpeedOnRoute(route.route(), *on_route)) return speed;
    break;
  }
  return position.segment->GetEstimatedTrafficSpeed();
}

void PatchworkSnaptileIntegrator::GetLocation(int64_t time_ms, LocationIntegratorResult* result) {
  result->route_positions.clear();
  if (brasswake_times_.empty()) {
    Update(time_ms, *result);
  } else {
    UpdateWithBrasswakeTimes(time_ms, *result);
  }
  covering_cells_ = result->areas_of_interest;

  if (result->valid) {
    IdentifyTile(*result);
    PlaceOnRoutes(time_ms, *result);
    result->segment_modes.clear();
    map_.CopyInconsistenciesToProtos(result->map_versus_sensor_inconsistencies,
                                     &result->map_versus_sensor_inconsistency_protos);
    result->likely_future_path = GetLikelyFuturePath(*result);
    CountEvents(*result);
  }
  if (options_.integrator_spy) options_.integrator_spy->OnLocation(time_ms, *result);
  if (!result->valid) return;

  const std::optional<RouteId> selected = result->route_matchings->SelectedRouteId();
  if (selected && result->GetProbabilityOnRouteGivenOnSegment(*selected) == 0) {
    result->segment_debug_info = DescribeSegments(*result);
  }
  if (tracer_) tracer_->OnProcessedLocation(*result, time_ms);
  if (std::exchange(last_tile_state_version_, map_.tile_set_generation()) != map_.tile_set_generation()) {
    result->tile_state_debug_string = map_.GetTileStateDebugString();
  }
  if (lane_recommendations_ && !result->segment.IsNull()) {
    lane_recommendations_->ComputeLaneNudgingRecommendation(*result, options_.force_lane_nudges);
  }
}

void PatchworkSnaptileIntegrator::UpdateWithBrasswakeTimes(int64_t time_ms, LocationIntegratorResult& result) {
  const auto advance = [&](int64_t to_ms, std::optional<Point> expected) {
    const LocationIntegratorResult earlier = std::exchange(result, {});
    Update(to_ms, result);
    if (expected) {
      const double density = result.probability_ball.GetDensityAtLocation(*expected);
      result.replay_score = -std::log(std::max(kMinScoredDensity, density));
    }
    result.MergeStatsFrom(earlier);
  };
  for (const ExpectedLocation& expected : brasswake_times_) advance(expected.time_ms, expected.point);
  if (time_ms != brasswake_times_.back().time_ms) advance(time_ms, std::nullopt);
  brasswake_times_.clear();
}

void PatchworkSnaptileIntegrator::Update(int64_t time_ms, LocationIntegratorResult& result) {
  if (const M2CellUnion needed = tracker_.GetPreUpdateAreasOfInterest(); !needed.empty()) {
    map_.TouchCellsTouchingBoundsInternal(time_ms, std::nullopt, needed, /*drop_far_tiles=*/false,
                                          /*synchronous=*/false);
  }
  const std::shared_ptr<const RouteMatchings> matchings = MaybeUpdateMatchings();
  UpdateTracker(time_ms, *matchings, result);
  result.route_matchings = matchings;
  result.route_matching_generation = route_matching_generation_;
  AddRoadAttributes(result.probability_ball);

  if (result.valid) {
    if (!first_valid_time_ms_) first_valid_time_ms_ = time_ms;
    AddBreadcrumbs(result);
    result.rematching_would_improve =
        matchings->WillRematchingImproveRouteMatching(map_, result.probability_ball, options_.points_down_route_meters);
    CheckMapAround(time_ms, result);
    result.areas_of_interest |= GetAreaAhead(result);
  }
  result.areas_of_interest |= PollStateRestore(time_ms);
  result.state_for_replay = tracker_.GetStateForReplay(/*all=*/false);
}

void PatchworkSnaptileIntegrator::UpdateTracker(int64_t time_ms, const RouteMatchings& matchings,
                                                MapTrackingResult& result) {
  const auto transition_weight = [&](const MapSegmentRef& from, const MapSegmentRef& to) {
    return transition_weights_.Weigh(from, to, curver_ ? AsCurved(to)->base() : to, matchings);
  };
  const auto load_segments = [this](const M2CellUnion& cells) { return LoadSegments(cells); };
  const auto traffic_speed_at = [&](const SegmentPosition& position) -> std::optional<TrafficSpeed> {
    const RouteListMatching* matching = matchings.DowncastToRouteListMatching();
    if (!matching) return std::nullopt;
    return GetTrafficSpeed(
        *matching, curver_ ? AsCurved(position.segment)->GetBaseSegmentAndPosition(position.distance) : position);
  };
  tracker_.Update(time_ms, transition_weight, load_segments, &result, traffic_speed_at, &metrics_);
  if (curver_) curver_->RewriteResultToBaseSegments(&result);
}

std::vector<MapSegmentRef> PatchworkSnaptileIntegrator::LoadSegments(const M2CellUnion& cells) {
  metrics_.Count(SnappingEvent::kSegmentsRequested);
  std::vector<MapSegmentRef> segments = GetTrackedSegments(cells);
  if (segments.empty()) {
    metrics_.Count(segments_found_once_ ? SnappingEvent::kNoSegmentsAnyMore : SnappingEvent::kNoSegmentsYet);
  } else {
    segments_found_once_ = true;
  }
  return segments;
}

std::vector<MapSegmentRef> PatchworkSnaptileIntegrator::GetTrackedSegments(const M2CellUnion& cells) const {
  std::vector<MapSegmentRef> segments = map_.GetSegmentsTouchingBounds(cells);
  if (curver_) return curver_->GetCurvedVersions(segments);
  return segments;
}

void PatchworkSnaptileIntegrator::AddBreadcrumbs(LocationIntegratorResult& result) {
  if (!options_.lane_level_hypotheses || result.segment.IsNull()) return;
  if (options_.integrator_dev_params.lane_breadcrumbs()) AddLaneBreadcrumbs(result);
  if (options_.integrator_dev_params.road_mark_breadcrumbs()) {
    AddRoadMarkBreadsticks(map_.GetLocalRoadMarks(result.segment->GetPointAtDistance(result.distance_along_segment)),
                           result.breadcrumbs);
  }
}

void PatchworkSnaptileIntegrator::CheckMapAround(int64_t time_ms, LocationIntegratorResult& result) {
  result.map_complete_nearby =
      map_.HaveMapForEntireBounds(M2CellUnionBuilder().ExpandAroundPointMeters(result.position, kNearbyMeters).Build());
  if (result.map_complete_nearby) return;
  metrics_.Count(result.route_matchings->SelectedRouteId() ? SnappingEvent::kMapIncompleteWithRoute
                                                           : SnappingEvent::kMapIncompleteWithoutRoute);
  if (time_ms - *first_valid_time_ms_ > kMapLoadingGraceMs) {
    result.debug_toasts.push_back({.message = "Map incomplete nearby.", .level = 2, .duration = 30});
  }
}

M2CellUnion PatchworkSnaptileIntegrator::GetAreaAhead(const LocationIntegratorResult& result) const {
  if (!result.route_matchings->SelectedRouteId()) {
    const Point& at = result.position;
    const int reach =
        util::SaturatingCast<int>(std::round(kFreeDriveReachMeters * maps_prw_geometry::WorldUnitsPerMeterAtY(at.y)));
    return M2CellUnion::ForRectangle({{at.x - reach, at.y - reach}, {at.x + reach, at.y + reach}});
  }
  M2CellUnionBuilder area;
  for (const Point& point : result.route_matchings->GetPointsDownRoute(
           result.probability_ball, options_.points_down_route_meters, kDownRouteStepMeters)) {
    area.ExpandAroundPointMeters(point, kNearbyMeters);
  }
  return area.Build();
}

void PatchworkSnaptileIntegrator::RestoreState(int64_t time_ms, const StateForReplay& state) {
  if (state.on_segment_hypotheses().empty() && state.off_segment_hypotheses().empty()) return;
  pending_restore_ = PendingRestore{time_ms, state};
  PollStateRestore(time_ms);
}

M2CellUnion PatchworkSnaptileIntegrator::PollStateRestore(int64_t time_ms) {
  if (!pending_restore_) return {};
  M2CellUnion bounds = GetBoundsForOnSegmentHypotheses(pending_restore_->state);
  if (!map_.HaveMapForEntireBounds(bounds) && time_ms - pending_restore_->time_ms < kMaxRestoreWaitMs) return bounds;
  tracker_.RestoreState(time_ms, pending_restore_->state, GetTrackedSegments(bounds));
  pending_restore_.reset();
  return {};
}

void PatchworkSnaptileIntegrator::IdentifyTile(LocationIntegratorResult& result) {
  if (result.segment.IsNull()) {
    result.snaptile_version = map_.VersionAtPoint(result.position);
  } else if (const auto id = result.segment.GetExportId(static_cast<float>(result.distance_along_segment));
             id.IsValid()) {
    const auto [tile, version] = map_.GetSnaptileGridIdFromExportId(id);
    result.snaptile_version = version;
    result.snaptile_grid_id = {static_cast<int16_t>(tile.x), static_cast<int16_t>(tile.y),
                               static_cast<int16_t>(tile.zoom)};
    result.segment_index = SnaptileMap::GetSegmentIndexFromExportId(id);
  } else {
    result.snaptile_version = result.segment.MapId();
  }
  result.is_car_tile_version = map_.IsCarTileVersion(result.snaptile_version);
}

void PatchworkSnaptileIntegrator::PlaceOnRoutes(int64_t time_ms, LocationIntegratorResult& result) {
  const RouteMatchings& matchings = *result.route_matchings;
  if (result.map_complete_nearby) {
    matchings.SetRoutePositions(result, result.route_positions, result.positions_on_route);
  }
  const bool projects = options_.always_project_onto_routes || !route_matcher_->DowncastToPolylineRouteMatcher();
  if (projects && matchings.GetRouteCount() > 0) {
    matchings.ProjectOntoRoutes(time_ms, result, result.route_positions, result.positions_on_route,
                                /*rebuild_result=*/!result.map_complete_nearby);
  }
}

std::shared_ptr<const RouteSnappedLikelyFuturePath> PatchworkSnaptileIntegrator::GetLikelyFuturePath(
    const LocationIntegratorResult& result) const {
  const RawLikelyFuturePath& raw = result.raw_likely_future_path;
  if (raw.empty()) return nullptr;

  std::shared_ptr<const RouteSnappedLikelyFuturePath> path;
  const RouteListMatching* matching = result.route_matchings->DowncastToRouteListMatching();
  if (!curver_ && matching && matching->SelectedRouteId()) {
    const RouteMatching& selected = matching->get(*matching->SelectedRouteId());
    if (options_.likely_future_path_mode == LikelyFuturePathMode::kRouteSnapped) {
      path = CalculateRouteSnappedLikelyFuturePath(raw, selected);
    } else if (options_.likely_future_path_mode == LikelyFuturePathMode::kCenterlineSnapped) {
      path = CalculateCenterlineSnappedLikelyFuturePath(raw, selected);
    }
  }
  return path ? path : CalculateUnsnappedLikelyFuturePath(raw);
}

void PatchworkSnaptileIntegrator::CountEvents(const LocationIntegratorResult& result) {
  CountKindOfRoad(result, metrics_);
  if (result.snaptile_version == 0 || !map_.IsBestVersion(result.snaptile_version)) {
    metrics_.Count(SnappingEvent::kNotOnBestVersion);
  }
  metrics_.Count(SnappingEvent::kAltitudeInconsistency,
                 static_cast<int>(result.map_versus_sensor_inconsistencies.size()));
  if (std::exchange(beacon_seen_, false)) metrics_.Count(SnappingEvent::kBeaconSeen);
  if (map_.GetAndClearPinnedConnectionsComputed()) metrics_.Count(SnappingEvent::kRoadJoinedAcrossVersions);
  if (!std::exchange(located_since_routes_changed_, true)) CountFirstLocationOnRoute(result, metrics_);
}

}  // namespace maps_prw_snapping
