#include "maps/prw/snapping/observations/height_observations.h"

#include <cmath>

#include <absl/strings/str_format.h>

#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/hypotheses/on_segment_hypothesis.h"
#include "maps/prw/snapping/records/acausal_resolver.h"
#include "maps/prw/snapping/records/side_information.h"
#include "maps/prw/snapping/records/tracker_options.h"
#include "proto/traces/snapping_trace.pb.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

constexpr double kBarometerVariance = 1;  // m².

bool IsOnOpenRoadWithAltitude(const LocationHypothesis& hypothesis) {
  return !hypothesis.GetSegment().IsNull() && hypothesis.GetTunnelness() == Tunnelness::kNotTunnel &&
         hypothesis.GetSegment()->HasAltitude();
}

}  // namespace

// Pressure.

double AtmosphericPressureObservation::BarometricAltitude() const {
  return 44331.5 - 4946.62 * std::pow(static_cast<double>(pressure_pa), 0.190263);
}

double AtmosphericPressureObservation::Variance(const Side& side) const {
  return Square(bias_sd) + side.map_altitude_variance + kBarometerVariance;
}

bool AtmosphericPressureObservation::CanApplyToHypothesis(const LocationHypothesis& hypothesis, const Side&,
                                                          const Options& options) const {
  return options.use_pressure_observations && bias_sd != 0 && IsOnOpenRoadWithAltitude(hypothesis);
}

double AtmosphericPressureObservation::CalculateModifiedScaleForOnSegmentHypothesis(
    const OnSegmentHypothesis& hypothesis, const Side& side, const Options&) const {
  return hypothesis.CalculateAltitudeObservationModifiedScale(BarometricAltitude() + bias, Variance(side));
}

void AtmosphericPressureObservation::ApplyToOnSegmentHypothesis(OnSegmentHypothesis* hypothesis, const Side& side,
                                                                const Options&) const {
  hypothesis->ApplyAltitudeObservation(BarometricAltitude() + bias, Variance(side));
}

void AtmosphericPressureObservation::ApplyToAcausalResolver(AcausalResolver* resolver, const Side& side,
                                                            const OnSegmentHypothesis& hypothesis) const {
  constexpr double kMinShareOnSegment = 0.6;
  constexpr double kMaxBiasSd = 4;
  const MapSegmentRef& segment = hypothesis.GetSegment();
  if (!segment->HasAltitude() || hypothesis.GetOnSegmentNormalisationFraction() < kMinShareOnSegment) return;
  const double slope = hypothesis.GetSegmentSlope();
  const double deviation = std::hypot(hypothesis.GetDistanceStandardDeviation() * slope,
                                      std::sqrt(side.map_altitude_variance + kBarometerVariance));
  if (deviation > kMaxBiasSd) return;

  const double distance = hypothesis.GetModalDistanceAlongSegment();
  const double map_altitude = segment->GetAltitude(0) + slope * distance;
  resolver->DidObservePressureBias(segment, map_altitude - BarometricAltitude(), deviation, distance, map_altitude);
}

void AtmosphericPressureObservation::FillSnaptraceObservationExtras(TraceExtras& extras) const {
  extras.set_pressure_pascals(util::SaturatingCast<int32_t>(pressure_pa));
}

void AtmosphericPressureObservation::SetSnaptraceEventDetails(TraceEvent& event) const {
  event.mutable_atmospheric_pressure_observation()->set_pressure_pascals(pressure_pa);
}

std::string AtmosphericPressureObservation::ToString() const {
  return absl::StrFormat("AtmosphericPressureObservation[when_ms=%d, %g Pa (~%g m) bias %g, sd %g", when_ms,
                         pressure_pa, BarometricAltitude(), bias, bias_sd);
}

// Altitude.

bool AltitudeObservation::CanApplyToHypothesis(const LocationHypothesis& hypothesis, const Side& side,
                                               const Options&) const {
  return IsOnOpenRoadWithAltitude(hypothesis) && std::hypot(sd, side.max_segment_altitude_standard_deviation) <=
                                                     side.max_segment_altitude - side.min_segment_altitude;
}

double AltitudeObservation::CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis& hypothesis,
                                                                         const Side& side, const Options&) const {
  return hypothesis.CalculateAltitudeObservationModifiedScale(altitude, Square(sd) + side.map_altitude_variance);
}

void AltitudeObservation::ApplyToOnSegmentHypothesis(OnSegmentHypothesis* hypothesis, const Side& side,
                                                     const Options&) const {
  hypothesis->ApplyAltitudeObservation(altitude, Square(sd) + side.map_altitude_variance);
}

void AltitudeObservation::FillSnaptraceObservationExtras(TraceExtras& extras) const {
  extras.set_altitude_meters_e1(util::SaturatingCast<int32_t>(10 * altitude));
  extras.set_altitude_sd_meters_e1(util::SaturatingCast<int32_t>(10 * sd));
}

void AltitudeObservation::SetSnaptraceEventDetails(TraceEvent& event) const {
  auto& details = *event.mutable_altitude_observation();
  details.set_altitude_meters(altitude);
  details.set_altitude_sd_meters(sd);
  details.set_outlier_probability(outlier_probability);
}

std::string AltitudeObservation::ToString() const {
  return absl::StrFormat("AltitudeObservation[when_ms=%d, %g m sd=%g CSV gps,%d,%g ECSV]", when_ms, altitude, sd,
                         when_ms, altitude);
}

// Level.

double LevelObservation::GetOnRoadLikelihood(const OnSegmentHypothesis& hypothesis, const Options&) const {
  const maps_prw_geometry::IndoorLevelReference road_level = hypothesis.GetSegment()->GetLevel();
  return road_level.empty() || road_level == level ? correctness_probability : 1.0 - correctness_probability;
}

double LevelObservation::CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis& hypothesis,
                                                                      const Side&, const Options& options) const {
  return GetOnRoadLikelihood(hypothesis, options);
}

std::string LevelObservation::ToString() const {
  return absl::StrFormat("LevelObservation[when_ms=%d, %s, correctness_probability=%f]", when_ms, level.ToString(),
                         correctness_probability);
}

}  // namespace maps_prw_snapping
