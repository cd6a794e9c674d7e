#pragma once

#include <vector>

#include "maps/prw/snapping/hypotheses/on_segment_hypothesis.h"

namespace maps_prw_snapping {

struct MapTrackingResult;

/// Turns the move from one result to the next into a path of roads, and continues it along the most likely way ahead.
class SegmentTransitionEvaluator {
 public:
  /// Writes the result's `raw_likely_future_path` and its two transition flags.
  void Evaluate(TransitionWeight weight, MapTrackingResult* result);
  /// Follows the remembered position onto a changed map; it stays where it has no counterpart.
  void RemapModalSegment(SegmentRemap remap);

  /// The path of fewest roads, both ends included, without U-turns, long detours or loops. Empty if there is none.
  static std::vector<MapSegmentRef> GetConnectingPath(const SegmentPosition& from, const SegmentPosition& to,
                                                      int max_depth);
  /// Extends `path`, which must not be empty, from its end for as long as one way on is the most likely.
  static void AppendMostLikelyFuturePath(TransitionWeight weight, std::vector<MapSegmentRef>& path);

 private:
  std::vector<MapSegmentRef> PathFromPrevious(const SegmentPosition& current, MapTrackingResult* result) const;

  SegmentPosition previous_;  ///< On a road, never a lane; null after an answer off the road.
};

}  // namespace maps_prw_snapping
