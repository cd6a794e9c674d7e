#pragma once

#include <span>
#include <vector>

#include "offline_store/cells/fixed_records.h"

namespace maps_prw_offline::routing {

class RCell;

/// Which end of a move a node is: where it starts, or where it arrives.
enum class Direction { kOutgoing = 0, kIncoming = 1 };

/// A cell stores a move at only one of its two ends. This makes it visible from the other.
class ArcReduplicator {
 public:
  struct Entry {
    int owner;  ///< The node that stores the arc.
    Direction stored_as;
    RCellArc arc;
  };

  /// Covers the nodes of the layers up to `layer`. It only grows.
  void ReduplicateArcsUpToLayer(const RCell& cell, int layer);
  /// The arcs that name a covered node as their target, by owner.
  std::span<const Entry> ArcsTargeting(int node) const;

 private:
  int covered_layers_ = 0;
  std::vector<std::vector<Entry>> entries_by_target_;
};

}  // namespace maps_prw_offline::routing
