#include "maps/prw/snapping/hypotheses/on_segment_hypothesis.h"

#include <algorithm>
#include <cmath>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/snapping/observations/observation.h"
#include "maps/prw/snapping/records/acausal_resolver.h"

namespace maps_prw_snapping {

bool OnSegmentHypothesis::IsDanglingHypothesis(double margin) const {
  const double distance = GetDistanceAlongSegment();
  return distance < -margin || distance > segment_->GetLengthMeters() + margin;
}

double OnSegmentHypothesis::GetSegmentSlope() const {
  const double length = segment_->GetLengthMeters();
  return (segment_->GetAltitude(length) - segment_->GetAltitude(0)) / length;
}

double OnSegmentHypothesis::BearingChangePerMeter(double bearing, double distance) const {
  const double ahead = distance - GetDistanceAlongSegment();
  const double step = std::copysign(std::max(std::abs(ahead), 1.0), ahead);
  return maps_prw_geometry::SignedBearingDifference(segment_->GetBearing(distance - step), bearing) / step;
}

void OnSegmentHypothesis::SplitHypothesisForFloating(AllocationPool& pool, List& out, AcausalResolver* resolver) {
  constexpr double kStationaryShare = 0.7;
  constexpr double kCoastingShare = 0.3;
  if (drift_state_ != DriftState::kNormal || GetTunnelness() == Tunnelness::kTunnel) return;
  OnSegmentHypothesis* coasting = Clone(pool);
  if (coasting == nullptr) return;

  drift_state_ = DriftState::kStationary;
  density_scale_ *= kStationaryShare;
  coasting->drift_state_ = DriftState::kCoasting;
  coasting->density_scale_ *= kCoastingShare;
  out.push_back(coasting);
  coasting->ReportClone(segment_, resolver);
}

void OnSegmentHypothesis::MigrateToSegment(MapSegmentRef segment, AcausalResolver* resolver) {
  const MapSegmentRef origin = std::exchange(segment_, std::move(segment));
  UpdateCdfCache();
  ReportClone(origin, resolver);
}

void OnSegmentHypothesis::MaybeMigrateHypothesis(SegmentRemap remap, AcausalResolver* resolver) {
  const double distance = GetModalDistanceAlongSegment();
  const SegmentPosition target = remap({segment_, distance});
  if (target.segment.IsNull() || target.segment == segment_) return;
  MigrateToApproximateSegment(target.segment, target.distance - distance, resolver);
}

void OnSegmentHypothesis::ApplyObservation(const Observation& observation, const ObservationSideInformation& side,
                                           const MapLocationTrackerOptions& options) {
  observation.ApplyToOnSegmentHypothesis(this, side, options);
}

void OnSegmentHypothesis::ApplyToAcausalResolver(AcausalResolver* resolver, const ObservationSideInformation& side,
                                                 const Observation& observation) const {
  if (resolver != nullptr) observation.ApplyToAcausalResolver(resolver, side, *this);
}

void OnSegmentHypothesis::SetProbability(double probability) {
  const double fraction = GetOnSegmentNormalisationFraction();
  density_scale_ = fraction > 0 ? probability / fraction : 0;
}

void OnSegmentHypothesis::ReportClone(const MapSegmentRef& origin, AcausalResolver* resolver) const {
  if (resolver != nullptr) resolver->DidClone(origin, *this);
}

}  // namespace maps_prw_snapping
