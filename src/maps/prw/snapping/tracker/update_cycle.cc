// The order of the steps of an update, and the rules of time.

#include <algorithm>

#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "maps/prw/snapping/hypotheses/segment_loader_cache.h"
#include "maps/prw/snapping/tracker/map_location_tracker.h"
#include "maps/prw/snapping/tracker/tracker_constants.h"
#include "util/check.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_snapping_metrics::SnappingEvent;

// How far an observation may lag the tracker before it is dropped, or the tracker is reset to it.
constexpr int64_t kStaleMs = 1000;
constexpr int64_t kVeryStaleMs = 10'000;
constexpr int64_t kFarFutureMs = 60'000;
/// A tracker that has lost everything starts again from observations younger than this.
constexpr int64_t kRestartMemoryMs = 10'000;

constexpr size_t kMaxBatchSize = 5;
constexpr int64_t kLongBatchWindowMs = 250;
/// A gap is predicted in steps, unless it is so long that stepping through it is not worth the time.
constexpr int64_t kMaxPredictionStepMs = 2000;
constexpr int64_t kMaxSteppedGapMs = 60'000;

bool ReportsAvailableSignal(const Observation& observation) {
  bool available = false;
  return observation.GetGpsSignal(&available, nullptr, nullptr) && available;
}

}  // namespace

void MapLocationTracker::Update(int64_t time_ms, TransitionWeight transition_weight, SegmentLoader load_segments,
                                MapTrackingResult* result, TrafficSpeedLookup traffic_speed_at, Metrics* metrics) {
  SegmentLoaderCache cache(load_segments);
  const auto load_once = [&cache](const M2CellUnion& area) { return cache.GetSegmentsInBounds(area); };
  // The vehicle's own speed says more than that of the traffic.
  const Observation& speed = observations_.last_speed();
  const bool knows_speed = SpeedOf(speed) && speed.when_ms > time_ms - kRecentMs;
  Cycle cycle{time_ms, transition_weight, load_once,
              knows_speed ? TrafficSpeedLookup(kDefaultTrafficSpeed) : traffic_speed_at, metrics};

  std::vector<DebugToast> toasts = RepairTimeline(cycle);
  PrepareHypotheses(cycle);
  const size_t consumed = ConsumeObservations(cycle);
  if (last_update_time_ < time_ms) {
    AdvanceTo(time_ms, cycle);
    mixture_.DropInvalidHypotheses();
  }

  result->Clear();
  AreaBuilder areas;
  AddAreasOfInterestFromAllSources(areas);
  result->areas_of_interest = areas.Build();
  ExtractResult(time_ms, result);
  result->regenerated_while_on_road = cycle.regenerated && on_road_;
  result->went_off_road = on_road_ && !result->on_road;
  on_road_ = result->valid && result->on_road;

  observations_.RemoveConsumed(consumed);
  segment_transition_evaluator_.Evaluate(transition_weight, result);
  if (acausal_resolver_) RunResolver(result);
  result->debug_toasts = std::move(toasts);
}

std::vector<DebugToast> MapLocationTracker::RepairTimeline(const Cycle& cycle) {
  std::vector<DebugToast> toasts;
  if (last_update_time_ > cycle.time_ms) {
    toasts.push_back({"Road snapper being called with non-monotonic timestamps.  Resetting snapper."});
    ResetTo(cycle.time_ms);
    cycle.Count(SnappingEvent::kResetForNonMonotonicTime);
  }

  observations_.SortObservations();
  std::vector<ObservationVariant>& queue = observations_.pending();
  if (last_update_time_ != 0) {
    if (!queue.empty() && TimeOf(queue.front()) < last_update_time_ - kVeryStaleMs) {
      toasts.push_back({"Very stale/delayed sensor data - system load? Resetting snapper."});
      ResetTo(TimeOf(queue.front()));
      cycle.Count(SnappingEvent::kResetForVeryStaleData);
    }
    auto fresh = queue.begin();
    for (; fresh != queue.end() && TimeOf(*fresh) < last_update_time_ - kStaleMs; ++fresh) {
      toasts.push_back({"Discarding stale sensor data in road snapper."});
      cycle.Count(SnappingEvent::kStaleObservationDiscarded);
    }
    queue.erase(queue.begin(), fresh);
  }
  while (!queue.empty() && TimeOf(queue.back()) >= cycle.time_ms + kFarFutureMs) {
    toasts.push_back(
        {"Large " + AsObservation(queue.back()).DebugNameAndId() + " sensor timestamp inconsistency in road snapper."});
    queue.pop_back();
  }
  return toasts;
}

void MapLocationTracker::ResetTo(int64_t time_ms) {
  ClearObservedState();
  last_update_time_ = time_ms;
  last_in_tunnel_time_ = std::min(last_in_tunnel_time_, time_ms);
}

void MapLocationTracker::PrepareHypotheses(Cycle& cycle) {
  const std::vector<ObservationVariant>& queue = observations_.pending();
  mixture_.UnmarkHypothesesAsRecentFailsafes();
  if (queue.empty() && mixture_.empty()) observations_.RequeueRememberedAfter(cycle.time_ms - kRestartMemoryMs);

  if (!DontGoOffRoadBecauseInTunnel(cycle.time_ms)) {
    AreaBuilder unexplained;
    AddAreasOfInterestFromOffSegmentHypotheses(unexplained);
    if (!unexplained.empty()) GenerateOnSegmentHypothesesInRegion(unexplained.Build(), /*failsafe=*/false, cycle);
  }

  if (mixture_.empty()) {
    last_update_time_ = queue.empty() ? cycle.time_ms : std::min(cycle.time_ms, TimeOf(queue.front()));
  }
  observations_.FixQueuedGpsSignalObservations(cycle.time_ms, tuneables_.lack_of_gps_evidence_timeout_ms,
                                               mixture_.empty(), !options_.suppress_gps_signal_inference);
  GenerateOffSegmentHypothesis(queue, /*failsafe=*/false);
}

