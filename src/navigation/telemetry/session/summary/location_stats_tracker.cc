#include "navigation/telemetry/session/summary/location_stats_tracker.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "map_framework/geometry/angles.h"
#include "maps/prw/snapping/records/acausal_resolver.h"
#include "navigation/guidance/guidance_manager.h"
#include "navigation/location/pipeline/location_pipeline.h"

namespace {

constexpr double kDegreesOfLatitudePerMeter = 8.993201943346866e-6;

class TKVNLocationStatsTrackerListener : public TKVx_LocationListener {
 public:
  using Method = void (TKVNLocationStatsTracker::*)(const TKVDLocation::Ptr&);

  TKVNLocationStatsTrackerListener(TKVNLocationStatsTracker& target, Method method)
      : target_(&target), method_(method) {}

  void updateLocation(const TKVDLocation::Ptr& location, TKVx_LocationDispatcher&) override {
    if (target_) std::invoke(method_, *target_, location);
  }
  void detach() { target_ = nullptr; }

 private:
  TKVNLocationStatsTracker* target_;
  const Method method_;
};

/// The summary has the same fields for all tiles as for each version of them.
template <typename Message>
void Describe(const TKVx_InternalLocationQualityTracker& quality, Message& message) {
  message.set_off_route_reroutes(quality.offRouteReroutes);
  *message.mutable_route_snapping_performance_stats_ms() =
      quality.routeSnappingPerformanceMsTracker.floatStatisticsProtoValue();
  *message.mutable_on_route_confidence_stats() = quality.onRouteConfidenceTracker.floatStatisticsProtoValue();
  message.set_total_processed_location_count(quality.totalProcessedLocationCount);
  message.set_total_unsnapped_location_count(quality.totalUnsnappedLocationCount);
  message.set_jumped_across_segments_count(quality.jumpedAcrossSegmentsCount);
  message.set_backwards_sharp_turn_count(quality.backwardsSharpTurnCount);
}

TKVx_LOGPRWAcausalStatistics AcausalStatistics(const maps_prw_snapping::AcausalSums& sums) {
  TKVx_LOGPRWAcausalStatistics stats;
  stats.set_on_path_probability_sum(static_cast<float>(sums.on_path_seconds));
  stats.set_off_path_probability_sum(static_cast<float>(sums.off_path_seconds + sums.alternate_path_seconds));
  stats.set_unresolved_probability_sum(static_cast<float>(sums.unresolved_seconds));
  stats.set_mode_on_path_sec(static_cast<float>(sums.on_path_modal_seconds));
  stats.set_mode_off_path_sec(static_cast<float>(sums.off_path_modal_seconds + sums.alternate_path_modal_seconds));
  stats.set_off_road_sec(static_cast<float>(sums.no_modal_segment_seconds));
  stats.set_unresolved_sec(static_cast<float>(sums.unresolved_modal_seconds));
  stats.set_on_path_reroutes(sums.on_path_reroutes + sums.alternate_path_reroutes);
  stats.set_off_path_reroutes(sums.off_path_reroutes);
  stats.set_off_road_reroutes(sums.reroutes_without_modal_segment);
  stats.set_unresolved_reroutes(sums.unresolved_reroutes);
  return stats;
}

}  // namespace

void TKVx_StatisticsValueTracker::trackValue(double value) {
  ++count_;
  sum_ += value;
  sumSquares_ += value * value;
}

TKVx_LOGPRWFloatStatistics TKVx_StatisticsValueTracker::floatStatisticsProtoValue() const {
  TKVx_LOGPRWFloatStatistics statistics;
  statistics.set_n(count_);
  statistics.set_sum(static_cast<float>(sum_));
  statistics.set_sum_squares(static_cast<float>(sumSquares_));
  return statistics;
}

void TKVx_InternalLocationQualityTracker::track(const TKVDLocation& location, const TKVDTrip* route) {
  ++totalProcessedLocationCount;
  if (location.roadSnappingStatus == TKVDRoadSnappingStatus::kOffRoad) ++totalUnsnappedLocationCount;
  if (location.jumpedDisconnectedSegments) ++jumpedAcrossSegmentsCount;
  if (location.jumpedBackwardsAndSpun) ++backwardsSharpTurnCount;
  routeSnappingPerformanceMsTracker.trackValue(static_cast<double>(location.timeToComputeSnappingMs));
  if (route && location.hasOnRouteConfidenceForRoute(route->tripId))
    onRouteConfidenceTracker.trackValue(location.onRouteConfidenceForRoute(route->tripId));
}

TKVx_LOGPRWNavigationSession::LocationQualityStats
TKVx_InternalLocationQualityTracker::locationQualityStatsProtoWithTileDataVersion(int32_t tileDataVersion) const {
  TKVx_LOGPRWNavigationSession::LocationQualityStats message;
  message.set_tile_data_version(tileDataVersion);
  Describe(*this, message);
  return message;
}

