#include "maps/prw/snapping/observations/motion_observations.h"

#include <algorithm>
#include <cmath>

#include <absl/strings/str_format.h>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/gaussian.h"
#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "maps/prw/snapping/hypotheses/on_segment_hypothesis.h"
#include "maps/prw/snapping/records/side_information.h"
#include "maps/prw/snapping/records/tracker_options.h"
#include "proto/traces/snapping_trace.pb.h"

namespace maps_prw_snapping {

using enum OffSegmentHypothesis::Component;

// Heading.

double GaussianHeadingObservation::GetMahalanobisDistanceTo(const OnSegmentHypothesis& hypothesis, double extra_sd,
                                                            const Options& options) const {
  const MapSegmentRef& segment = hypothesis.GetSegment();
  const double distance = hypothesis.GetDistanceAlongSegment();
  const double variance =
      Square(segment.GetBearingStandardDeviation()) + Square(extra_sd) + Square(sd) + kHeadingSlipVariance;
  const double slack = std::max(options.bearing_observation_flat_top_strength, 0.0f) *
                       std::abs(segment->GetCurvature(distance)) * segment.RoadWidth() * kDegreesPerRadian;
  return Shrink(maps_prw_geometry::SignedBearingDifference(bearing, segment->GetBearing(distance)), slack) /
         std::sqrt(variance);
}

double GaussianHeadingObservation::GetOnRoadLikelihood(const OnSegmentHypothesis& hypothesis,
                                                       const Options& options) const {
  constexpr double kManoeuvreSd = 15;
  return gaussian::ScaledUnivariate(GetMahalanobisDistanceTo(hypothesis, kManoeuvreSd, options), 0, 1);
}

bool GaussianHeadingObservation::CanApplyToHypothesis(const LocationHypothesis& hypothesis, const Side&,
                                                      const Options&) const {
  // A vague heading would mislead a hypothesis that hardly knows where it is.
  constexpr double kMaxSidewaysSpreadMeters = 17;
  const OnSegmentHypothesis* on_road = hypothesis.DowncastOnSegmentHypothesis();
  if (on_road == nullptr) return hypothesis.drift_state() != DriftState::kStationary;
  return sd * kRadiansPerDegree * on_road->GetDistanceStandardDeviation() <= kMaxSidewaysSpreadMeters;
}

KalmanUpdateData<4, 1> GaussianHeadingObservation::GetKalmanParameters(const OffSegmentHypothesis& hypothesis) const {
  const double angle = BearingToAngle(bearing);
  const double angle_sd = std::sqrt(Square(sd) + kHeadingSlipVariance) * kRadiansPerDegree;
  KalmanUpdateData<4, 1> sideways;
  sideways.R(0) = Square(angle_sd * std::max(hypothesis.GetSpeed(), kMinSpeedForDirection));
  sideways.H(kVelocityX) = -std::sin(angle);
  sideways.H(kVelocityY) = std::cos(angle);
  return sideways;
}

double GaussianHeadingObservation::CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis& hypothesis,
                                                                                const Side& side,
                                                                                const Options&) const {
  return hypothesis.CalculateGaussianHeadingObservationEkfModifiedScale(*this, side);
}

double GaussianHeadingObservation::CalculateModifiedScaleForOffSegmentHypothesis(const OffSegmentHypothesis& hypothesis,
                                                                                 const Side&, const Options&) const {
  return hypothesis.CalculateKalmanModifiedScale(GetKalmanParameters(hypothesis));
}

void GaussianHeadingObservation::ApplyToOnSegmentHypothesis(OnSegmentHypothesis* hypothesis, const Side& side,
                                                            const Options&) const {
  hypothesis->ApplyGaussianHeadingObservationEkf(*this, side);
}

void GaussianHeadingObservation::ApplyToOffSegmentHypothesis(OffSegmentHypothesis* hypothesis, const Side&,
                                                             const Options&) const {
  hypothesis->ApplyKalmanObservation(GetKalmanParameters(*hypothesis));
}

void GaussianHeadingObservation::FillSnaptraceObservationExtras(TraceExtras& extras) const {
  extras.set_heading_degrees(Rounded(bearing));
  extras.set_heading_sd_degrees(Rounded(sd));
}

