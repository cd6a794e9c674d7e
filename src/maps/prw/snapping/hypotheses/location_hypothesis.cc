#include "maps/prw/snapping/hypotheses/location_hypothesis.h"

#include <cmath>

#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "maps/prw/snapping/hypotheses/on_segment_hypothesis.h"

namespace maps_prw_snapping {

void LocationHypothesis::Visit(absl::FunctionRef<void(const OnSegmentHypothesis&)> on_road,
                               absl::FunctionRef<void(const OffSegmentHypothesis&)> off_road) const {
  if (const OnSegmentHypothesis* on_segment = DowncastOnSegmentHypothesis()) {
    on_road(*on_segment);
  } else {
    off_road(*DowncastOffSegmentHypothesis());
  }
}

void LocationHypothesis::ScaleForLackOfEvidence(double seconds) {
  if (drift_state_ == DriftState::kCoasting) ScaleProbabilityDensity(std::exp2(-seconds));
}

}  // namespace maps_prw_snapping
