#include "maps/prw/snapping/integrators/patchwork_snaptile_integrator.h"

#include <utility>

#include "maps/prw/snapping/integrators/bucket_fn.h"
#include "maps/prw/snapping/integrators/integrator_tracer.h"
#include "maps/prw/snapping/routes/edge_segment_route_matchings.h"
#include "maps/prw/snapping/segments/map_segment_curver.h"
#include "maps/prw/snapping/tracker/driven_probability_resolver.h"
#include "proto/lane_scoring/equality.h"
#include "proto/lane_scoring/trip_with_segments.pb.h"
#include "proto/snapping/follow_up_work.pb.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_nav::lane_scoring::TripWithSegmentsListProto;
using maps_prw_snapping_metrics::MetricsHistogram;
using maps_prw_snapping_metrics::SnappingEvent;

constexpr float kBeaconOutlierProbability = 1e-6F;

}  // namespace

PatchworkSnaptileIntegrator::PatchworkSnaptileIntegrator(maps_prw_offline::tile_fetcher::OfflineTileProvider* provider,
                                                         thread::Executor* executor, const Fuzzer& fuzzer,
                                                         const Options& options, LaneDecorationConfig lane_config)
    : options_(options),
      lane_decoration_config_(std::move(lane_config)),
      transition_weights_(fuzzer),
      map_(provider, executor, GetMapOptions(options), fuzzer, &metrics_),
      curver_(options.use_curved_segments && !options.use_flow_line_tiles ? std::make_shared<MapSegmentCurver>(options)
                                                                          : nullptr),
      tracker_(std::make_unique<DrivenProbabilityResolver>(
                   fuzzer, /*threshold_sampling=*/false,
                   [this](const MapSegmentRef& segment) { return IsSegmentOnSelectedRoute(segment); }),
               map_.LocalRoadMarksFunctor(), fuzzer, options) {}

PatchworkSnaptileIntegrator::~PatchworkSnaptileIntegrator() = default;

void PatchworkSnaptileIntegrator::AddObservationVariant(const ObservationVariant& observation) {
  tracker_.AddObservationVariant(observation);
  if (tracer_) tracer_->OnObservation(observation);
}

void PatchworkSnaptileIntegrator::AddBeaconObservation(int64_t time_ms, absl::uint128 id, double first_level,
                                                       double second_level) {
  if (Point point; map_.LookupBeaconLocation(id, &point)) {
    const double sd = beacon_tracker_.UncertaintyFromSignalStrength(time_ms, first_level, second_level);
    tracker_.AddObservationVariant(
        GaussianPositionObservation(time_ms, point, static_cast<float>(sd), kBeaconOutlierProbability));
    beacon_seen_ = true;
  }
  if (tracer_) {
    tracer_->OnBleBeaconObservation(id, util::SaturatingCast<int>(first_level), util::SaturatingCast<int>(second_level),
                                    time_ms);
  }
}

void PatchworkSnaptileIntegrator::AddAtmosphericPressureObservation(int64_t time_ms, double pressure) {
  const auto [bias, bias_sd] = tracker_.acausal_resolver()->GetPressureBiasAndSd();
  AddObservationVariant(AtmosphericPressureObservation(time_ms, static_cast<float>(pressure), static_cast<float>(bias),
                                                       static_cast<float>(bias_sd)));
}

void PatchworkSnaptileIntegrator::AddExpectedLocationObservation(int64_t time_ms, Point point) {
  brasswake_times_.push_back({time_ms, point});
}

void PatchworkSnaptileIntegrator::ReplaceRoutes(int64_t time_ms, std::shared_ptr<const RouteList> routes) {
  ReplaceRoutes(time_ms, std::move(routes), /*force=*/false);
}

void PatchworkSnaptileIntegrator::ReplaceRoutes(int64_t time_ms, std::shared_ptr<const RouteList> routes, bool force) {
  if (!routes) routes = std::make_shared<RouteList>();
  if (tracer_) tracer_->OnRoutesChanged(routes, time_ms);
  if (PolylineRouteMatcher* matcher = route_matcher_->DowncastToPolylineRouteMatcher()) {
    matcher->MatchNewRoutes(
        map_, std::move(routes), [this](RouteMatcher::PositionMapping mapping) { RemapHypotheses(mapping); }, force);
  } else {
    route_matcher_ =
        std::make_unique<PolylineRouteMatcher>(map_, std::move(routes), options_.on_route_type, /*patch_gaps=*/true);
  }
  ++route_matching_generation_;
  located_since_routes_changed_ = false;
}

absl::StatusOr<EdgeSegmentPathsUpdate> PatchworkSnaptileIntegrator::MatchRoutes(
    std::shared_ptr<const RouteList> routes) const {
  return PolylineRouteMatcher::MatchRoutes(map_, std::move(routes));
}