void GaussianHeadingObservation::SetSnaptraceEventDetails(TraceEvent& event) const {
  auto& details = *event.mutable_heading_observation();
  details.set_heading_degrees(bearing);
  details.set_heading_sd_degrees(sd);
}

std::string GaussianHeadingObservation::ToString() const {
  return absl::StrFormat("HeadingObservation[when_ms=%d, bearing=%g, sd=%g]", when_ms, bearing, sd);
}

// Rate of turn.

bool GaussianRateOfTurnObservation::CanApplyToHypothesis(const LocationHypothesis& hypothesis, const Side&,
                                                         const Options&) const {
  return hypothesis.DowncastOnSegmentHypothesis() != nullptr;
}

double GaussianRateOfTurnObservation::CalculateModifiedScaleForOnSegmentHypothesis(
    const OnSegmentHypothesis& hypothesis, const Side&, const Options&) const {
  constexpr double kSteeringSd = 20 * kRadiansPerDegree;
  const double curvature = hypothesis.GetSegment()->GetCurvature(hypothesis.GetModalDistanceAlongSegment());
  const double variance =
      Square(sd * kRadiansPerDegree) + Square(curvature * hypothesis.GetSpeedStandardDeviation()) + Square(kSteeringSd);
  return gaussian::Univariate(rate * kRadiansPerDegree, hypothesis.GetSpeed() * curvature, std::sqrt(variance));
}

void GaussianRateOfTurnObservation::FillSnaptraceObservationExtras(TraceExtras& extras) const {
  extras.set_rate_of_turn(Rounded(rate));
  extras.set_rate_of_turn_sd(Rounded(sd));
}

void GaussianRateOfTurnObservation::SetSnaptraceEventDetails(TraceEvent& event) const {
  auto& details = *event.mutable_rate_of_turn_observation();
  details.set_rate_of_turn(rate);
  details.set_rate_of_turn_sd(sd);
}

std::string GaussianRateOfTurnObservation::ToString() const {
  return absl::StrFormat("RateOfTurnObservation[when_ms=%d, rate=%g, sd=%g]", when_ms, rate, sd);
}

// Speed.

KalmanUpdateData<4, 1> GaussianSpeedObservation::GetEkfParameters(const OffSegmentHypothesis& hypothesis,
                                                                  const Side& side) const {
  constexpr int64_t kMaxBearingAgeMs = 999;
  double direction = hypothesis.GetBearing();
  double deviation = sd;
  if (!hypothesis.HaveEnoughSpeedForBearing()) {
    // The direction may be the wrong way round: settle that with a fresh bearing, or else allow for it.
    if (!std::isfinite(side.last_bearing) || std::abs(side.last_bearing_time - when_ms) > kMaxBearingAgeMs) {
      deviation += speed;
    } else if (maps_prw_geometry::AbsoluteBearingDifference(direction, side.last_bearing) > 90) {
      direction += 180;
    }
  }
  KalmanUpdateData<4, 1> forward;
  forward.z(0) = speed;
  forward.R(0) = Square(deviation);
  forward.H(kVelocityX) = std::cos(BearingToAngle(direction));
  forward.H(kVelocityY) = std::sin(BearingToAngle(direction));
  return forward;
}

double GaussianSpeedObservation::CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis& hypothesis,
                                                                              const Side&, const Options&) const {
  return hypothesis.CalculateGaussianSpeedObservationModifiedScale(*this);
}

double GaussianSpeedObservation::CalculateModifiedScaleForOffSegmentHypothesis(const OffSegmentHypothesis& hypothesis,
                                                                               const Side& side, const Options&) const {
  return hypothesis.CalculateKalmanModifiedScale(GetEkfParameters(hypothesis, side));
}

void GaussianSpeedObservation::ApplyToOnSegmentHypothesis(OnSegmentHypothesis* hypothesis, const Side&,
                                                          const Options&) const {
  hypothesis->ApplyGaussianSpeedObservation(*this);
}

