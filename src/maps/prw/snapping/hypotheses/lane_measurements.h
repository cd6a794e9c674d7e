#pragma once

#include <variant>

#include "maps/prw/snapping/hypotheses/on_segment_measurements.h"

namespace maps_prw_snapping {

/// Lines beside the vehicle measure its offset; samples along longer lines measure its heading as well.
using LaneMeasurement = std::variant<WeightedMeasurement<4, 1>, WeightedMeasurement<4, 2>>;

/// Compares the lane lines that the vehicle sees with the side information's road marks, which must be set.
LaneMeasurement MeasureLaneBoundaries(const OnSegmentHypothesisConcrete<true>& hypothesis,
                                      const LaneBoundaryObservation& observation,
                                      const ObservationSideInformation& side);

}  // namespace maps_prw_snapping
