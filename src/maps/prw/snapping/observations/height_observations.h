#pragma once

#include "maps/prw/geometry/indoor_level_reference.h"
#include "maps/prw/snapping/observations/observation.h"

// Evidence that tells apart roads that lie above one another. None of it says anything off the road.
namespace maps_prw_snapping {

/// A barometer reading, which measures altitude once its bias against the map is known.
class AtmosphericPressureObservation final : public Observation {
 public:
  AtmosphericPressureObservation(int64_t when_ms, float pressure_pa, float bias, float bias_sd)
      : Observation(when_ms), pressure_pa(pressure_pa), bias(bias), bias_sd(bias_sd) {}

  /// Metres in the standard atmosphere, without the bias.
  double BarometricAltitude() const;

  bool CanApplyToHypothesis(const LocationHypothesis&, const Side&, const Options&) const override;
  double CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis&, const Side&,
                                                      const Options&) const override;
  void ApplyToOnSegmentHypothesis(OnSegmentHypothesis*, const Side&, const Options&) const override;
  /// Reports the bias that would hold if the hypothesis were true, where it pins the altitude down well enough.
  void ApplyToAcausalResolver(AcausalResolver*, const Side&, const OnSegmentHypothesis&) const override;
  void FillSnaptraceObservationExtras(TraceExtras&) const override;
  void SetSnaptraceEventDetails(TraceEvent&) const override;
  std::string DebugName() const override { return "APO"; }
  std::string ToString() const override;

  float pressure_pa;
  float bias;     ///< Metres to add to the barometric altitude.
  float bias_sd;  ///< 0 means that the bias is not known.

 private:
  double Variance(const Side& side) const;
};

/// An altitude in metres.
class AltitudeObservation final : public Observation {
 public:
  AltitudeObservation(int64_t when_ms, double altitude, double sd, double outlier_probability)
      : Observation(when_ms), altitude(altitude), sd(sd), outlier_probability(outlier_probability) {}

  double GetOutlierProbability(const Options&) const override { return outlier_probability; }
  /// Only when the candidate roads differ in altitude by more than the uncertainty.
  bool CanApplyToHypothesis(const LocationHypothesis&, const Side&, const Options&) const override;
  double CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis&, const Side&,
                                                      const Options&) const override;
  void ApplyToOnSegmentHypothesis(OnSegmentHypothesis*, const Side&, const Options&) const override;
  void FillSnaptraceObservationExtras(TraceExtras&) const override;
  void SetSnaptraceEventDetails(TraceEvent&) const override;
  std::string DebugName() const override { return "AO"; }
  std::string ToString() const override;

  double altitude;
  double sd;
  double outlier_probability;
};

/// The floor of a building that the vehicle is on.
class LevelObservation final : public ReweightingObservation {
 public:
  LevelObservation(int64_t when_ms, maps_prw_geometry::IndoorLevelReference level, float correctness_probability)
      : ReweightingObservation(when_ms), level(level), correctness_probability(correctness_probability) {}

  double GetOnRoadLikelihood(const OnSegmentHypothesis&, const Options&) const override;
  double CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis&, const Side&,
                                                      const Options&) const override;
  std::string DebugName() const override { return "LO"; }
  std::string ToString() const override;

  maps_prw_geometry::IndoorLevelReference level;
  float correctness_probability;
};

}  // namespace maps_prw_snapping
