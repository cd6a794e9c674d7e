// From the hypotheses to one answer, on the road or off it.

#include <algorithm>
#include <cmath>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/gaussian.h"
#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "maps/prw/snapping/tracker/map_location_tracker.h"
#include "maps/prw/snapping/tracker/mode_search.h"
#include "maps/prw/snapping/tracker/tracker_constants.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;

/// A bearing of this deviation, in degrees, is no bearing.
constexpr double kUselessBearingSd = 50;

/// 1 up to `tolerance`, then falling to a floor: a jump is discouraged, never ruled out.
double Plausibility(double change, double tolerance) {
  constexpr double kFloor = 0.2;
  return (1 - kFloor) * gaussian::ScaledUnivariate(std::max(0.0, change - tolerance), 0, tolerance) + kFloor;
}

/// The latest of the remembered and the queued observations that `report` finds something in; null if none.
template <typename Report>
const Observation* Latest(const Observation& remembered, std::span<const ObservationVariant> queue, Report report) {
  const Observation* latest = report(remembered) ? &remembered : nullptr;
  for (const ObservationVariant& variant : queue) {
    const Observation& queued = AsObservation(variant);
    if (report(queued) && (latest == nullptr || queued.when_ms > latest->when_ms)) latest = &queued;
  }
  return latest;
}

template <typename T>
std::optional<Estimate<T>> IfKnown(T value, double sd) {
  return std::isfinite(sd) ? std::optional(Estimate<T>{value, sd}) : std::nullopt;
}

void OutputHypotheses(const HypothesisMixture& mixture, LocationProbabilityBall& ball) {
  ball.hypotheses_and_segments.reserve(mixture.on_road().size());
  for (const auto* hypothesis : mixture.on_road()) {
    if (hypothesis->IsDegenerate()) break;
    ball.hypotheses_and_segments.push_back({hypothesis->GetOnSegmentHypothesisProto(), hypothesis->GetSegment()});
  }
  for (const auto* hypothesis : mixture.off_road()) {
    if (hypothesis->IsDegenerate()) break;
    ball.off_segment_hypotheses.push_back(hypothesis->GetAlternateOffSegmentHypothesis());
  }
}

void SetLaneDistribution(MapTrackingResult* result) {
  constexpr int kMaxLaneNumber = 99;
  if (!result->valid || result->segment.IsNull()) return;
  std::vector<double> lanes;
  for (const auto& [lane, probability] :
       result->probability_ball.GetLocalLaneDistributionOnModalSegment(result->segment)) {
    const int number = lane->GetLaneNumber();
    if (number < 0 || number > kMaxLaneNumber) continue;
    if (number >= std::ssize(lanes)) lanes.resize(number + 1);
    lanes[number] += probability;
  }
  if (lanes.empty()) return;
  if (!result->segment.DriveOnRight()) std::ranges::reverse(lanes);
  result->lane_probabilities = std::move(lanes);
}

bool IsOffRoadBearingTrusted(const NonMapMatchedResult& mode, bool was_trusted) {
  constexpr double kGainTrustSpeed = 7;
  constexpr double kKeepTrustSpeed = 2;
  if (std::isnan(mode.bearing)) return false;
  if (std::isfinite(mode.bearing_standard_deviation)) return mode.bearing_standard_deviation < kUselessBearingSd;
  return mode.speed > kGainTrustSpeed || (was_trusted && mode.speed >= kKeepTrustSpeed);
}

}  // namespace

void MapLocationTracker::ExtractResult(int64_t time_ms, MapTrackingResult* result) {
  GetOnSegmentMode(result);
  const NonMapMatchedResult off_road_mode = GetOffSegmentMode();
  if (off_road_mode.valid) last_off_segment_mode_ = off_road_mode;
  result->off_road_result = last_off_segment_mode_;
  const bool on_road = DecideOnRoad(time_ms, *result);

  mixture_.SortAndDiscardUnlikelyHypotheses();
  if (acausal_resolver_) {
    acausal_resolver_->HypothesesAtTime(time_ms, mixture_.All(), on_road ? result->segment : MapSegmentRef());
  }
  OutputHypotheses(mixture_, result->probability_ball);
  if (options_.lane_level_hypotheses) SetLaneDistribution(result);
  if (on_road) {
    CleanupOnroadResult(result);
  } else {
    CleanupOffroadResult(result, off_road_mode);
  }
  result->modal_road_probability = result->probability_ball.GetModalRoadProbability(result->segment);
  result->level = LevelAt(time_ms);
  SummariseResult(on_road, result);
}

// The two modes.

