#include "maps/prw/snapping/observations/observation.h"

#include <cmath>

#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "maps/prw/snapping/hypotheses/on_segment_hypothesis.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {

int32_t Observation::Rounded(double value) { return util::Rounded(value); }

void ReweightingObservation::ApplyToOnSegmentHypothesis(OnSegmentHypothesis* hypothesis, const Side& side,
                                                        const Options& options) const {
  hypothesis->ScaleProbabilityDensity(CalculateModifiedScaleForOnSegmentHypothesis(*hypothesis, side, options));
}

void ReweightingObservation::ApplyToOffSegmentHypothesis(OffSegmentHypothesis* hypothesis, const Side& side,
                                                         const Options& options) const {
  hypothesis->ScaleProbabilityDensity(CalculateModifiedScaleForOffSegmentHypothesis(*hypothesis, side, options));
}

}  // namespace maps_prw_snapping