void GaussianSpeedObservation::ApplyToOffSegmentHypothesis(OffSegmentHypothesis* hypothesis, const Side& side,
                                                           const Options&) const {
  hypothesis->ApplyKalmanObservation(GetEkfParameters(*hypothesis, side));
}

void GaussianSpeedObservation::FillSnaptraceObservationExtras(TraceExtras& extras) const {
  extras.set_speed_observation_mps_e1(Rounded(10 * speed));
  extras.set_speed_observation_sd_mps_e1(Rounded(10 * sd));
}

void GaussianSpeedObservation::SetSnaptraceEventDetails(TraceEvent& event) const {
  auto& details = *event.mutable_speed_observation();
  details.set_speed_mps(speed);
  details.set_speed_sd_mps(sd);
}

std::string GaussianSpeedObservation::ToString() const {
  return absl::StrFormat("SpeedObservation[when_ms=%d, speed=%g, sd=%g]", when_ms, speed, sd);
}

// Speed and bearing.

bool GaussianSpeedAndBearingObservation::HasUsableBearing() const {
  constexpr float kMaxBearingSd = 60;
  return std::isfinite(bearing) && !(bearing_sd > kMaxBearingSd);
}

KalmanUpdateData<4, 2> GaussianSpeedAndBearingObservation::GetKalmanParameters() const {
  // The error is taken as round, with the speed's deviation unless the sideways one is larger by this many m/s.
  constexpr double kSidewaysMargin = 2;
  const double angle = BearingToAngle(bearing);
  const double sideways_sd = bearing_sd * kRadiansPerDegree * speed;
  KalmanUpdateData<4, 2> velocity;
  velocity.z = {speed * std::cos(angle), speed * std::sin(angle)};
  velocity.R(0, 0) = velocity.R(1, 1) = Square(speed_sd + kSidewaysMargin < sideways_sd ? sideways_sd : speed_sd);
  velocity.H(0, kVelocityX) = velocity.H(1, kVelocityY) = 1;
  return velocity;
}

double GaussianSpeedAndBearingObservation::CalculateModifiedScaleForOnSegmentHypothesis(
    const OnSegmentHypothesis& hypothesis, const Side& side, const Options&) const {
  return hypothesis.CalculateGaussianSpeedAndBearingObservationEkfModifiedScale(*this, side);
}

double GaussianSpeedAndBearingObservation::CalculateModifiedScaleForOffSegmentHypothesis(
    const OffSegmentHypothesis& hypothesis, const Side&, const Options&) const {
  return hypothesis.CalculateKalmanModifiedScale(GetKalmanParameters());
}

void GaussianSpeedAndBearingObservation::ApplyToOnSegmentHypothesis(OnSegmentHypothesis* hypothesis, const Side& side,
                                                                    const Options&) const {
  hypothesis->ApplyGaussianSpeedAndBearingObservationEkf(*this, side);
}

void GaussianSpeedAndBearingObservation::ApplyToOffSegmentHypothesis(OffSegmentHypothesis* hypothesis, const Side&,
                                                                     const Options&) const {
  hypothesis->ApplyKalmanObservation(GetKalmanParameters());
}

void GaussianSpeedAndBearingObservation::FillSnaptraceObservationExtras(TraceExtras& extras) const {
  extras.set_speed_mps_e1(Rounded(10 * speed));
  extras.set_bearing_degrees(Rounded(bearing));
}

void GaussianSpeedAndBearingObservation::SetSnaptraceEventDetails(TraceEvent& event) const {
  auto& details = *event.mutable_speed_and_bearing_observation();
  details.set_speed_mps(speed);
  details.set_speed_sd_mps(speed_sd);
  details.set_bearing_degrees(bearing);
  details.set_bearing_sd_degrees(bearing_sd);
}

std::string GaussianSpeedAndBearingObservation::ToString() const {
  return absl::StrFormat("SpeedAndBearingObservation[when_ms=%d, speed=%g, bearing=%g, speed_sd=%g, bearing_sd=%g%s]",
                         when_ms, speed, bearing, speed_sd, bearing_sd, HasUsableBearing() ? "" : ", bad bearing");
}

}  // namespace maps_prw_snapping
