#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "maps/prw/snapping/observations/height_observations.h"
#include "maps/prw/snapping/observations/lane_boundary_observation.h"
#include "maps/prw/snapping/observations/motion_observations.h"
#include "maps/prw/snapping/observations/observation.h"
#include "maps/prw/snapping/observations/position_observation.h"
#include "maps/prw/snapping/observations/signal_observations.h"

namespace maps_prw_snapping {

/// A time without evidence.
class NullObservation final : public Observation {
 public:
  explicit NullObservation(int64_t when_ms = 0) : Observation(when_ms) {}

  std::string DebugName() const override { return "NO"; }
  std::string ToString() const override { return "NullObservation[when_ms=" + std::to_string(when_ms) + "]"; }
};

/// Evidence whose behaviour is given by its maker. Each function that the tracker reaches must be set.
class TestObservation final : public Observation {
 public:
  struct Functions {
    std::function<bool(const LocationHypothesis&, const Side&, const Options&)> can_apply;
    std::function<void(OnSegmentHypothesis*, const Side&, const Options&)> apply_on_road;
    std::function<void(OffSegmentHypothesis*, const Side&, const Options&)> apply_off_road;
    std::function<double(const OnSegmentHypothesis&, const Side&, const Options&)> modified_scale_on_road;
    std::function<double(const OffSegmentHypothesis&, const Side&, const Options&)> modified_scale_off_road;
    std::function<void(TraceExtras&)> fill_trace_extras;
  };

  TestObservation(int64_t when_ms, std::shared_ptr<const Functions> functions)
      : Observation(when_ms), functions_(std::move(functions)) {}

  bool CanApplyToHypothesis(const LocationHypothesis& hypothesis, const Side& side,
                            const Options& options) const override {
    return functions_->can_apply(hypothesis, side, options);
  }
  void ApplyToOnSegmentHypothesis(OnSegmentHypothesis* hypothesis, const Side& side,
                                  const Options& options) const override {
    functions_->apply_on_road(hypothesis, side, options);
  }
  void ApplyToOffSegmentHypothesis(OffSegmentHypothesis* hypothesis, const Side& side,
                                   const Options& options) const override {
    functions_->apply_off_road(hypothesis, side, options);
  }
  double CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis& hypothesis, const Side& side,
                                                      const Options& options) const override {
    return functions_->modified_scale_on_road(hypothesis, side, options);
  }
  double CalculateModifiedScaleForOffSegmentHypothesis(const OffSegmentHypothesis& hypothesis, const Side& side,
                                                       const Options& options) const override {
    return functions_->modified_scale_off_road(hypothesis, side, options);
  }
  void FillSnaptraceObservationExtras(TraceExtras& extras) const override { functions_->fill_trace_extras(extras); }
  std::string DebugName() const override { return "TO"; }
  std::string ToString() const override { return "TestObservation"; }

 private:
  std::shared_ptr<const Functions> functions_;
};

/// Any observation, by value. The order of the kinds is fixed.
using ObservationVariant =
    std::variant<NullObservation, TestObservation, GaussianHeadingObservation, GaussianRateOfTurnObservation,
                 GaussianPositionObservation, GaussianSpeedObservation, GaussianSpeedAndBearingObservation,
                 GpsSignalAvailabilityObservation, GpsSignalQualityObservation, LaneBoundaryObservation,
                 AtmosphericPressureObservation, AltitudeObservation, LevelObservation>;

const Observation& AsObservation(const ObservationVariant& variant);
Observation& AsMutableObservation(ObservationVariant& variant);

}  // namespace maps_prw_snapping
