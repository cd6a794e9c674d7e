#include "maps/prw/snapping/hypotheses/on_segment_hypothesis_concrete.h"

#include <algorithm>
#include <cmath>

#include <absl/strings/str_format.h>

#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/hypotheses/allocation_pool.h"
#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/hypotheses/lane_measurements.h"
#include "maps/prw/snapping/hypotheses/neighbour_cloner.h"
#include "maps/prw/snapping/hypotheses/on_segment_measurements.h"
#include "maps/prw/snapping/records/tracker_options.h"
#include "maps/prw/snapping/records/tracking_result.h"
#include "proto/snapping/state_for_replay.pb.h"

namespace maps_prw_snapping {
namespace {

// Bounds in m/s.
constexpr double kMinSpeedAlong = -3;
constexpr double kMaxSpeedAlong = 125;
constexpr double kMaxSpeedAcross = 10;

/// Above this speed a U-turn is over and done with.
constexpr double kForwardAgainSpeed = 7;

template <int N>
Matrix<N> WidePrior(const MapSegmentRef& segment) {
  const Vector<4> variances(Square(2000), Square(30), Square(10 * segment.RoadWidth()), Square(30));
  return variances.head<N>().asDiagonal();
}

template <int N>
Vector<N> ExtractMean(const OnSegmentHypothesisReplayProto& stored) {
  Vector<N> mean = Vector<N>::Zero();
  mean(kAlong) = stored.distance_along_segment() - stored.lower_distance_truncation();
  mean(kSpeedAlong) = stored.speed();
  return mean;
}

}  // namespace

template <bool cross_track>
OnSegmentHypothesisConcrete<cross_track>::OnSegmentHypothesisConcrete(int id, MapSegmentRef segment,
                                                                      double density_scale, const State& mean,
                                                                      const Covariance& covariance,
                                                                      DriftState drift_state)
    : OnSegmentHypothesis(id, {}, density_scale, drift_state) {
  state_.mean_vec = mean;
  state_.covariance_mat = covariance;
  state_.lower_truncation = Vector<4>(0, kMinSpeedAlong, 0, -kMaxSpeedAcross).head<N>();
  state_.upper_truncation = Vector<4>(0, kMaxSpeedAlong, 0, kMaxSpeedAcross).head<N>();
  PlaceOn(std::move(segment));
  UpdateCdfCache();
}

template <bool cross_track>
OnSegmentHypothesisConcrete<cross_track>::OnSegmentHypothesisConcrete(int id, const MapSegmentRef& segment)
    : OnSegmentHypothesisConcrete(id, segment, 1, State::Zero(), WidePrior<N>(segment)) {}

template <bool cross_track>
OnSegmentHypothesisConcrete<cross_track>::OnSegmentHypothesisConcrete(int id, MapSegmentRef segment,
                                                                      const OnSegmentHypothesisReplayProto& stored)
    : OnSegmentHypothesisConcrete(id, std::move(segment), stored.density_scale(), ExtractMean<N>(stored),
                                  ExtractCovarianceMatrix(stored)) {}

template <bool cross_track>
OnSegmentHypothesisConcrete<cross_track>::OnSegmentHypothesisConcrete(int id, const OnSegmentHypothesisConcrete& other)
    : OnSegmentHypothesisConcrete(other) {
  id_ = id;
}

template <bool cross_track>
auto OnSegmentHypothesisConcrete<cross_track>::ExtractCovarianceMatrix(const OnSegmentHypothesisReplayProto& stored)
    -> Covariance {
  const Vector<4> default_variances(5, 1, 6, 0.1);
  Covariance covariance = default_variances.head<N>().asDiagonal();
  if (stored.has_distance_variance()) covariance(kAlong, kAlong) = stored.distance_variance();
  if (stored.has_speed_variance()) covariance(kSpeedAlong, kSpeedAlong) = stored.speed_variance();
  covariance(kAlong, kSpeedAlong) = covariance(kSpeedAlong, kAlong) = stored.distance_speed_covariance();
  return covariance;
}

template <bool cross_track>
void OnSegmentHypothesisConcrete<cross_track>::PlaceOn(MapSegmentRef segment) {
  segment_ = std::move(segment);
  state_.upper_truncation(kAlong) = segment_->GetLengthMeters();
  if constexpr (cross_track) {
    state_.upper_truncation(kAcross) = segment_.RoadWidth() / 2;
    state_.lower_truncation(kAcross) = -state_.upper_truncation(kAcross);
  }
}

// Reading the state.

template <bool cross_track>
double OnSegmentHypothesisConcrete<cross_track>::GetDensityAtPoint(const State& x) const {
  return density_scale_ * state_.Density(x);
}

template <bool cross_track>
MapSegment::Point OnSegmentHypothesisConcrete<cross_track>::GetPosition(const State& x) const {
  const Point centre = segment_->GetPointAtDistance(x(kAlong));
  if constexpr (cross_track) {
    const double rightward = -segment_->GetBearing(x(kAlong)) * kRadiansPerDegree;
    const double wupm = maps_prw_geometry::WorldUnitsPerMeterAtY(centre.y);
    return maps_prw_geometry::TruncateToWorldPoint(
        {centre.x + std::cos(rightward) * x(kAcross) * wupm, centre.y + std::sin(rightward) * x(kAcross) * wupm});
  }
  return centre;
}

template <bool cross_track>
double OnSegmentHypothesisConcrete<cross_track>::GetBearing(const State& x) const {
  const double road_bearing = segment_->GetBearing(x(kAlong));
  if constexpr (cross_track) {
    // Below about 1 m/s the direction of the velocity is noise, and fades out.
    const double trust = Logistic(10 * (GetSpeed(x) - 1));
    const double bearing =
        std::fmod(road_bearing + trust * std::atan2(x(kSpeedAcross), x(kSpeedAlong)) * kDegreesPerRadian, 360);
    return bearing < 0 ? bearing + 360 : bearing;
  }
  return road_bearing;
}

template <bool cross_track>
double OnSegmentHypothesisConcrete<cross_track>::GetSpeed(const State& x) {
  if constexpr (cross_track) return std::hypot(x(kSpeedAlong), x(kSpeedAcross));
  return x(kSpeedAlong);
}

template <bool cross_track>
double OnSegmentHypothesisConcrete<cross_track>::GetModalDistanceAcrossSegment() const {
  if constexpr (cross_track) return GetMode()(kAcross);
  return NAN;
}

template <bool cross_track>
bool OnSegmentHypothesisConcrete<cross_track>::IsDanglingLaterally() const {
  if constexpr (cross_track) {
    const double offset = state_.mean_vec(kAcross);
    return offset > state_.upper_truncation(kAcross) || offset < state_.lower_truncation(kAcross);
  }
  return false;
}

template <bool cross_track>
bool OnSegmentHypothesisConcrete<cross_track>::IsDegenerate() const {
  return !IsFiniteAndPositive(density_scale_) || state_.IsDegenerate();
}

template <bool cross_track>
double OnSegmentHypothesisConcrete<cross_track>::GetCdfCacheError() const {
  const CdfWindows<N> exact = state_.ExactWindows();
  double error = 0;
  for (int i = 0; i < N; ++i) {
    error += std::abs(cdf_cache_.lower(i) - exact.lower(i)) + std::abs(cdf_cache_.upper(i) - exact.upper(i));
  }
  return error;
}

template <bool cross_track>
void OnSegmentHypothesisConcrete<cross_track>::SetMapTrackingResult(const State& x, MapTrackingResult* result) const {
  const double distance = x(kAlong);
  result->valid = true;
  result->on_road = true;
  result->segment = segment_;
  result->distance_along_segment = distance;
  result->speed_along_segment = x(kSpeedAlong);
  if constexpr (cross_track) {
    result->distance_across_segment = x(kAcross);
    result->speed_across_segment = x(kSpeedAcross);
    result->centerline_position = segment_->GetPointAtDistance(distance);
  } else {
    result->distance_across_segment = NAN;
    result->speed_across_segment = NAN;
    result->centerline_position.reset();
  }
  result->position = GetPosition(x);
  result->speed = GetSpeed(x);
  const double bearing = GetBearing(x);
  result->bearing = bearing < 0 ? MapTrackingResult::kNoBearing : bearing;
  const bool knows_altitude = segment_->HasAltitude() && segment_->GetTunnelness(distance) != Tunnelness::kTunnel;
  result->altitude = knows_altitude ? segment_->GetAltitude(distance) : NAN;
}

template <bool cross_track>
OnSegmentHypothesisProto OnSegmentHypothesisConcrete<cross_track>::GetOnSegmentHypothesisProto() const {
  const gaussian::TruncatedMarginal along = gaussian::GetMarginal<N>(
      {kAlong, kSpeedAlong}, state_.mean_vec, state_.covariance_mat, state_.lower_truncation, state_.upper_truncation);
  const EdgeSegmentId segment_id = segment_.GetEdgeSegmentId();
  OnSegmentHypothesisProto proto;
  proto.mutable_segment_identifier()->set_id_low(segment_id.low);
  proto.mutable_segment_identifier()->set_id_high(segment_id.high);
  proto.set_probability(GetHypothesisProbability());
  proto.set_distance_mean_meters(along.mean(kAlong));
  proto.set_distance_variance(along.covariance(kAlong, kAlong));
  proto.set_speed_mean_mps(along.mean(kSpeedAlong));
  proto.set_distance_lower_truncation_meters(along.lower(kAlong));
  proto.set_distance_upper_truncation_meters(along.upper(kAlong));
  if (GetTunnelness() == Tunnelness::kTunnel) proto.set_in_tunnel(true);
  return proto;
}

template <bool cross_track>
OnSegmentHypothesisReplayProto OnSegmentHypothesisConcrete<cross_track>::GetOnSegmentHypothesisReplayProto() const {
  const Point point = segment_->GetPointAtDistance(GetDistanceAlongSegment());
  OnSegmentHypothesisReplayProto stored;
  stored.set_point_x(point.x);
  stored.set_point_y(point.y);
  stored.set_speed(GetMeanSpeed());
  stored.set_bearing(GetBearing());
  stored.set_density_scale(density_scale_);
  stored.set_distance_variance(state_.covariance_mat(kAlong, kAlong));
  stored.set_speed_variance(state_.covariance_mat(kSpeedAlong, kSpeedAlong));
  stored.set_distance_speed_covariance(state_.covariance_mat(kAlong, kSpeedAlong));
  stored.set_distance_along_segment(GetDistanceAlongSegment());
  stored.set_lower_distance_truncation(GetLowerDistanceTruncation());
  stored.set_upper_distance_truncation(GetUpperDistanceTruncation());
  return stored;
}

template <bool cross_track>
std::vector<std::pair<double, double>> OnSegmentHypothesisConcrete<cross_track>::GetDistributionDebugPoints() const {
  const double lower = GetLowerDistanceTruncation();
  const double upper = GetUpperDistanceTruncation();
  State x = GetMode();
  std::vector<double> distances;
  for (int half_deviations = -6; half_deviations <= 6; ++half_deviations) {
    const double distance = x(kAlong) + half_deviations * GetDistanceStandardDeviation() / 2;
    if (distance >= lower && distance <= upper) distances.push_back(distance);
  }
  for (int quarter = 0; quarter <= 4; ++quarter) distances.push_back(std::lerp(lower, upper, quarter / 4.0));
  std::ranges::sort(distances);
  distances.erase(std::unique(distances.begin(), distances.end()), distances.end());

  std::vector<std::pair<double, double>> points;
  for (const double distance : distances) {
    x(kAlong) = distance;
    x(kSpeedAlong) = state_.MeanSpeedGivenDistance(distance);
    points.emplace_back(distance, GetDensityAtPoint(state_.Clamp(x)));
  }
  return points;
}

template <bool cross_track>
std::string OnSegmentHypothesisConcrete<cross_track>::ToString() const {
  constexpr double kHighProbability = 0.05;
  const double probability = GetHypothesisProbability();
  return absl::StrFormat(
      "OnSegmentHypothesis[id=%06d%s, probability=%g, mode_height=%g, position=%s, density_scale=%g, segment=%s, "
      "distance_on_segment=(𝜇:%g, 𝜎:%g), speed=(𝜇:%g, 𝜎:%g), drift_state=%d, heading_backwards=%s, failsafe=%s, "
      "mean_vec=%s, covariance_mat=%s %s]",
      id_, small_id_ == kNoSmallId ? "" : absl::StrFormat("/%02d", small_id_), probability,
      GetDensityAtPoint(GetMode()), maps_prw_geometry::ToLatLngString(GetPosition()), density_scale_,
      segment_.ToString(), GetDistanceAlongSegment(), GetDistanceStandardDeviation(), GetMeanSpeed(),
      GetSpeedStandardDeviation(), static_cast<int>(drift_state_), heading_backwards_ ? "true" : "false",
      failsafe_ ? "true" : "false", MatrixToString(state_.mean_vec), MatrixToString(state_.covariance_mat),
      probability >= kHighProbability ? "HighProb" : "LowProb");
}

// Motion.

template <bool cross_track>
void OnSegmentHypothesisConcrete<cross_track>::LocalTransition(const TransitionModel& model,
                                                               TrafficSpeedLookup traffic_speed_at) {
  const double distance = GetModalDistanceAlongSegment();
  const std::optional<TrafficSpeed> traffic = traffic_speed_at({segment_, distance});
  if (GetMeanSpeed() > kForwardAgainSpeed) heading_backwards_ = false;
  if (drift_state_ == DriftState::kStationary && segment_->GetTunnelness(distance) != Tunnelness::kTunnel) {
    model.Stop(state_);
  } else {
    model.Drive(state_, traffic);
  }
}

template <bool cross_track>
void OnSegmentHypothesisConcrete<cross_track>::LocalTransitionAll(std::span<OnSegmentHypothesis* const> hypotheses,
                                                                  bool has_evidence, double dt,
                                                                  double acceleration_noise, double speed_noise,
                                                                  TrafficSpeedLookup traffic_speed_at,
                                                                  bool slow_lateral_decay) {
  const TransitionModel model(dt, acceleration_noise, speed_noise, slow_lateral_decay);
  for (OnSegmentHypothesis* hypothesis : hypotheses) {
    // In a tunnel, silence is what a moving vehicle would produce.
    if (has_evidence || hypothesis->GetTunnelness() == Tunnelness::kTunnel) hypothesis->ResetDriftState();
    static_cast<OnSegmentHypothesisConcrete*>(hypothesis)->LocalTransition(model, traffic_speed_at);
    if (!has_evidence) hypothesis->ScaleForLackOfEvidence(dt);
  }
}

// Moving between segments.

template <bool cross_track>
auto OnSegmentHypothesisConcrete<cross_track>::Clone(AllocationPool& pool) const -> OnSegmentHypothesisConcrete* {
  VORBEL_CHECK(pool.ObjectSize() == sizeof(*this));
  return pool.Create<OnSegmentHypothesisConcrete>(*this);
}

template <bool cross_track>
void OnSegmentHypothesisConcrete<cross_track>::CloneToNeighbourSegments(const MapLocationTrackerOptions& options,
                                                                        CloneQueue& queue, List& out,
                                                                        AllocationPool& pool,
                                                                        TransitionWeight transition_weight,
                                                                        AcausalResolver* resolver) {
  VORBEL_CHECK(pool.ObjectSize() == sizeof(*this));
  NeighbourCloner<cross_track>(*this, queue, out, pool, resolver)
      .Run(options.clone_to_sibling_segments, transition_weight);
}

template <bool cross_track>
auto OnSegmentHypothesisConcrete<cross_track>::CloneToNeigbourLane(AllocationPool& pool,
                                                                   const MapSegmentRef& lane) const
    -> OnSegmentHypothesisConcrete* {
  OnSegmentHypothesisConcrete* clone = cross_track ? Clone(pool) : nullptr;
  if (clone == nullptr) return nullptr;
  const auto stretch = [&state = clone->state_](int component, double factor) {
    state.mean_vec(component) *= factor;
    state.ScaleSpread(component, factor);
  };
  stretch(kAlong, lane->GetLengthMeters() / segment_->GetLengthMeters());
  stretch(kAcross, lane.RoadWidth() / segment_.RoadWidth());
  clone->PlaceOn(lane);
  return clone;
}

template <bool cross_track>
void OnSegmentHypothesisConcrete<cross_track>::MigrateToApproximateSegment(MapSegmentRef segment, double offset,
                                                                           AcausalResolver* resolver) {
  if (segment.SameGeometryAndWidthAs(segment_)) return MigrateToSegment(std::move(segment), resolver);

  const double probability = GetHypothesisProbability();
  const MapSegmentRef origin = segment_;
  PlaceOn(std::move(segment));
  state_.mean_vec(kAlong) += offset;
  UpdateCdfCache();
  const double fraction = GetOnSegmentNormalisationFraction();
  density_scale_ = fraction != 0 ? probability / fraction : 1;
  ReportClone(origin, resolver);
}

template <bool cross_track>
bool OnSegmentHypothesisConcrete<cross_track>::IsComparableTo(const OnSegmentHypothesisConcrete& other) const {
  return segment_ == other.segment_ && drift_state_ == other.drift_state_ &&
         heading_backwards_ == other.heading_backwards_ && state_.lower_truncation == other.state_.lower_truncation &&
         state_.upper_truncation == other.state_.upper_truncation;
}

template <bool cross_track>
bool OnSegmentHypothesisConcrete<cross_track>::AttemptMerge(OnSegmentHypothesis& other_hypothesis) {
  auto& other = static_cast<OnSegmentHypothesisConcrete&>(other_hypothesis);
  if (!IsComparableTo(other)) return false;
  const double weight = GetHypothesisProbability();
  const double other_weight = other.GetHypothesisProbability();
  if (!IsFiniteAndNonZero(weight) || !IsFiniteAndNonZero(other_weight)) return false;

  TruncatedGaussian<N> merged = state_;
  if (!gaussian::ConsiderGaussianMerge<N>(mean_vec(), covariance_mat(), other.mean_vec(), other.covariance_mat(),
                                          weight, other_weight) ||
      !gaussian::MergeTwoGaussians<N>(mean_vec(), covariance_mat(), weight, other.mean_vec(), other.covariance_mat(),
                                      other_weight, merged.mean_vec, merged.covariance_mat)) {
    return false;
  }
  const CdfWindows<N> windows = merged.ExactWindows();
  const bool lies_outside_bounds = windows.lower.maxCoeff() >= 1 || windows.upper.minCoeff() <= 0;
  if (lies_outside_bounds) return false;

  state_ = merged;
  cdf_cache_ = windows;
  SetProbability(weight + other_weight);
  other.ScaleProbabilityDensity(0);
  return true;
}

// Evidence.

template <bool cross_track>
template <int M>
void OnSegmentHypothesisConcrete<cross_track>::Apply(const WeightedMeasurement<N, M>& measurement) {
  density_scale_ *= FiniteOrZero(measurement.weight);
  if (!measurement.update) return;
  density_scale_ *= FiniteOrZero(EkfObservation<N, M>(*measurement.update, state_.mean_vec, state_.covariance_mat));
  UpdateCdfCache();
}

template <bool cross_track>
template <int M>
double OnSegmentHypothesisConcrete<cross_track>::ModifiedScale(const WeightedMeasurement<N, M>& measurement) const {
  const double fit = measurement.update ? EkfModifiedScale<N, M>(*measurement.update, state_.covariance_mat) : 1;
  return FiniteOrZero(measurement.weight * fit);
}

template <bool cross_track>
void OnSegmentHypothesisConcrete<cross_track>::ApplyGaussianSpeedAndBearingObservationEkf(
    const GaussianSpeedAndBearingObservation& observation, const ObservationSideInformation& side) {
  Apply(OnSegmentMeasurements(*this).SpeedAndBearing(observation, side));
}

template <bool cross_track>
double OnSegmentHypothesisConcrete<cross_track>::CalculateGaussianSpeedAndBearingObservationEkfModifiedScale(
    const GaussianSpeedAndBearingObservation& observation, const ObservationSideInformation& side) const {
  return ModifiedScale(OnSegmentMeasurements(*this).SpeedAndBearing(observation, side));
}

template <bool cross_track>
void OnSegmentHypothesisConcrete<cross_track>::ApplyGaussianHeadingObservationEkf(
    const GaussianHeadingObservation& observation, const ObservationSideInformation& side) {
  Apply(OnSegmentMeasurements(*this).Heading(observation, side));
}

template <bool cross_track>
double OnSegmentHypothesisConcrete<cross_track>::CalculateGaussianHeadingObservationEkfModifiedScale(
    const GaussianHeadingObservation& observation, const ObservationSideInformation& side) const {
  return ModifiedScale(OnSegmentMeasurements(*this).Heading(observation, side));
}

template <bool cross_track>
void OnSegmentHypothesisConcrete<cross_track>::ApplyGaussianPositionObservation(
    const GaussianPositionObservation& observation, const ObservationSideInformation& side) {
  Apply(OnSegmentMeasurements(*this).Position(observation, side));
}

template <bool cross_track>
double OnSegmentHypothesisConcrete<cross_track>::CalculateGaussianPositionObservationModifiedScale(
    const GaussianPositionObservation& observation, const ObservationSideInformation& side) const {
  return ModifiedScale(OnSegmentMeasurements(*this).Position(observation, side));
}

template <bool cross_track>
void OnSegmentHypothesisConcrete<cross_track>::ApplyLaneBoundaryObservation(const LaneBoundaryObservation& observation,
                                                                            const ObservationSideInformation& side) {
  if constexpr (cross_track) {
    std::visit([&](const auto& measurement) { Apply(measurement); }, MeasureLaneBoundaries(*this, observation, side));
  }
}

template <bool cross_track>
double OnSegmentHypothesisConcrete<cross_track>::CalculateLaneBoundaryObservationModifiedScale(
    const LaneBoundaryObservation& observation, const ObservationSideInformation& side) const {
  if constexpr (cross_track) {
    return std::visit([&](const auto& measurement) { return ModifiedScale(measurement); },
                      MeasureLaneBoundaries(*this, observation, side));
  }
  return 1;
}

template <bool cross_track>
void OnSegmentHypothesisConcrete<cross_track>::ApplyGaussianSpeedObservation(
    const GaussianSpeedObservation& observation) {
  Apply(OnSegmentMeasurements(*this).Speed(observation));
}

template <bool cross_track>
double OnSegmentHypothesisConcrete<cross_track>::CalculateGaussianSpeedObservationModifiedScale(
    const GaussianSpeedObservation& observation) const {
  return ModifiedScale(OnSegmentMeasurements(*this).Speed(observation));
}

template <bool cross_track>
void OnSegmentHypothesisConcrete<cross_track>::ApplyAltitudeObservation(double altitude, double variance) {
  Apply(OnSegmentMeasurements(*this).Altitude(altitude, variance));
}

template <bool cross_track>
double OnSegmentHypothesisConcrete<cross_track>::CalculateAltitudeObservationModifiedScale(double altitude,
                                                                                           double variance) const {
  return ModifiedScale(OnSegmentMeasurements(*this).Altitude(altitude, variance));
}

template class OnSegmentHypothesisConcrete<false>;
template class OnSegmentHypothesisConcrete<true>;

}  // namespace maps_prw_snapping
