#pragma once

#include <cstdint>
#include <optional>

#include "maps/prw/snapping/records/tracking_result.h"
#include "maps/prw/snapping/tracker/hypothesis_mixture.h"

// The densest point of a mixture of hypotheses, and how widely the mixture spreads around it.
namespace maps_prw_snapping {

/// The densest point's density, and the summed probability of the hypotheses searched.
struct SpanPeak {
  std::optional<double> density;  ///< None if no hypothesis was considered.
  double probability = 0;         ///< Of the hypotheses considered.
};

/// Finds the densest point of `hypotheses`, which share one segment and the form that `lane_level` names, and writes it
/// to `result` as an answer without deviations. Dangling hypotheses are those whose mean has left the segment.
SpanPeak FindMostLikelyPointInSpan(HypothesisMixture::OnRoad hypotheses, bool lane_level, bool include_dangling,
                                   MapTrackingResult* result);

/// The position, speed and bearing at the densest point; not valid if there are no hypotheses.
NonMapMatchedResult FindOffSegmentMode(HypothesisMixture::OffRoad hypotheses);

/// Takes the position from `mode`, and the speed and bearing too where they are more precise than those of `result`.
void MaybeUpdateWithOffSegmentMode(HypothesisMixture::OffRoad hypotheses, const NonMapMatchedResult& mode,
                                   int64_t time_ms, NonMapMatchedResult* result);

/// Fills the deviations of an on-road answer from the spread of all hypotheses around it.
void CalculateOverviewAccuracyOnSegment(HypothesisMixture::OnRoad hypotheses, MapTrackingResult* result);

}  // namespace maps_prw_snapping