void MapLocationTracker::GetOnSegmentMode(MapTrackingResult* result) {
  constexpr double kMinUndanglingProbability = 0.01;
  const auto runs = mixture_.GroupBySegment();
  result->segment_modes.clear();
  MapTrackingResult candidate;
  double best_score = 0;
  for (const bool include_dangling : {false, true}) {
    double probability = 0;
    for (const HypothesisMixture::OnRoad run : runs) {
      const SpanPeak peak =
          FindMostLikelyPointInSpan(run, options_.lane_level_hypotheses, include_dangling, &candidate);
      probability += peak.probability;
      if (!peak.density) continue;
      result->segment_modes[candidate.segment] = {candidate.distance_along_segment, *peak.density};
      if (*peak.density <= best_score) continue;
      if (const double score = *peak.density * ContinuityWithLastResult(candidate); score > best_score) {
        best_score = score;
        result->TakeRoadPositionFrom(candidate);
      }
    }
    if (result->valid && probability >= kMinUndanglingProbability) break;
  }
}

double MapLocationTracker::ContinuityWithLastResult(const MapTrackingResult& candidate) const {
  constexpr double kMinTravelMeters = 10;
  constexpr double kTurnDegreesPerSecond = 40;
  if (!last_result_.position || !last_result_.speed) return 1;
  const double seconds = std::max(0.0, ToSeconds(last_update_time_ - last_result_.time));
  const double moved = geo::DistanceBetweenInMercatorMeters(candidate.position, last_result_.position->value);
  double continuity = Plausibility(moved, std::max(kMinTravelMeters, last_result_.speed->value * seconds));
  if (last_result_.segment_bearing) {
    const double turned = geo::AbsoluteBearingDifference(*last_result_.segment_bearing, candidate.bearing);
    continuity *= Plausibility(turned, kTurnDegreesPerSecond * std::max(1.0, seconds));
  }
  return continuity;
}

NonMapMatchedResult MapLocationTracker::GetOffSegmentMode() const {
  constexpr int64_t kCurrentMs = 2000;
  const auto is_current = [this](const Observation* observation) {
    return observation != nullptr && std::abs(observation->when_ms - last_update_time_) < kCurrentMs;
  };
  const Observations queue = observations_.pending();
  NonMapMatchedResult estimate;
  if (const Observation* speed = Latest(observations_.last_speed(), queue, SpeedOf); is_current(speed)) {
    speed->GetSpeed(&estimate.speed, &estimate.speed_standard_deviation);
  }
  if (const Observation* bearing = Latest(observations_.last_bearing(), queue, BearingOf); is_current(bearing)) {
    bearing->GetBearing(&estimate.bearing, &estimate.bearing_standard_deviation);
  }

  if (UsesOffSegmentHypotheses()) {
    const HypothesisMixture::OffRoad off_road = mixture_.off_road();
    MaybeUpdateWithOffSegmentMode(off_road, FindOffSegmentMode(off_road), last_update_time_, &estimate);
    if (estimate.valid) return estimate;
  }
  if (const Observation* fix = Latest(observations_.last_location(), queue, LocationOf)) {
    estimate.valid = fix->GetLocation(&estimate.position, &estimate.position_standard_deviation);
    estimate.outlier_probability = fix->GetOutlierProbability(options_);
    estimate.time = fix->when_ms;
  }
  return estimate;
}

// On the road or off it.

bool MapLocationTracker::DecideOnRoad(int64_t time_ms, const MapTrackingResult& result) {
  constexpr double kFastSpeed = 15;
  constexpr double kMajorRoadPriority = 0.4;
  constexpr int64_t kGraceMs = 1500;
  const bool in_tunnel = DontGoOffRoadBecauseInTunnel(time_ms);
  if (!result.valid) return false;

  const double threshold =
      on_road_ ? tuneables_.go_off_road_likelihood_threshold : tuneables_.go_on_road_likelihood_threshold;
  const bool likely = ComputeOnRoadLikelihood(time_ms) >= threshold;
  if (likely) last_on_road_likely_time_ = time_ms;
  if (!result.on_road) return false;
  const bool fast_on_major_road =
      result.speed > kFastSpeed && !result.segment.IsNull() && result.segment.GetPriority() > kMajorRoadPriority;
  // Fixes that stray from the road for a moment do not take the answer off it.
  return in_tunnel || fast_on_major_road || likely || last_on_road_likely_time_ + kGraceMs > time_ms;
}

double MapLocationTracker::ComputeOnRoadLikelihood(int64_t time_ms) const {
  constexpr double kAssumedSpeed = 15;
  constexpr double kMinAccuracyMeters = 7.5;
  const NonMapMatchedResult& mode = last_off_segment_mode_;
  if (!mode.valid) return 0;
  const int64_t age_ms = std::max<int64_t>(0, time_ms - mode.time);
  if (age_ms > kRecentMs || mode.outlier_probability > kMaxTrustedOutlierProbability) return 1;

  const double travelled = ToSeconds(age_ms) * (std::isnan(mode.speed) ? kAssumedSpeed : mode.speed);
  const double accuracy = travelled + std::max(kMinAccuracyMeters, mode.position_standard_deviation);
  const GaussianPositionObservation position(mode.time, mode.position, accuracy, kEstimateOutlierProbability);
  const GaussianHeadingObservation heading(mode.time, mode.bearing, mode.bearing_standard_deviation);
  const bool use_heading =
      options_.use_heading_for_on_road_likelihood && !std::isnan(heading.bearing) && heading.sd < kUselessBearingSd;
  const bool use_level = !LevelAt(time_ms).empty();

  double best = 0;
  for (const auto* hypothesis : mixture_.on_road()) {
    double likelihood = position.GetOnRoadLikelihood(*hypothesis, options_);
    if (likelihood <= best) continue;  // The other factors only lower it.
    if (use_heading) likelihood *= heading.GetOnRoadLikelihood(*hypothesis, options_);
    if (use_level) likelihood *= last_level_.GetOnRoadLikelihood(*hypothesis, options_);
    best = std::max(best, likelihood);
  }
  return best;
}

