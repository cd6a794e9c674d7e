#include "offline_store/graph/subpath.h"

namespace maps_prw_offline::routing {
namespace {

bool IsNode(const RGraphSegment& segment, GlobalNodeId id) {
  return segment.cell() != nullptr && GlobalNodeId{segment.cell()->id(), static_cast<uint32_t>(segment.index())} == id;
}

int GetArcEndpoint(const RGraphSegment& from, Direction direction, int arc_number) {
  if (from.cell() == nullptr) return -1;
  const std::vector<RGraphArc> arcs = from.node().OriginalArcs(direction);
  return arc_number >= 0 && arc_number < std::ssize(arcs) ? arcs[arc_number].endpoint() : -1;
}

}  // namespace

bool Subpath::MatchesPath(std::span<const RGraphSegment> path, int i, int position, bool partial) const {
  if (size() == 0) return true;
  if (position < 0) position += size();
  const int start = i - position;
  if (i < 0 || i >= std::ssize(path)) return false;
  if (!partial && (start < 0 || start + size() > std::ssize(path))) return false;
  // The aligned segment is taken as it is; only its cell, which names what the others must be, is needed.
  for (int k = std::max(0, -start); k < size() && start + k < std::ssize(path); ++k) {
    if (k == position) continue;
    if (path[i].cell() == nullptr || !SegmentMatchesSubpathAtIndex(path[start + k], k, *path[i].cell(), k > position))
      return false;
  }
  return true;
}

bool SimpleSubpath::SegmentMatchesSubpathAtIndex(const RGraphSegment& segment, int position, const RCell& cell,
                                                 bool) const {
  const std::optional<GlobalNodeId> wanted = ResolveNodeIndex(cell, Get(position));
  return wanted && IsNode(segment.main_segment(), *wanted);
}

CompactSubpath::CompactSubpath(const RGraphSegment& carrier, const pathfinder::RoutileNote& note)
    : cell_(carrier.cell()),
      anchor_(note.backward_arc_size()),
      arc_numbers_(note.backward_arc().rbegin(), note.backward_arc().rend()) {
  arc_numbers_.push_back(-1);
  arc_numbers_.insert(arc_numbers_.end(), note.forward_arc().begin(), note.forward_arc().end());
  nodes_.assign(arc_numbers_.size(), -1);
  nodes_[anchor_] = carrier.main_segment().index();
}

int CompactSubpath::MainIndexOf(int node) const {
  return node < 0 || node >= cell_->num_internal_nodes() ? node : RGraphSegment(cell_, node).main_segment().index();
}

int CompactSubpath::GetInternal(int position) const {
  if (position < 0 || position >= size()) return -1;
  const int step = position > anchor_ ? 1 : -1;
  for (int known = anchor_; nodes_[position] == -1 && known != position && nodes_[known] != -1; known += step) {
    int& next = nodes_[known + step];
    if (next != -1) continue;
    const RGraphSegment from = RGraphSegment(cell_, nodes_[known]).main_segment();
    next = step > 0 ? GetArcEndpoint(from, Direction::kOutgoing, arc_numbers_[known + step])
                    : MainIndexOf(GetArcEndpoint(from, Direction::kIncoming, arc_numbers_[known + step]));
  }
  return nodes_[position];
}

int CompactSubpath::Get(int position) const { return MainIndexOf(GetInternal(position)); }

bool CompactSubpath::SegmentMatchesSubpathAtIndex(const RGraphSegment& segment, int position, const RCell& cell,
                                                  bool forward) const {
  const std::optional<GlobalNodeId> wanted = ResolveNodeIndex(cell, GetInternal(position));
  if (!wanted) return false;
  if (IsNode(segment, *wanted)) return true;
  const RGraphSegment main = segment.main_segment();
  if (main.cell() == nullptr || main.cell()->id() != wanted->cell) return false;
  if (!forward || wanted->cell != cell.id()) return IsNode(main, *wanted);

  // Going forwards the subpath may itself name a shadow: any shadow of the same road will do.
  const RCellSegment& own = *segment.record();
  const RCellSegment* named = cell.segments().Get(static_cast<int>(wanted->node));
  return own.has_sibling() && named != nullptr && named->shared_segment == own.shared_segment &&
         named->reversed == own.reversed;
}

}  // namespace maps_prw_offline::routing