size_t MapLocationTracker::ConsumeObservations(Cycle& cycle) {
  const Observations queue = observations_.pending();
  size_t next = 0;
  while (next < queue.size() && TimeOf(queue[next]) <= cycle.time_ms) {
    const BatchLimits batch = GetBatchLimits(cycle.time_ms, next);
    if (batch.time > last_update_time_) AdvanceTo(batch.time, cycle);
    ApplyBatch(queue.subspan(next, batch.end - next), cycle);
    next = batch.end;
  }
  return next;
}

MapLocationTracker::BatchLimits MapLocationTracker::GetBatchLimits(int64_t time_ms, size_t start) const {
  const Observations queue = observations_.pending();
  const int64_t first = TimeOf(queue[start]);
  const int64_t window =
      options_.use_long_batch_window ? kLongBatchWindowMs : std::max(tuneables_.max_hypothesis_lag_ms, 0);
  const int64_t limit = first > last_update_time_ + kMaxSteppedGapMs
                            ? first
                            : std::min({first + window, last_update_time_ + kMaxPredictionStepMs, time_ms});
  size_t end = start;
  while (end < std::min(queue.size(), start + kMaxBatchSize) && TimeOf(queue[end]) <= limit) ++end;
  return {end > start ? TimeOf(queue[end - 1]) : limit, end};
}

void MapLocationTracker::ApplyBatch(Observations batch, Cycle& cycle) {
  const auto last_location = LocationOf(observations_.last_location());
  const bool is_accurate = last_location && last_location->sd < kPoorAccuracyMeters;
  bool useful = false;
  for (const ObservationVariant& variant : batch) {
    const Observation& observation = AsObservation(variant);
    useful |= IsUsefulLocation(observation);
    if (is_accurate && ReportsAvailableSignal(observation)) last_good_gps_signal_time_ = observation.when_ms;
  }
  GenerateOffSegmentHypothesis(batch, useful);
  if (mixture_.on_road().empty()) GenerateHypothesesOnSegmentsFromObservations(batch, useful, cycle);

  UpdateWithEvidence(batch, cycle);
  mixture_.DropInvalidHypotheses();
  mixture_.MergeSimilarHypotheses();
  mixture_.DropInvalidHypotheses();
  mixture_.SortAndDiscardUnlikelyHypotheses();
  mixture_.MaybeAddFailsafeCrossTrackHypotheses();
}

void MapLocationTracker::AdvanceTo(int64_t time_ms, const Cycle& cycle) {
  UpdateToTime(time_ms, cycle.traffic_speed_at);
  mixture_.CloneHypothesesToParallelPieces(cycle.transition_weight);
  mixture_.DropInvalidHypotheses();
  mixture_.MergeSimilarHypotheses();
}

void MapLocationTracker::UpdateToTime(int64_t time_ms, TrafficSpeedLookup traffic_speed_at) {
  VORBEL_CHECK(last_update_time_ <= time_ms);
  const int64_t start = std::exchange(last_update_time_, time_ms);
  const int64_t last_evidence = std::max(observations_.last_speed().when_ms, observations_.last_location().when_ms);
  const int64_t evidence_ends = std::clamp(last_evidence + tuneables_.lack_of_gps_evidence_timeout_ms, start, time_ms);
  const bool recently_constrained =
      time_ms < std::max(last_lane_boundary_time_, last_good_gps_signal_time_) + kRecentMs;

  const auto move_on_road = [&](bool has_evidence, double seconds) {
    const HypothesisMixture::OnRoad on_road = mixture_.on_road();
    if (on_road.empty()) return;
    on_road.front()->LocalTransitionAll(on_road, has_evidence, seconds, tuneables_.on_segment_acceleration_variance,
                                        tuneables_.on_segment_speed_variance, traffic_speed_at, recently_constrained);
  };
  if (const double seconds = ToSeconds(evidence_ends - start); seconds > 0) {
    move_on_road(/*has_evidence=*/true, seconds);
    if (!mixture_.off_road().empty()) {
      OffSegmentHypothesis::LocalTransitionAll(mixture_.off_road(), seconds,
                                               tuneables_.off_segment_acceleration_variance);
    }
  }
  if (const double seconds = ToSeconds(time_ms - evidence_ends); seconds > 0) {
    mixture_.SplitHypothesesForFloating();
    move_on_road(/*has_evidence=*/false, seconds);
    const OffSegmentTransitionModel model(seconds, tuneables_.off_segment_acceleration_variance);
    for (auto* hypothesis : mixture_.off_road()) {
      hypothesis->LocalTransition(model);
      hypothesis->ScaleForLackOfEvidence(seconds);
    }
  }
}

void MapLocationTracker::RunResolver(MapTrackingResult* result) {
  AcausalResolver& resolver = *acausal_resolver_;
  const bool should_run = motion_established_ && acausal_enabled_;
  if (should_run && !resolver.IsStarted()) resolver.Start();
  if (!should_run && resolver.IsStarted()) resolver.Stop();
  if (result->valid) {
    result->acausal_sums = resolver.GetResults();
    result->map_versus_sensor_inconsistencies = resolver.GetAndClearMapVersusSensorInconsistencies();
  }
  std::tie(result->pressure_bias, result->pressure_bias_standard_deviation) = resolver.GetPressureBiasAndSd();
}

}  // namespace maps_prw_snapping