bool MapLocationTracker::DontGoOffRoadBecauseInTunnel(int64_t time_ms) {
  constexpr double kUnknownTunnelWeight = 0.5;
  constexpr double kMinTunnelProbability = 0.55;
  constexpr int64_t kSignalRecoveryMs = 5000;
  const int64_t last_signal =
      last_good_gps_signal_time_ != 0 ? last_good_gps_signal_time_ : observations_.last_location().when_ms;
  const bool in_tunnel = last_signal < time_ms - tuneables_.lack_of_gps_evidence_timeout_ms &&
                         mixture_.GetInTunnelProbability(kUnknownTunnelWeight) > kMinTunnelProbability;
  if (in_tunnel) last_in_tunnel_time_ = time_ms;
  const int64_t a_while_ago = time_ms - kSignalRecoveryMs;
  const bool just_left_tunnel = last_in_tunnel_time_ > a_while_ago && last_signal < a_while_ago;
  return options_.stay_on_road_in_tunnels && on_road_ && (in_tunnel || just_left_tunnel);
}

// Finishing the answer.

void MapLocationTracker::CleanupOnroadResult(MapTrackingResult* result) {
  constexpr double kLoseTrustProbability = 0.1;
  constexpr double kGainTrustProbability = 0.999;
  constexpr double kTunnelProbability = 0.25;
  constexpr double kUnknownTunnelWeight = 0.2475;  // Just too little to reach the threshold alone.
  constexpr double kMovingSpeed = 4;
  constexpr double kMovedMeters = 100;
  CalculateOverviewAccuracyOnSegment(mixture_.on_road(), result);

  const double agreement = mixture_.TotalSegmentBearingLikelihood(result->bearing);
  if (agreement < kLoseTrustProbability && mixture_.GetInTunnelProbability(kUnknownTunnelWeight) < kTunnelProbability) {
    on_road_bearing_trusted_ = false;
  } else if (agreement > kGainTrustProbability) {
    on_road_bearing_trusted_ = true;
  }
  if (!on_road_bearing_trusted_) result->bearing = MapTrackingResult::kNoBearing;

  if (!first_on_road_position_) first_on_road_position_ = result->position;
  motion_established_ = motion_established_ || on_road_bearing_trusted_ || result->speed > kMovingSpeed ||
                        geo::DistanceBetweenInMercatorMeters(result->position, *first_on_road_position_) > kMovedMeters;
  if (!motion_established_) {
    result->on_road = false;
    result->awaiting_motion = true;
  }
}

void MapLocationTracker::CleanupOffroadResult(MapTrackingResult* result, const NonMapMatchedResult& mode) {
  off_road_bearing_trusted_ = IsOffRoadBearingTrusted(mode, off_road_bearing_trusted_);
  const NonMapMatchedResult& last = last_off_segment_mode_;
  result->valid = last.valid;
  if (!last.valid) return;

  result->on_road = false;
  result->position = last.position;
  result->position_standard_deviation = last.position_standard_deviation;
  result->speed = last.speed;
  result->speed_standard_deviation = last.speed_standard_deviation;
  const bool has_bearing = off_road_bearing_trusted_ && !std::isnan(last.bearing);
  result->bearing = has_bearing ? last.bearing : MapTrackingResult::kNoBearing;
  result->bearing_standard_deviation = has_bearing ? last.bearing_standard_deviation : INFINITY;
  motion_established_ |= off_road_bearing_trusted_;
  result->awaiting_motion = !motion_established_;
}

void MapLocationTracker::SummariseResult(bool on_road, MapTrackingResult* result) {
  last_result_ = {};
  last_result_.time = last_update_time_;
  if (!result->valid) return;
  last_result_.position = IfKnown(result->position, result->position_standard_deviation);
  last_result_.speed = IfKnown(result->speed, result->speed_standard_deviation);
  last_result_.bearing = IfKnown(result->bearing, result->bearing_standard_deviation);
  if (on_road) last_result_.segment_bearing = result->segment->GetBearing(result->distance_along_segment);
  result->negative_log_likelihood = static_cast<float>(mixture_.TakeNegativeLogLikelihood());
}

maps_prw_geometry::IndoorLevelReference MapLocationTracker::LevelAt(int64_t time_ms) const {
  constexpr int64_t kLevelLifetimeMs = 1500;
  return time_ms <= last_level_.when_ms + kLevelLifetimeMs ? last_level_.level : geo::IndoorLevelReference();
}

}  // namespace maps_prw_snapping
