#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "util/geometry/point.h"

namespace logs_prw {
class SnappingTraceEvent;
class SnappingTraceEvent_ObservationExtras;
}  // namespace logs_prw

namespace maps_prw_snapping {

class AcausalResolver;
class LocationHypothesis;
class OffSegmentHypothesis;
class OnSegmentHypothesis;
struct MapLocationTrackerOptions;
struct ObservationSideInformation;
template <int N, int M>
struct KalmanUpdateData;

/// One piece of sensor evidence. It knows whether it applies to a hypothesis, how plausible the hypothesis is in its
/// light, and how to update it. The defaults are those of an observation that says nothing.
class Observation {
 public:
  using Point = geometry3d::Point2<int>;
  using Side = ObservationSideInformation;
  using Options = MapLocationTrackerOptions;
  using TraceEvent = logs_prw::SnappingTraceEvent;
  using TraceExtras = logs_prw::SnappingTraceEvent_ObservationExtras;

  static constexpr int32_t kNoId = -1;

  virtual ~Observation() = default;

  // What the observation reports. Each returns whether it does, and writes those outputs that are not null.

  virtual bool GetLocation(Point* /*point*/, double* /*sd*/) const { return false; }
  virtual bool GetSpeed(double* /*speed*/, double* /*sd*/) const { return false; }
  virtual bool GetBearing(double* /*bearing*/, double* /*sd*/) const { return false; }
  virtual bool GetGpsSignal(bool* /*available*/, int* /*sats*/, float* /*snr*/) const { return false; }
  virtual bool IsLaneBoundaryObservation() const { return false; }
  virtual bool GetDeadReckoned() const { return false; }
  virtual double GetOutlierProbability(const Options&) const { return 1e-7; }

  /// Tells a signal observation the state before it, unless it knows already. Returns whether it took the news.
  virtual bool UpdateWithPriorSignalObservation(bool /*available*/, int /*sats*/, float /*snr*/) { return false; }

  // Judging a hypothesis.

  virtual bool CanApplyToHypothesis(const LocationHypothesis&, const Side&, const Options&) const { return true; }
  virtual bool IsHypothesisReasonable(const LocationHypothesis&, const Options&) const { return true; }
  /// From 0 to 1: how well the hypothesis's road explains the observation.
  virtual double GetOnRoadLikelihood(const OnSegmentHypothesis&, const Options&) const { return 1; }
  /// How well the observation fits the hypothesis's own prediction; compared with the outlier probability.
  virtual double CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis&, const Side&,
                                                              const Options&) const {
    return 1;
  }
  virtual double CalculateModifiedScaleForOffSegmentHypothesis(const OffSegmentHypothesis&, const Side&,
                                                               const Options&) const {
    return 1;
  }

  // Updating it.

  virtual void ApplyToOnSegmentHypothesis(OnSegmentHypothesis*, const Side&, const Options&) const {}
  virtual void ApplyToOffSegmentHypothesis(OffSegmentHypothesis*, const Side&, const Options&) const {}
  virtual void ApplyToAcausalResolver(AcausalResolver*, const Side&, const OnSegmentHypothesis&) const {}

  // Traces and debugging.

  /// The rounded values of the trace's combined record.
  virtual void FillSnaptraceObservationExtras(TraceExtras&) const {}
  /// The exact values, as the event's details.
  virtual void SetSnaptraceEventDetails(TraceEvent&) const {}
  virtual std::string DebugName() const = 0;
  std::string DebugNameAndId() const { return id == kNoId ? DebugName() : DebugName() + std::to_string(id); }
  virtual std::string ToString() const = 0;
  /// Drawing commands are compiled out.
  std::string PlotwispString(const std::optional<Point>&, const std::optional<double>&) const { return {}; }

  int64_t when_ms;
  int32_t id = kNoId;

 protected:
  explicit Observation(int64_t when_ms) : when_ms(when_ms) {}
  Observation(const Observation&) = default;
  Observation& operator=(const Observation&) = default;

  /// Writes `value` through `out` unless that is null. Always true, so that an accessor can return a chain of them.
  template <typename Out, typename Value>
  static bool Report(Out* out, const Value& value) {
    if (out != nullptr) *out = value;
    return true;
  }
  /// For traces: halves round away from zero, and NaN is 0.
  static int32_t Rounded(double value);
};

/// An observation that moves no hypothesis, and only multiplies its weight by the modified scale.
class ReweightingObservation : public Observation {
 public:
  void ApplyToOnSegmentHypothesis(OnSegmentHypothesis* hypothesis, const Side& side,
                                  const Options& options) const final;
  void ApplyToOffSegmentHypothesis(OffSegmentHypothesis* hypothesis, const Side& side,
                                   const Options& options) const final;

 protected:
  using Observation::Observation;
};

}  // namespace maps_prw_snapping
