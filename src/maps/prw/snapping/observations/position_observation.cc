#include "maps/prw/snapping/observations/position_observation.h"

#include <algorithm>
#include <cmath>

#include <absl/strings/str_format.h>

#include "maps/prw/geometry/gaussian.h"
#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "maps/prw/snapping/hypotheses/on_segment_hypothesis.h"
#include "proto/traces/snapping_trace.pb.h"

namespace maps_prw_snapping {
namespace {

class OffSegmentPositionObservationModel final : public ObservationModel<4, 2> {
 public:
  Vector<2> operator()(const Vector<4>& state) const override { return state.head<2>(); }
};

/// A fix in world units.
struct UkfParameters {
  Vector<2> z;
  Matrix<2> R;
  OffSegmentPositionObservationModel model = {};
};

UkfParameters GetUkfParameters(const GaussianPositionObservation& fix) {
  const double sd = fix.sd * maps_prw_geometry::WorldUnitsPerMeterAtY(fix.position.y);
  return {Vector<2>(fix.position.x, fix.position.y), Matrix<2>::Identity() * Square(sd)};
}

}  // namespace

double GaussianPositionObservation::DistanceBeyondEdge(double lateral, double road_width) const {
  return std::max(std::abs(lateral) - (road_width + (dead_reckoned ? sd : 0)) / 2, 0.0);
}

double GaussianPositionObservation::GetMahalanobisDistanceTo(const LocationHypothesis& hypothesis,
                                                             double extra_sd) const {
  double variance = Square(extra_sd) + Square(sd);
  double distance = 0;
  if (const MapSegmentRef& segment = hypothesis.GetSegment(); segment.IsNull()) {
    distance = maps_prw_geometry::DistanceBetweenInMercatorMeters(position, hypothesis.GetPosition());
  } else {
    Point projected;
    const double width = segment.RoadWidth();
    distance = DistanceBeyondEdge(segment->ProjectClampedToSegment(position, projected).lateral, width);
    variance += Square(segment.GetPositionStandardDeviation()) + Square(kRoadEdgeBlur * width);
  }
  return variance == 0 ? 0 : distance / std::sqrt(variance);
}

bool GaussianPositionObservation::IsHypothesisReasonable(const LocationHypothesis& hypothesis, const Options&) const {
  constexpr double kMaxDeviations = 3;
  const MapSegmentRef& segment = hypothesis.GetSegment();
  return GetMahalanobisDistanceTo(hypothesis, segment.IsNull() ? 0 : segment.RoadWidth() / 8) <= kMaxDeviations;
}

double GaussianPositionObservation::GetOnRoadLikelihood(const OnSegmentHypothesis& hypothesis, const Options&) const {
  return gaussian::ScaledUnivariate(GetMahalanobisDistanceTo(hypothesis, 0), 0, 1);
}

double GaussianPositionObservation::CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis& hypothesis,
                                                                                 const Side& side,
                                                                                 const Options&) const {
  return hypothesis.CalculateGaussianPositionObservationModifiedScale(*this, side);
}

double GaussianPositionObservation::CalculateModifiedScaleForOffSegmentHypothesis(
    const OffSegmentHypothesis& hypothesis, const Side&, const Options&) const {
  const auto [z, R, model] = GetUkfParameters(*this);
  return hypothesis.CalculateUnscentedModifiedScale(z, R, model);
}

void GaussianPositionObservation::ApplyToOnSegmentHypothesis(OnSegmentHypothesis* hypothesis, const Side& side,
                                                             const Options&) const {
  hypothesis->ApplyGaussianPositionObservation(*this, side);
}

void GaussianPositionObservation::ApplyToOffSegmentHypothesis(OffSegmentHypothesis* hypothesis, const Side&,
                                                              const Options&) const {
  const auto [z, R, model] = GetUkfParameters(*this);
  hypothesis->ApplyUnscentedObservation(z, R, model);
}

void GaussianPositionObservation::FillSnaptraceObservationExtras(TraceExtras& extras) const {
  extras.set_is_non_position_observation(false);
  extras.set_accuracy_meters(Rounded(sd));
}

void GaussianPositionObservation::SetSnaptraceEventDetails(TraceEvent& event) const {
  auto& details = *event.mutable_position_observation();
  details.set_sd_meters(sd);
  details.set_outlier_probability(outlier_probability);
  if (dead_reckoned) details.set_dead_reckoned(true);
}

std::string GaussianPositionObservation::ToString() const {
  return absl::StrFormat("PositionObservation[when_ms=%d, position=%s, sd=%g, op=%g, dead_reckoned=%s]", when_ms,
                         maps_prw_geometry::ToLatLngString(position), sd, outlier_probability,
                         dead_reckoned ? "true" : "false");
}

}  // namespace maps_prw_snapping