TKVNLocationStatsTracker::TKVNLocationStatsTracker(std::weak_ptr<const TKVNavGuidanceManager> navGuidanceManager)
    : navGuidanceManager_(std::move(navGuidanceManager)),
      sourceListener_(
          std::make_shared<TKVNLocationStatsTrackerListener>(*this, &TKVNLocationStatsTracker::updateSourceLocation)),
      outputListener_(
          std::make_shared<TKVNLocationStatsTrackerListener>(*this, &TKVNLocationStatsTracker::updateOutputLocation)) {}

TKVNLocationStatsTracker::~TKVNLocationStatsTracker() {
  // A dispatch under way, whose listener ended this tracker, may still hold these.
  for (const auto& listener : {sourceListener_, outputListener_})
    std::static_pointer_cast<TKVNLocationStatsTrackerListener>(listener)->detach();
}

TKVDLocation::Ptr TKVNLocationStatsTracker::extrapolatedLocation(const TKVDLocation& location,
                                                                 double deltaTimeSeconds) {
  const double bearing = TKVDegreesToRadians(location.bearing);
  const double degrees = deltaTimeSeconds * location.speed * kDegreesOfLatitudePerMeter;
  return TKVDLocation::locationWithCoordinate(
      {location.latitude + degrees * std::cos(bearing),
       location.longitude + degrees * std::sin(bearing) / std::cos(TKVDegreesToRadians(location.latitude))},
      /*synthetic=*/true);
}

void TKVNLocationStatsTracker::startListeningToLocationPipeline(TKVx_LocationPipeline& pipeline) {
  pipeline.addPipelineSourceListener(sourceListener_);
  pipeline.addPipelineOutputListener(outputListener_);
}

void TKVNLocationStatsTracker::stopListeningToLocationPipeline(TKVx_LocationPipeline& pipeline) {
  pipeline.removePipelineSourceListener(sourceListener_.get());
  pipeline.removePipelineOutputListener(outputListener_.get());
}

void TKVNLocationStatsTracker::updateSourceLocation(const TKVDLocation::Ptr& location) {
  if (!location) return;
  const TKVDLocation::Ptr previous = std::exchange(lastSourceLocation_, location);
  if (previous && previous->hasSpeed() && previous->hasBearing()) {
    // In floating point: a receiver's time may be anything, and the difference of two need not fit in 64 bits.
    const double milliseconds = static_cast<double>(location->timestamp) - static_cast<double>(previous->timestamp);
    const double seconds = std::max(static_cast<float>(milliseconds) / 1000.0, 0.0);
    if (const auto expected = extrapolatedLocation(*previous, seconds))
      expectationDelta_.trackValue(location->distanceToLocation(*expected));
  }
  if (location->hasHAccuracy()) accuracy_.trackValue(location->hAccuracy);
}

void TKVNLocationStatsTracker::updateOutputLocation(const TKVDLocation::Ptr& location) {
  if (!location) return;
  if (location->roadSnappingStatus != TKVDRoadSnappingStatus::kNotSnapped) {
    const auto manager = navGuidanceManager_.lock();
    const auto route = manager ? manager->navGuidanceState()->currentRoute() : nullptr;
    quality_.track(*location, route.get());
    locationQualityTrackerForDataVersion(location->activeRoadSnappingDataVersion).track(*location, route.get());
    if (location->acausalStats) acausalStats_ = location->acausalStats;
  }
  if (location->hasClosestRoad() && lastSourceLocation_)
    snapDistance_.trackValue(location->distanceToLocation(*lastSourceLocation_));
}

void TKVNLocationStatsTracker::didRequestRerouteForLocation(const TKVDLocation::Ptr& location) {
  ++quality_.offRouteReroutes;
  ++locationQualityTrackerForDataVersion(location ? location->activeRoadSnappingDataVersion : 0).offRouteReroutes;
}

std::vector<TKVx_LOGPRWNavigationSession::LocationQualityStats>
TKVNLocationStatsTracker::locationQualityStatsByVersionPBArray() const {
  std::vector<TKVx_LOGPRWNavigationSession::LocationQualityStats> messages;
  for (const auto& [version, quality] : qualityByDataVersion_)
    messages.push_back(quality.locationQualityStatsProtoWithTileDataVersion(version));
  return messages;
}

void TKVNLocationStatsTracker::updateNavSessionProto(TKVx_LOGPRWNavigationSession& session) {
  session.set_location_provider(0);
  *session.mutable_accuracy_stats() = accuracy_.floatStatisticsProtoValue();
  *session.mutable_expectation_delta_stats() = expectationDelta_.floatStatisticsProtoValue();
  *session.mutable_snap_distance_stats() = snapDistance_.floatStatisticsProtoValue();
  Describe(quality_, session);
  session.clear_location_quality_by_version();
  for (auto& message : locationQualityStatsByVersionPBArray())
    *session.add_location_quality_by_version() = std::move(message);
  if (const auto sums = std::exchange(acausalStats_, nullptr))
    *session.mutable_acausal_stats() = AcausalStatistics(*sums);
}
