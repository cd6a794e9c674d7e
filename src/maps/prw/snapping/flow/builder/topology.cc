// Which segments repeat or oppose each other, and where each leads.

#include "maps/prw/snapping/flow/builder/flow_tile_builder.h"

namespace maps_prw_snapping::flow {
namespace {

bool IsFollowable(const pathfinder::SnaptileArc& arc) { return (arc.not_followable() & 1) == 0; }

}  // namespace

void FlowTileBuilder::RemapShadowSegmentIndices() {
  absl::flat_hash_map<uint16_t, int> originals;
  for (const Segment& segment : segments_) {
    if (!segment.proto->is_shadow()) originals.try_emplace(segment.PolylineCode(), segment.index);
  }
  for (Segment& segment : segments_) {
    const auto original = originals.find(segment.PolylineCode());
    segment.shadow = segment.proto->is_shadow() && !segment.IsInsideJunction() && original != originals.end();
    segment.canonical = segment.shadow ? original->second : segment.index;
    segments_[segment.canonical].has_lead_in |= segment.has_lead_in;
    if (!segment.ShadowOrNonDriving()) roads_.push_back(&segment);
  }
}

void FlowTileBuilder::SetSiblings() {
  std::vector<int> by_polyline_code(2 * polylines_.size(), kNone);
  for (const Segment* road : roads_) by_polyline_code[road->PolylineCode()] = road->index;
  for (Segment* road : roads_) road->sibling = by_polyline_code[road->PolylineCode() ^ 1];
}

bool FlowTileBuilder::SetLogicalConnections() {
  return std::ranges::all_of(segments_,
                             [this](Segment& segment) { return AddConnections(segment) && AddLeadIns(segment); });
}

std::optional<int64_t> FlowTileBuilder::ExternalIndexOf(int arc_target) const {
  const int first_external = snaptile_.header().num_local_segments();
  if (arc_target < snaptile_.segment_size() || arc_target < first_external) return std::nullopt;
  return int64_t{arc_target} - first_external;
}

bool FlowTileBuilder::AddConnections(Segment& segment) {
  int64_t lanes_ahead = 0;
  for (int i = 0; i < segment.proto->outgoing_arc_size(); ++i) {
    const pathfinder::SnaptileArc& arc = segment.proto->outgoing_arc(i);
    if (!IsFollowable(arc)) continue;
    if (arc.target() < 0) return false;

    if (const std::optional<int64_t> external = ExternalIndexOf(arc.target())) {
      if (*external >= snaptile_.external_ref_size()) return false;
      segment.connections.push_back({.target = static_cast<int>(*external), .external = true, .arc_index = i});
      ++lanes_ahead;
    } else if (arc.target() < std::ssize(segments_)) {
      Segment& target = segments_[segments_[arc.target()].canonical];
      if (!target.IsDrivable()) continue;
      segment.connections.push_back({.target = target.index, .arc_index = i});
      segment.connects_to_itself |= &target == &segment;
      lanes_ahead += target.OwnLaneCount();
      target.incoming_lanes += segment.OwnLaneCount();
    }
  }
  segment.lanes_fully_connected = segment.connections.size() >= 2 && lanes_ahead == segment.OwnLaneCount();
  return true;
}

bool FlowTileBuilder::AddLeadIns(Segment& segment) const {
  for (const pathfinder::SnaptileArc& arc : segment.proto->incoming_external_arc()) {
    const std::optional<int64_t> external = ExternalIndexOf(arc.target());
    if (!IsFollowable(arc) || !external) continue;
    if (*external >= snaptile_.external_ref_size()) return false;
    segment.lead_in_connectors.push_back({.external_ref = &snaptile_.external_ref(static_cast<int>(*external))});
  }
  if (segment.proto->has_incoming_external_arc() && segment.lead_in_connectors.empty()) {
    segment.lead_in_connectors.emplace_back();
  }
  return true;
}

void FlowTileBuilder::FlagBranchingTynes() {
  for (Segment* road : roads_) {
    for (Connection& connection : road->connections) connection.branching_tyne = road->connections.size() >= 2;
  }
}

}  // namespace maps_prw_snapping::flow
