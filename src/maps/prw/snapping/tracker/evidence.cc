// How a batch of observations reaches the hypotheses.

#include <algorithm>
#include <cmath>

#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "maps/prw/snapping/tracker/map_location_tracker.h"
#include "maps/prw/snapping/tracker/tracker_constants.h"

namespace maps_prw_snapping {
namespace {

template <typename Kind>
bool Holds(std::span<const ObservationVariant> batch) {
  return std::ranges::any_of(batch, [](const ObservationVariant& v) { return std::holds_alternative<Kind>(v); });
}

void Raise(double& maximum, double value) { maximum = std::max(maximum, value); }

void CalculateMapVariances(ObservationSideInformation& side, HypothesisMixture::OnRoad hypotheses,
                           const MapLocationTrackerOptions& options) {
  for (const auto* hypothesis : hypotheses) {
    const MapSegmentRef& segment = hypothesis->GetSegment();
    Raise(side.map_position_variance, Square(segment.GetPositionStandardDeviation()));
    Raise(side.map_bearing_variance, Square(segment.GetBearingStandardDeviation()));
    if (segment->HasAltitude()) Raise(side.map_altitude_variance, Square(segment.GetAltitudeStandardDeviation()));
    const double curvature = std::abs(segment->GetCurvature(hypothesis->GetDistanceAlongSegment()));
    Raise(side.curvature_bearing_spread,
          curvature * options.bearing_observation_flat_top_strength * segment.RoadWidth() * kDegreesPerRadian);
  }
}

void CalculateAltitudeRange(ObservationSideInformation& side, HypothesisMixture::OnRoad hypotheses) {
  for (const auto* hypothesis : hypotheses) {
    const MapSegmentRef& segment = hypothesis->GetSegment();
    if (!segment->HasAltitude()) continue;
    const double altitude = hypothesis->GetSegmentAltitude();
    side.min_segment_altitude = std::min(side.min_segment_altitude, altitude);
    Raise(side.max_segment_altitude, altitude);
    Raise(side.max_segment_altitude_standard_deviation, segment.GetAltitudeStandardDeviation());
  }
}

/// Applying an observation to only some hypotheses would make their weights incomparable.
template <typename Population>
bool AppliesToAll(const Observation& observation, Population population, const ObservationSideInformation& side,
                  const MapLocationTrackerOptions& options) {
  return std::ranges::all_of(
      population, [&](const auto* hypothesis) { return observation.CanApplyToHypothesis(*hypothesis, side, options); });
}

}  // namespace

void MapLocationTracker::UpdateWithEvidence(Observations batch, Cycle& cycle) {
  mixture_.SortAndRescaleHypotheses();
  ObservationSideInformation side = GatherSideInformation(batch, cycle.time_ms);
  const bool in_tunnel = DontGoOffRoadBecauseInTunnel(cycle.time_ms);

  for (const ObservationVariant& variant : batch) {
    if (IsSpeedWithoutContext(variant)) continue;
    const Observation& observation = AsObservation(variant);
    side.observation_id = observation.id;
    if (observation.GetDeadReckoned()) off_segment_hypotheses_disabled_ = true;
    if (!UsesOffSegmentHypotheses()) mixture_.DropOffSegmentHypotheses();
    for (const auto* hypothesis : mixture_.on_road()) {
      hypothesis->ApplyToAcausalResolver(acausal_resolver_.get(), side, observation);
    }

    const bool on_road_takes = AdmitOnRoad(variant, side, in_tunnel, cycle);
    const bool off_road_takes = AdmitOffRoad(observation, side);
    if (!on_road_takes && !off_road_takes) {
      observations_.RememberLocationIfFirst(variant);
      continue;
    }
    observations_.Remember(variant);
    if (observation.IsLaneBoundaryObservation()) last_lane_boundary_time_ = observation.when_ms;
    if (off_road_takes) {
      for (auto* hypothesis : mixture_.off_road()) hypothesis->ApplyObservation(observation, side, options_);
    }
    if (on_road_takes) {
      for (auto* hypothesis : mixture_.on_road()) hypothesis->ApplyObservation(observation, side, options_);
    }
    mixture_.ScaleTotalProbabilityToOne();
  }
}

ObservationSideInformation MapLocationTracker::GatherSideInformation(Observations batch, int64_t time_ms) const {
  const HypothesisMixture::OnRoad on_road = mixture_.on_road();
  ObservationSideInformation side;
  CalculateMapVariances(side, on_road, options_);
  if (const auto bearing = BearingOf(observations_.last_bearing())) {
    side.last_bearing = bearing->value;
    side.last_bearing_time = observations_.last_bearing().when_ms;
  }
  side.lane_boundary_recent = last_lane_boundary_time_ + kRecentMs > time_ms;
  if (Holds<AltitudeObservation>(batch)) CalculateAltitudeRange(side, on_road);
  if (road_marks_lookup_ && !on_road.empty() && Holds<LaneBoundaryObservation>(batch)) {
    side.local_road_marks = road_marks_lookup_(on_road.front()->GetPosition());
  }
  if (last_result_.speed) side.previous_speed = last_result_.speed->value;
  side.debug = time_ms == options_.dev_params.debug_update_time_ms();
  return side;
}

/// A speed alone would carry a tracker that knows neither place nor direction off along an arbitrary road.
bool MapLocationTracker::IsSpeedWithoutContext(const ObservationVariant& observation) const {
  constexpr int64_t kMaxContextAgeMs = 5000;
  constexpr double kPoorBearingDegrees = 30;
  if (!std::holds_alternative<GaussianSpeedObservation>(observation)) return false;
  const int64_t last_context = std::max(observations_.last_bearing().when_ms, observations_.last_location().when_ms);
  return last_context < TimeOf(observation) - kMaxContextAgeMs &&
         (!last_result_.position || last_result_.position->sd > kPoorAccuracyMeters) &&
         (!last_result_.bearing || last_result_.bearing->sd > kPoorBearingDegrees);
}

bool MapLocationTracker::AdmitOnRoad(const ObservationVariant& variant, const ObservationSideInformation& side,
                                     bool in_tunnel, Cycle& cycle) {
  const Observation& observation = AsObservation(variant);
  if (std::holds_alternative<GaussianSpeedObservation>(variant) && !motion_established_) return false;
  if (!AppliesToAll(observation, mixture_.on_road(), side, options_)) return false;
  if (observation.IsLaneBoundaryObservation()) return true;

  const double outlier_probability = observation.GetOutlierProbability(options_);
  const auto explains = [&](const OnSegmentHypothesis* hypothesis) {
    return observation.CalculateModifiedScaleForOnSegmentHypothesis(*hypothesis, side, options_) > outlier_probability;
  };
  if (std::ranges::any_of(mixture_.on_road(), explains)) return true;

  cycle.Count(maps_prw_snapping_metrics::SnappingEvent::kOutlierForAllRoads);
  if (IsUsefulLocation(observation) && !in_tunnel) {
    GenerateHypothesesOnSegmentsFromLocationObservation(observation, cycle);
  } else {
    GenerateHypothesesOnSegmentsFromBearingObservation(observation, cycle);
  }
  return false;
}

bool MapLocationTracker::AdmitOffRoad(const Observation& observation, const ObservationSideInformation& side) {
  if (!UsesOffSegmentHypotheses()) return true;
  if (!AppliesToAll(observation, mixture_.off_road(), side, options_)) return false;

  const double outlier_probability = observation.GetOutlierProbability(options_);
  const auto explains = [&](const OffSegmentHypothesis* hypothesis) {
    return observation.CalculateModifiedScaleForOffSegmentHypothesis(*hypothesis, side, options_) > outlier_probability;
  };
  if (std::ranges::any_of(mixture_.off_road(), explains)) return true;

  if (const auto location = LocationOf(observation)) {
    if (auto* added = mixture_.AddOffRoad(location->value)) {
      added->SetPosition(location->value, location->sd * maps_prw_geometry::WorldUnitsPerMeterAtY(location->value.y));
      added->set_failsafe(true);
    }
  } else if (!mixture_.off_road().empty()) {
    if (auto* added = mixture_.AddOffRoad(*mixture_.off_road().front())) {
      added->ApplyObservation(observation, side, options_);
    }
  }
  return false;
}

}  // namespace maps_prw_snapping
