#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <absl/functional/function_ref.h>

#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/snapping/hypotheses/fuzzer.h"
#include "maps/prw/snapping/metrics.h"
#include "maps/prw/snapping/records/acausal_resolver.h"
#include "maps/prw/snapping/records/side_information.h"
#include "maps/prw/snapping/records/tracker_options.h"
#include "maps/prw/snapping/records/tracking_result.h"
#include "maps/prw/snapping/tracker/hypothesis_mixture.h"
#include "maps/prw/snapping/tracker/observation_queue.h"
#include "maps/prw/snapping/tracker/segment_transition_evaluator.h"
#include "maps/prw/snapping/tracker/tracker_tuneables.h"

namespace maps_prw_snapping {

class StateForReplay;

/// Finds the most likely road position from a stream of observations, by weighing many hypotheses at once. Queue
/// observations, then call `Update` for each time that needs an answer. All calls belong on one serial queue.
class MapLocationTracker {
 public:
  using Point = MapSegment::Point;
  using M2CellUnion = maps_prw_geometry::M2CellUnion;
  using SegmentLoader = absl::FunctionRef<std::vector<MapSegmentRef>(const M2CellUnion&)>;
  /// Answers null where there are no marks.
  using RoadMarksLookup = std::function<LocalRoadMarks*(Point)>;

  /// A `TrafficSpeedLookup` that knows no traffic.
  static constexpr auto kDefaultTrafficSpeed = [](const SegmentPosition&) { return std::optional<TrafficSpeed>(); };

  /// The resolver and the lookup may be null.
  MapLocationTracker(std::unique_ptr<AcausalResolver> resolver, RoadMarksLookup road_marks_lookup, const Fuzzer& fuzzer,
                     MapLocationTrackerOptions options);
  MapLocationTracker(std::unique_ptr<AcausalResolver> resolver, const Fuzzer& fuzzer, MapLocationTrackerOptions options)
      : MapLocationTracker(std::move(resolver), nullptr, fuzzer, std::move(options)) {}
  MapLocationTracker(std::unique_ptr<AcausalResolver> resolver, MapLocationTrackerOptions options)
      : MapLocationTracker(std::move(resolver), Fuzzer(), std::move(options)) {}

  /// Observations may come in any order of time.
  void AddObservationVariant(const ObservationVariant& observation);

  /// Where the map is needed before the next update; empty while the tracker follows a road.
  M2CellUnion GetPreUpdateAreasOfInterest() const;

  /// Advances to `time_ms`, applies the observations that are due and overwrites `result`. Inconsistent times are
  /// repaired and reported as toasts. `transition_weight` is also asked about a null `from`, for a fresh start.
  void Update(int64_t time_ms, TransitionWeight transition_weight, SegmentLoader load_segments,
              MapTrackingResult* result, TrafficSpeedLookup traffic_speed_at = kDefaultTrafficSpeed,
              Metrics* metrics = nullptr);

  /// Skips the time that the device slept, so that it is not taken for a drive without evidence.
  void WokeFromSleep(int64_t slept_ms, int64_t now_ms);
  /// Forgets all hypotheses.
  void ClearObservedState();
  /// No hypothesis counts as a fresh last resort any more; each update starts so.
  void UnmarkHypothesesAsRecentFailsafes() { mixture_.UnmarkHypothesesAsRecentFailsafes(); }

  // Hooks where a debugging build may dump the hypotheses or the likelihood of each; this one records nothing.
  void LogHypotheses(std::string_view /*label*/) const {}
  void LogHypothesesWithPlotwispOutput(std::string_view /*label*/, std::string_view /*plotwisp_label*/) const {}
  void AppendLikelihoodDebug(std::string_view /*label*/, std::map<int, std::string>* /*debug*/) const {}

  /// The most probable hypotheses, or with `all` every one.
  StateForReplay GetStateForReplay(bool all) const;
  /// Replaces the hypotheses by the stored ones, each placed on the one of `segments` that fits it best.
  void RestoreState(int64_t time_ms, const StateForReplay& state, std::span<const MapSegmentRef> segments);

  /// Moves each hypothesis to where `remap` puts it; one without a counterpart stays.
  void RemapHypotheses(SegmentRemap remap);
  /// Moves each hypothesis to the new segment of the same geometry; one without a counterpart ends.
  void MigrateStateToNewSegments(std::span<const MapSegmentRef> segments);
  /// Whether an on-road hypothesis lies on a segment that `predicate` accepts. Each segment is asked about once.
  bool HypothesisOnSegment(absl::FunctionRef<bool(const MapSegmentRef&)> predicate) const;

  /// The resolver runs while it is enabled and the vehicle has been seen to move.
  void EnableAcausalResolver(bool enabled) { acausal_enabled_ = enabled; }
  /// May be null.
  AcausalResolver* acausal_resolver() const { return acausal_resolver_.get(); }

  const MapLocationTrackerOptions& options() const { return options_; }
  const TrackerTuneables& tuneables() const { return tuneables_; }
  const HypothesisMixture& mixture() const { return mixture_; }
  /// 0 before the first update.
  int64_t last_update_time() const { return last_update_time_; }
  /// Of the previous result, if it had one.
  std::optional<Point> last_result_position() const;

 private:
  using Observations = std::span<const ObservationVariant>;
  using AreaBuilder = maps_prw_geometry::M2CellUnionBuilder;

  /// What the steps of one update share.
  struct Cycle {
    void Count(maps_prw_snapping_metrics::SnappingEvent event) const {
      if (metrics != nullptr) metrics->Count(event);
    }

    int64_t time_ms;
    TransitionWeight transition_weight;
    SegmentLoader load_segments;
    TrafficSpeedLookup traffic_speed_at;
    Metrics* metrics;
    bool regenerated = false;  ///< Hypotheses had to be made afresh, away from the existing ones.
  };