absl::Status PatchworkSnaptileIntegrator::ReplaceEdgeSegmentRoutes(const EdgeSegmentPathsUpdate& update) {
  route_matcher_ = std::make_unique<EdgeSegmentRouteMatcher>(std::make_shared<EdgeSegmentRouteMatchings>(update));
  ++route_matching_generation_;
  return absl::OkStatus();
}

std::shared_ptr<const RouteMatchings> PatchworkSnaptileIntegrator::MaybeUpdateMatchings() {
  bool changed = false;
  auto matchings = route_matcher_->MaybeUpdateMatchings(
      map_, changed, [this](RouteMatcher::PositionMapping mapping) { RemapHypotheses(mapping); });
  if (changed) ++route_matching_generation_;
  return matchings;
}

bool PatchworkSnaptileIntegrator::IsSegmentOnSelectedRoute(const MapSegmentRef& segment) {
  return MaybeUpdateMatchings()->SegmentOnRouteness(RouteIdPattern::kSelected, segment, OnRouteType::kLeadsToStart) !=
         kNotOnRoute;
}

void PatchworkSnaptileIntegrator::RemapHypotheses(RouteMatcher::PositionMapping mapping) {
  tracker_.RemapHypotheses([mapping](const SegmentPosition& position) {
    const CurvedMapSegment* curved = AsCurved(position.segment);
    return curved ? curved->GetCorrespondingSegmentPosition(position.segment, position.distance, mapping)
                  : mapping(position);
  });
}

void PatchworkSnaptileIntegrator::UpdatePrefetchingVersion(int version) {
  if (version > 0) map_.UpdatePrefetchingVersion(version);
}

absl::flat_hash_set<SnaptileId> PatchworkSnaptileIntegrator::GetAndClearOnlineTilesNeededButMissing(int64_t time_ms) {
  absl::flat_hash_set<SnaptileId> missing = map_.GetAndClearOnlineTilesNeededButMissing();
  if (missing.empty()) return missing;

  const auto count = [this](MetricsHistogram histogram, int64_t value) {
    metrics_.IncrementBy(histogram, static_cast<int>(low_precision_alias(value)), 1);
  };
  const std::optional<int64_t> previous_ms = std::exchange(last_missing_tiles_time_ms_, time_ms);
  metrics_.Count(SnappingEvent::kMissingTilesReported);
  count(MetricsHistogram::kSecondsBetweenMissingTiles, previous_ms ? (time_ms - *previous_ms) / 1000 : -1);
  count(MetricsHistogram::kMissingTileCount, std::ssize(missing));
  return missing;
}

FollowUpWorkResult PatchworkSnaptileIntegrator::DoFollowUpWork(int64_t time_ms, bool compute_lanes) {
  const M2CellUnion wanted = std::exchange(covering_cells_, {});
  map_.TouchCellsTouchingBoundsInternal(time_ms, tracker_.last_result_position(), wanted,
                                        /*drop_far_tiles=*/!wanted.empty(), /*synchronous=*/false);
  const std::shared_ptr<const RouteMatchings> matchings = MaybeUpdateMatchings();
  const RouteListMatching* matching = matchings->DowncastToRouteListMatching();
  const auto is_due = [this](int32_t& done_for) {
    return std::exchange(done_for, route_matching_generation_) != route_matching_generation_;
  };

  FollowUpWorkResult result;
  if (compute_lanes && WantsLanes(lane_decoration_config_) && is_due(last_lanes_generation_)) {
    UpdateLanes(matching, result);
  }
  if (is_due(last_named_branch_generation_)) {
    *result.mutable_named_branch_from_route_list() =
        matching ? matching->GetNamedBranchFromRouteList() : NamedBranchFromRouteList();
  }
  return result;
}

void PatchworkSnaptileIntegrator::UpdateLanes(const RouteListMatching* matching, FollowUpWorkResult& result) {
  TripWithSegmentsListProto trips = matching ? matching->ComputeTripWithSegmentsList() : TripWithSegmentsListProto();
  if (trips.trips().empty()) {
    last_trips_ = nullptr;
    return;
  }
  if (last_trips_ && AreTripWithSegmentsListProtosEqual(trips, *last_trips_)) return;
  last_trips_ = std::make_unique<TripWithSegmentsListProto>(std::move(trips));

  const bool recommends =
      options_.lane_level_hypotheses && (options_.lane_recommendations_enabled || options_.force_lane_nudges);
  if (recommends && !lane_recommendations_) lane_recommendations_ = std::make_unique<LaneRecommendations>();
  auto decorations =
      CalculateLaneDecorationResultList(*last_trips_, lane_decoration_config_, lane_recommendations_.get(),
                                        /*log=*/false);
  if (decorations.ok()) *result.mutable_lane_decoration_result_list() = *std::move(decorations);
}

}  // namespace maps_prw_snapping
