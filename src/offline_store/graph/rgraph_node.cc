#include "offline_store/graph/rgraph_node.h"

namespace maps_prw_offline::routing {

void RGraphArcIterator::Reset(RGraphNode node, Direction direction) {
  node_ = node;
  direction_ = direction;
  next_reduplicated_ = 0;
  stored_words_ = {};
  const LayeredIndex place = node.cell->nodes().GetLayeredIndex(node.index);
  if (const RCellNode* record = node.cell->nodes().GetFromLayeredIndex(place)) {
    stored_words_ = direction == Direction::kOutgoing ? record->outgoing_arcs : record->incoming_arcs;
    node.cell->reduplicator().ReduplicateArcsUpToLayer(*node.cell, place.layer);
  }
  Next();
}

void RGraphArcIterator::Next() {
  current_.reset();
  if (std::optional<RCellArc> stored = RCellArc::Read(stored_words_)) current_ = {*std::move(stored)};
  const auto others = node_.cell->reduplicator().ArcsTargeting(node_.index);
  while (!current_ && next_reduplicated_ < others.size()) {
    // What leaves the other node arrives here, and the other way round.
    const ArcReduplicator::Entry& entry = others[next_reduplicated_++];
    if (entry.stored_as != direction_) current_ = {entry.arc, entry.owner};
  }
}

std::vector<RGraphArc> RGraphNode::OriginalArcs(Direction direction) const {
  std::vector<RGraphArc> arcs;
  for (RGraphArcIterator arc(*this, direction); !arc.done(); arc.Next()) {
    if (!(*arc).arc.expansion) arcs.push_back(*arc);
  }
  return arcs;
}

std::optional<RGraphArc> RGraphNode::FindOriginalArc(GlobalNodeId target, Direction direction) const {
  for (const RGraphArc& arc : OriginalArcs(direction)) {
    if (ResolveNodeIndex(*cell, arc.endpoint()) == target) return arc;
  }
  return std::nullopt;
}

std::optional<GlobalNodeId> ResolveNodeIndex(const RCell& cell, int index) {
  if (index < 0) return std::nullopt;
  if (index < cell.num_internal_nodes()) return GlobalNodeId{cell.id(), static_cast<uint32_t>(index)};
  const RCellExternalRef* ref =
      cell.external_refs().Get(util::SaturatingCast<int>(int64_t{index} - cell.num_internal_nodes()));
  if (ref == nullptr) return std::nullopt;
  return GlobalNodeId{cell.NeighborId(*ref), static_cast<uint32_t>(ref->node)};
}

}  // namespace maps_prw_offline::routing
