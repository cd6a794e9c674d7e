#pragma once

#include <optional>
#include <span>
#include <vector>

#include "offline_store/graph/rcell.h"

namespace maps_prw_offline::routing {

/// An arc as one of its ends sees it.
struct RGraphArc {
  /// The node at the other end, which may be an external reference.
  int endpoint() const { return owner >= 0 ? owner : static_cast<int>(arc.target); }

  RCellArc arc;
  int owner = -1;  ///< The node that stores the arc, when that is the other end.
};

/// A segment as a node of the routing graph. It does not own its cell.
struct RGraphNode {
  /// The arcs of the road network itself, that is those without an expansion. An arc's number is its place here.
  std::vector<RGraphArc> OriginalArcs(Direction direction) const;
  std::optional<RGraphArc> FindOriginalArc(GlobalNodeId target, Direction direction) const;

  const RCell* cell = nullptr;
  int index = -1;
};

/// Walks a node's arcs in one direction: first those stored at it, then those that other nodes store.
class RGraphArcIterator {
 public:
  RGraphArcIterator(RGraphNode node, Direction direction) { Reset(node, direction); }

  void Reset(RGraphNode node, Direction direction);
  bool done() const { return !current_; }
  const RGraphArc& operator*() const { return *current_; }
  void Next();

 private:
  RGraphNode node_;
  Direction direction_;
  std::span<const uint32_t> stored_words_;
  size_t next_reduplicated_;
  std::optional<RGraphArc> current_;
};

/// The node that an index of `cell` names, there or through an external reference. Nothing when it names none.
std::optional<GlobalNodeId> ResolveNodeIndex(const RCell& cell, int index);

}  // namespace maps_prw_offline::routing
