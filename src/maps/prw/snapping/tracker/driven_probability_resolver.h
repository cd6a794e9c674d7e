#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/inlined_vector.h>
#include <absl/random/random.h>

#include "maps/prw/snapping/records/acausal_resolver.h"

namespace maps_prw_snapping {

class Fuzzer;

/// Judges which roads were driven by tracing the living hypotheses back through the roads they came from. The roads
/// that prove driven also calibrate the barometer against the map's altitudes.
class DrivenProbabilityResolver final : public AcausalResolver {
 public:
  using SegmentPredicate = std::function<bool(const MapSegmentRef&)>;

  /// Disagreements about altitude are reported at random, the large ones more often, or with `threshold_sampling`
  /// exactly when they are large.
  DrivenProbabilityResolver(const Fuzzer& fuzzer, bool threshold_sampling, SegmentPredicate is_on_selected_route);

  void Start() override;
  bool IsStarted() const override { return started_; }
  void Flush() override;
  void DidFailsafe() override;
  void Stop() override;
  void DidClone(const MapSegmentRef& origin, const LocationHypothesis& hypothesis) override;
  void DidMerge(const LocationHypothesis& first, const LocationHypothesis& second) override;
  void HypothesesAtTime(int64_t time_ms, std::span<const LocationHypothesis* const> hypotheses,
                        const MapSegmentRef& modal_segment) override;
  std::shared_ptr<const Sums> GetResults() override;
  std::vector<MapVersusSensorInconsistency> GetAndClearMapVersusSensorInconsistencies() override;
  void DidReroute() override;
  void DidObservePressureBias(const MapSegmentRef& segment, float bias, float bias_sd, float distance_along,
                              float map_altitude) override;
  std::pair<double, double> GetPressureBiasAndSd() const override;
  void WokeFromSleep(int64_t slept_ms, int64_t now_ms) override;
  /// Forgets the roads, the sums and the pressure-bias estimate, as starting does, but stays started or stopped. How
  /// much road the barometer was calibrated on, when calibration is held off and the time off the route survive it.
  void Reset();
  /// Notes the length of a road and whether it starts in a tunnel, for when it is judged; only while started.
  void RegisterSegment(const MapSegmentRef& segment) {
    if (started_) Register(segment);
  }

 private:
  static constexpr int kNoSegment = 0;

  /// A road that has held probability and has not been judged yet.
  struct TouchedSegment {
    uint64_t serial = 0;  ///< The order of first touch; ids differ between runs.
    absl::InlinedVector<int, 4> predecessors;
    float length_meters = std::numeric_limits<float>::quiet_NaN();
    bool in_tunnel = false;
    int64_t reroute_time_ms = 0;
    int64_t last_on_route_time_ms = 0;
    float weighted_seconds = 0;
    float modal_seconds = 0;
    float outflow_probability = 0;

    // The most precise pressure bias observed here; a deviation of 0 means none.
    float pressure_bias = 0;
    float pressure_bias_sd = 0;
    MapSegment::ExportId export_id;
    float map_altitude = 0;

    // Marks of the current sweep.
    float path_weight = 0;
    size_t descendant_count = 0;  ///< How many occupied roads lead back here.
    bool visited = false;
    bool still_active = false;  ///< It or a road before it is occupied.
    bool resolved = false;      ///< Nothing that happens later can change its verdict.
  };

  /// Creates the entry if need be, which invalidates references to the others.
  TouchedSegment& Touch(int id);
  TouchedSegment* Find(int id);
  TouchedSegment& Register(const MapSegmentRef& segment);
  void RecordFlow(const MapSegmentRef& from, const MapSegmentRef& to, double probability);
  void SetModalSegment(const MapSegmentRef& segment);
  void ClearVisitedMarks();
  int64_t RecursivelyFindMostRecentOnRouteTimeMs(int id, int64_t latest);

  void SweepOutResolvedSegments();
  void MarkSegments();
  void RecursivelyMarkPredecessors(int id, double weight);
  bool RecursivelyMarkResolvedPredecessors(int id, bool resolved);
  /// Adds the road to the sums, and returns whether its verdict is final.
  bool Judge(const TouchedSegment& segment);

  void LearnPressureBias(const TouchedSegment& segment);
  void GrowBiasUncertainty(double seconds);

  const double barometric_altitude_sd_growth_per_sec_;
  const bool threshold_sampling_;
  const SegmentPredicate is_on_selected_route_;
  bool started_ = false;

  std::vector<std::pair<int, double>> current_weights_;  ///< The occupied roads and the probability on each.
  absl::flat_hash_map<int, TouchedSegment> touched_;
  uint64_t next_serial_ = 0;
  int64_t last_time_ms_ = 0;
  int modal_segment_id_ = kNoSegment;

  int64_t latest_on_path_on_route_time_ms_ = 0;
  int64_t off_route_start_ms_ = 0;
  bool on_route_seen_ = false;

  Sums sums_;
  int64_t results_time_ms_ = 0;
  bool results_ready_ = false;

  double bias_weighted_sum_ = 0;  ///< Of bias / sd².
  double bias_precision_ = 0;     ///< The sum of 1 / sd².
  double bias_length_meters_ = 0;
  int64_t bias_suppressed_until_ms_ = 0;
  bool failsafe_pending_ = false;
  std::vector<MapVersusSensorInconsistency> inconsistencies_;
  absl::InsecureBitGen random_;
};

}  // namespace maps_prw_snapping
