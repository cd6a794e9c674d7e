#include "offline_store/graph/arc_reduplicator.h"

#include "offline_store/graph/rcell.h"

namespace maps_prw_offline::routing {

void ArcReduplicator::ReduplicateArcsUpToLayer(const RCell& cell, int layer) {
  if (layer < covered_layers_) return;
  for (int needed = 0; needed <= layer; ++needed) {
    if (cell.nodes().LoadLayer(needed) == nullptr) return;
  }
  const size_t first_new_node = entries_by_target_.size();
  covered_layers_ = layer + 1;
  entries_by_target_.resize(cell.nodes().first_index(covered_layers_));

  for (int owner = 0; owner < std::ssize(entries_by_target_); ++owner) {
    const RCellNode& node = *cell.nodes().Get(owner);
    for (auto [direction, words] :
         {std::pair(Direction::kOutgoing, node.outgoing_arcs), {Direction::kIncoming, node.incoming_arcs}}) {
      while (const std::optional<RCellArc> arc = RCellArc::Read(words)) {
        const bool is_new = arc->target >= first_new_node && arc->target < entries_by_target_.size();
        if (is_new && (!arc->expansion || arc->flag_b))
          entries_by_target_[arc->target].push_back({owner, direction, *arc});
      }
    }
  }
}

std::span<const ArcReduplicator::Entry> ArcReduplicator::ArcsTargeting(int node) const {
  if (node < 0 || node >= std::ssize(entries_by_target_)) return {};
  return entries_by_target_[node];
}

}  // namespace maps_prw_offline::routing
