#pragma once

#include <cstdint>

#include "offline_store/graph/rgraph_segment.h"

namespace maps_prw_offline::routing {

/// Prices the moves of the road graph for one request. By default it avoids nothing and counts penalties.
struct RGraphCostEvaluator {
  static constexpr int64_t kImpassable = 0xFFFFF;

  void ApplyCostModifier(RGraphCostModifier modifier, int64_t& cost) const;
  bool CanFollow(const RCell& cell, const RCellArc& arc) const;
  bool IsRoutable(const RGraphSegment& segment) const;

  uint32_t avoidances = 0;  ///< A bit for each `RoutileCostModifier::BooleanOption`.
  bool ignores_penalties = false;
};

}  // namespace maps_prw_offline::routing
