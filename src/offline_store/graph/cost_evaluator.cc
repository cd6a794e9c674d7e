#include "offline_store/graph/cost_evaluator.h"

#include "offline_store/graph/notes.h"

namespace maps_prw_offline::routing {

void RGraphCostEvaluator::ApplyCostModifier(RGraphCostModifier modifier, int64_t& cost) const {
  if (modifier.option() != RGraphCostModifier::kUnconditional && (avoidances >> modifier.option() & 1) == 0) return;
  if (ignores_penalties && modifier.is_penalty()) return;
  cost = modifier.delta() == 0 ? kImpassable : cost + modifier.delta();
}

bool RGraphCostEvaluator::CanFollow(const RCell& cell, const RCellArc& arc) const {
  int64_t cost = arc.cost;
  if (const RGraphCostModifier* shared =
          arc.shared_modifier ? cell.cost_modifiers().Get(static_cast<int>(*arc.shared_modifier)) : nullptr) {
    ApplyCostModifier(*shared, cost);
  }
  for (RGraphCostModifier modifier : arc.inline_modifiers) ApplyCostModifier(modifier, cost);
  return cost < kImpassable;
}

bool RGraphCostEvaluator::IsRoutable(const RGraphSegment& segment) const {
  const RCellNode* node = segment.cell()->nodes().Get(segment.index());
  if (node == nullptr || node->travel_time == 0) return false;
  int64_t cost = int64_t{node->travel_time} + (ignores_penalties ? 0 : node->penalty);
  for (RGraphNoteIterator notes(segment, pathfinder::RoutileNote::COST_MODIFIER); !notes.done(); notes.Next()) {
    const pathfinder::RoutileCostModifier& stored = notes.note().cost_modifier();
    // Only an absent delta closes the road: one that is given as 0 adds nothing.
    if (!notes.note().subpath_segment().empty() || (stored.has_cost_delta() && stored.cost_delta() == 0)) continue;
    if (const auto modifier =
            RGraphCostModifier::Pack(stored.boolean_option(), stored.is_penalty(), stored.cost_delta()))
      ApplyCostModifier(*modifier, cost);
  }
  return cost < kImpassable;
}

}  // namespace maps_prw_offline::routing
