#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "maps/prw/snapping/segments/map_segment_ref.h"
#include "maps/prw/snapping/segments/map_versus_sensor_inconsistency.h"

namespace maps_prw_snapping {

class LocationHypothesis;

/// How the time divides between segments that proved driven, driven by a minority, not driven or undecided.
struct AcausalSums {
  // Seconds weighted by probability.
  double on_path_seconds = 0;
  double alternate_path_seconds = 0;
  double off_path_seconds = 0;
  double unresolved_seconds = 0;
  // Seconds as the reported segment.
  double on_path_modal_seconds = 0;
  double alternate_path_modal_seconds = 0;
  double off_path_modal_seconds = 0;
  double no_modal_segment_seconds = 0;
  double unresolved_modal_seconds = 0;

  int64_t max_off_path_reroute_time_ms = 0;
  int32_t on_path_reroutes = 0;
  int32_t alternate_path_reroutes = 0;
  int32_t off_path_reroutes = 0;
  int32_t reroutes_without_modal_segment = 0;
  int32_t unresolved_reroutes = 0;
  std::vector<int64_t> reroute_times_since_on_route_ms;
  std::vector<int64_t> off_route_durations_ms;
};

/// Watches probability move between segments so as to judge, after the fact, which ones were really driven.
class AcausalResolver {
 public:
  using Sums = AcausalSums;

  using MapVersusSensorInconsistency = maps_prw_snapping::MapVersusSensorInconsistency;

  virtual ~AcausalResolver() = default;

  virtual void Start() = 0;
  virtual bool IsStarted() const = 0;
  virtual void Flush() = 0;
  virtual void DidFailsafe() = 0;
  virtual void Stop() = 0;

  /// `hypothesis` now lives on a segment reached from `origin`: by a clone, a migration or a split.
  virtual void DidClone(const MapSegmentRef& origin, const LocationHypothesis& hypothesis) = 0;
  virtual void DidMerge(const LocationHypothesis& first, const LocationHypothesis& second) = 0;
  /// `modal_segment` is null when the answer is off the road.
  virtual void HypothesesAtTime(int64_t time_ms, std::span<const LocationHypothesis* const> hypotheses,
                                const MapSegmentRef& modal_segment) = 0;

  /// Null when there is nothing new.
  virtual std::shared_ptr<const Sums> GetResults() = 0;
  virtual std::vector<MapVersusSensorInconsistency> GetAndClearMapVersusSensorInconsistencies() = 0;
  virtual void DidReroute() = 0;

  /// `bias` is the map altitude less the barometric one, in metres.
  virtual void DidObservePressureBias(const MapSegmentRef& segment, float bias, float bias_sd, float distance_along,
                                      float map_altitude) = 0;
  /// A deviation of 0 means that there is no estimate.
  virtual std::pair<double, double> GetPressureBiasAndSd() const = 0;
  virtual void WokeFromSleep(int64_t slept_ms, int64_t now_ms) = 0;
};

}  // namespace maps_prw_snapping