  /// The previous answer, whose neighbourhood the next one prefers.
  struct ResultSummary {
    int64_t time = 0;
    std::optional<Estimate<Point>> position;
    std::optional<Estimate<double>> speed;
    std::optional<Estimate<double>> bearing;
    std::optional<double> segment_bearing;
  };

  struct BatchLimits {
    int64_t time;
    size_t end;
  };

  // The update cycle: update_cycle.cc.
  std::vector<DebugToast> RepairTimeline(const Cycle& cycle);
  void ResetTo(int64_t time_ms);
  void PrepareHypotheses(Cycle& cycle);
  /// Returns how many of the queued observations were due.
  size_t ConsumeObservations(Cycle& cycle);
  BatchLimits GetBatchLimits(int64_t time_ms, size_t start) const;
  void ApplyBatch(Observations batch, Cycle& cycle);
  void AdvanceTo(int64_t time_ms, const Cycle& cycle);
  void UpdateToTime(int64_t time_ms, TrafficSpeedLookup traffic_speed_at);
  void RunResolver(MapTrackingResult* result);

  // Making hypotheses: hypothesis_generation.cc. `failsafe` marks the new ones as a last resort.
  void AddAreasOfInterestFromObservations(Observations observations, AreaBuilder& areas) const;
  void AddAreasOfInterestFromOffSegmentHypotheses(AreaBuilder& areas) const;
  void AddAreasOfInterestFromAllSources(AreaBuilder& areas) const;
  void AddAreaAround(Point point, AreaBuilder& areas) const;
  M2CellUnion AreaAround(Point point) const;
  bool IsUsefulLocation(const Observation& observation) const;
  std::vector<MapSegmentRef> GetNearbyReachableSegments() const;
  bool GenerateHypothesesOnSegmentsNearLocation(std::span<const MapSegmentRef> segments,
                                                const Estimate<Point>& location, bool failsafe, const Cycle& cycle);
  bool GenerateHypothesesOnSegments(std::span<const MapSegmentRef> segments, bool failsafe, const Cycle& cycle);
  void GenerateOnSegmentHypothesesInRegion(const M2CellUnion& region, bool failsafe, Cycle& cycle);
  void GenerateHypothesesOnSegmentsFromObservations(Observations observations, bool failsafe, Cycle& cycle);
  void GenerateHypothesesOnSegmentsFromLocationObservation(const Observation& observation, Cycle& cycle);
  void GenerateHypothesesOnSegmentsFromBearingObservation(const Observation& observation, Cycle& cycle);
  /// Starts the off-road population if it is in use and empty.
  void GenerateOffSegmentHypothesis(Observations observations, bool failsafe);

  // Applying observations: evidence.cc.
  void UpdateWithEvidence(Observations batch, Cycle& cycle);
  ObservationSideInformation GatherSideInformation(Observations batch, int64_t time_ms) const;
  bool IsSpeedWithoutContext(const ObservationVariant& observation) const;
  /// Each tells whether its population takes the observation, and answers an outlier with new hypotheses.
  bool AdmitOnRoad(const ObservationVariant& variant, const ObservationSideInformation& side, bool in_tunnel,
                   Cycle& cycle);
  bool AdmitOffRoad(const Observation& observation, const ObservationSideInformation& side);
  bool UsesOffSegmentHypotheses() const {
    return options_.use_off_segment_hypotheses && !off_segment_hypotheses_disabled_;
  }

  // The answer: result_extraction.cc.
  void ExtractResult(int64_t time_ms, MapTrackingResult* result);
  void GetOnSegmentMode(MapTrackingResult* result);
  /// From 0.04 to 1: how well a candidate follows on from the previous answer.
  double ContinuityWithLastResult(const MapTrackingResult& candidate) const;
  NonMapMatchedResult GetOffSegmentMode() const;
  bool DecideOnRoad(int64_t time_ms, const MapTrackingResult& result);
  double ComputeOnRoadLikelihood(int64_t time_ms) const;
  bool DontGoOffRoadBecauseInTunnel(int64_t time_ms);
  void CleanupOnroadResult(MapTrackingResult* result);
  void CleanupOffroadResult(MapTrackingResult* result, const NonMapMatchedResult& mode);
  void SummariseResult(bool on_road, MapTrackingResult* result);
  /// Unknown unless it was observed just before `time_ms`.
  maps_prw_geometry::IndoorLevelReference LevelAt(int64_t time_ms) const;

  const TrackerTuneables tuneables_;
  MapLocationTrackerOptions options_;
  std::unique_ptr<AcausalResolver> acausal_resolver_;
  RoadMarksLookup road_marks_lookup_;

  HypothesisMixture mixture_;
  ObservationQueue observations_;
  SegmentTransitionEvaluator segment_transition_evaluator_;

  // Times in ms, 0 for never.
  int64_t last_update_time_ = 0;
  int64_t last_on_road_likely_time_ = 0;
  int64_t last_in_tunnel_time_ = 0;
  int64_t last_good_gps_signal_time_ = 0;
  int64_t last_lane_boundary_time_ = 0;

  LevelObservation last_level_{0, {}, 0};
  NonMapMatchedResult last_off_segment_mode_;
  ResultSummary last_result_;
  std::optional<Point> first_on_road_position_;

  bool on_road_ = false;
  bool off_segment_hypotheses_disabled_;  ///< Set by the first dead-reckoned position.
  bool on_road_bearing_trusted_ = false;
  bool off_road_bearing_trusted_ = false;
  bool motion_established_ = false;
  bool acausal_enabled_ = false;
};

}  // namespace maps_prw_snapping
