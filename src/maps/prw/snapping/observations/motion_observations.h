#pragma once

#include "maps/prw/snapping/observations/observation.h"

// Speeds are in m/s and bearings in degrees clockwise from north.
namespace maps_prw_snapping {

/// The direction of travel.
class GaussianHeadingObservation final : public Observation {
 public:
  GaussianHeadingObservation(int64_t when_ms, double bearing, double sd)
      : Observation(when_ms), bearing(bearing), sd(sd) {}

  /// Deviations from this heading to the road's bearing, positive clockwise.
  double GetMahalanobisDistanceTo(const OnSegmentHypothesis& hypothesis, double extra_sd, const Options& options) const;

  bool GetBearing(double* value, double* deviation) const override {
    return Report(value, bearing) && Report(deviation, sd);
  }
  double GetOnRoadLikelihood(const OnSegmentHypothesis&, const Options&) const override;
  bool CanApplyToHypothesis(const LocationHypothesis&, const Side&, const Options&) const override;
  double CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis&, const Side&,
                                                      const Options&) const override;
  double CalculateModifiedScaleForOffSegmentHypothesis(const OffSegmentHypothesis&, const Side&,
                                                       const Options&) const override;
  void ApplyToOnSegmentHypothesis(OnSegmentHypothesis*, const Side&, const Options&) const override;
  void ApplyToOffSegmentHypothesis(OffSegmentHypothesis*, const Side&, const Options&) const override;
  void FillSnaptraceObservationExtras(TraceExtras&) const override;
  void SetSnaptraceEventDetails(TraceEvent&) const override;
  std::string DebugName() const override { return "HO"; }
  std::string ToString() const override;

  double bearing;
  double sd;

 private:
  /// Measures the velocity across the heading as zero.
  KalmanUpdateData<4, 1> GetKalmanParameters(const OffSegmentHypothesis& hypothesis) const;
};

/// How fast the vehicle turns, in degrees per second, positive to the left.
class GaussianRateOfTurnObservation final : public ReweightingObservation {
 public:
  GaussianRateOfTurnObservation(int64_t when_ms, double rate, double sd)
      : ReweightingObservation(when_ms), rate(rate), sd(sd) {}

  bool CanApplyToHypothesis(const LocationHypothesis&, const Side&, const Options&) const override;
  double CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis&, const Side&,
                                                      const Options&) const override;
  void FillSnaptraceObservationExtras(TraceExtras&) const override;
  void SetSnaptraceEventDetails(TraceEvent&) const override;
  std::string DebugName() const override { return "ROTO"; }
  std::string ToString() const override;

  double rate;
  double sd;
};

/// A speed without a direction.
class GaussianSpeedObservation final : public Observation {
 public:
  GaussianSpeedObservation(int64_t when_ms, double speed, double sd) : Observation(when_ms), speed(speed), sd(sd) {}

  bool GetSpeed(double* value, double* deviation) const override {
    return Report(value, speed) && Report(deviation, sd);
  }
  double CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis&, const Side&,
                                                      const Options&) const override;
  double CalculateModifiedScaleForOffSegmentHypothesis(const OffSegmentHypothesis&, const Side&,
                                                       const Options&) const override;
  void ApplyToOnSegmentHypothesis(OnSegmentHypothesis*, const Side&, const Options&) const override;
  void ApplyToOffSegmentHypothesis(OffSegmentHypothesis*, const Side&, const Options&) const override;
  void FillSnaptraceObservationExtras(TraceExtras&) const override;
  void SetSnaptraceEventDetails(TraceEvent&) const override;
  std::string DebugName() const override { return "SO"; }
  std::string ToString() const override;

  double speed;
  double sd;

 private:
  /// Measures the velocity along the hypothesis's own direction.
  KalmanUpdateData<4, 1> GetEkfParameters(const OffSegmentHypothesis& hypothesis, const Side& side) const;
};

/// A velocity.
class GaussianSpeedAndBearingObservation final : public Observation {
 public:
  GaussianSpeedAndBearingObservation(int64_t when_ms, float speed, float bearing, float speed_sd, float bearing_sd)
      : Observation(when_ms), speed(speed), bearing(bearing), speed_sd(speed_sd), bearing_sd(bearing_sd) {}

  bool GetSpeed(double* value, double* deviation) const override {
    return Report(value, speed) && Report(deviation, speed_sd);
  }
  /// A poor bearing is not reported, though it is still applied.
  bool GetBearing(double* value, double* deviation) const override {
    return HasUsableBearing() && Report(value, bearing) && Report(deviation, bearing_sd);
  }
  double CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis&, const Side&,
                                                      const Options&) const override;
  double CalculateModifiedScaleForOffSegmentHypothesis(const OffSegmentHypothesis&, const Side&,
                                                       const Options&) const override;
  void ApplyToOnSegmentHypothesis(OnSegmentHypothesis*, const Side&, const Options&) const override;
  void ApplyToOffSegmentHypothesis(OffSegmentHypothesis*, const Side&, const Options&) const override;
  void FillSnaptraceObservationExtras(TraceExtras&) const override;
  void SetSnaptraceEventDetails(TraceEvent&) const override;
  std::string DebugName() const override { return "SABO"; }
  std::string ToString() const override;

  float speed;
  float bearing;
  float speed_sd;
  float bearing_sd;

 private:
  bool HasUsableBearing() const;
  KalmanUpdateData<4, 2> GetKalmanParameters() const;
};

}  // namespace maps_prw_snapping
