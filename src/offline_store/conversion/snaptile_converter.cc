#include "offline_store/conversion/snaptile_converter.h"

#include <algorithm>
#include <ranges>

#include "offline_store/conversion/segment_attributes.h"
#include "offline_store/graph/cost_evaluator.h"
#include "offline_store/graph/global_rgraph.h"

namespace maps_prw_offline::routing {
namespace {

/// The elements of all layers. A layer that fails to load is left out, and the graph records why.
template <typename T>
std::vector<const T*> AllOf(const RCell::Array<T>& array) {
  std::vector<const T*> all;
  for (int layer = 0; layer < array.num_layers(); ++layer) {
    for (const T& element : array.GetRestOfLayer({layer, 0})) all.push_back(&element);
  }
  return all;
}

/// For the routing records whose snaptile twins have the same fields under the same numbers.
void CopyTwin(const google::protobuf::MessageLite& from, google::protobuf::MessageLite* to) {
  to->ParsePartialFromString(from.SerializePartialAsString());
}

void SetTileId(RCellId id, pathfinder::SnaptileIdProto* out) {
  out->set_x(id.x());
  out->set_y(id.y());
}

}  // namespace

StatusOr<std::unique_ptr<pathfinder::Snaptile>> SnaptileConverter::Convert() && {
  const Status status = cell_.header().has_snaptile() ? ParseStoredTile() : BuildTile();
  OFFLINE_RETURN_IF_ERROR(cell_.graph().first_error());
  OFFLINE_RETURN_IF_ERROR(status);
  return std::move(tile_);
}

Status SnaptileConverter::ParseStoredTile() {
  const std::optional<std::string_view> bytes = cell_.ReadSnaptile();
  return bytes && tile_->ParseFromArray(bytes->data(), static_cast<int>(bytes->size())) ? Status() : StoreError();
}

Status SnaptileConverter::BuildTile() {
  if (cell_.segments().size() != cell_.num_internal_nodes()) return StoreError();
  cell_.reduplicator().ReduplicateArcsUpToLayer(cell_, cell_.nodes().num_layers() - 1);
  AddHeader();
  OFFLINE_RETURN_IF_ERROR(AddSharedSegments());
  for (int index = 0; index < cell_.segments().size(); ++index) {
    OFFLINE_RETURN_IF_ERROR(AddSegment({&cell_, index}));
  }
  AddExternalRefs();
  AddGeometry();
  AddTileRecords();
  return {};
}

void SnaptileConverter::AddHeader() {
  pathfinder::SnaptileHeader& header = *tile_->mutable_header();
  SetTileId(cell_.id(), header.mutable_tile_id());
  header.set_level(cell_.grid_zoom());
  header.set_num_local_segments(cell_.num_internal_nodes());
  header.set_cell_zoom_level(cell_.cell_zoom_level());
  tile_->add_cost_model()->set_boolean_option(pathfinder::RoutileCostModifier::AVOID_HIGHWAYS);
  for (pathfinder::RoutileCountry country : cell_.small_data().country()) {
    country.clear_distance_units();
    CopyTwin(country, tile_->add_country());
  }
}

Status SnaptileConverter::AddSharedSegments() {
  for (const RCellSharedSegment* stored : AllOf(cell_.shared_segments())) {
    pathfinder::SnaptileSharedSegment& shared = *tile_->add_shared_segment();
    shared.set_country_index(stored->country_index());
    if (stored->value_113()) shared.set_value_16(*stored->value_113());
    if (stored->value_114()) shared.set_value_17(*stored->value_114());
    // Until a segment turns up that runs that way.
    shared.set_forward_lane_count(0);
    shared.set_backward_lane_count(0);
  }
  return tile_->shared_segment_size() == cell_.shared_segments().size() ? Status() : StoreError();
}

Status SnaptileConverter::AddSegment(const RGraphSegment& segment) {
  const RCellSegment* record = segment.record();
  const RCellNode* node = cell_.nodes().Get(segment.index());
  if (!record || !node || record->shared_segment < 0 || record->shared_segment >= tile_->shared_segment_size())
    return StoreError();

  pathfinder::SnaptileSegment& out = *tile_->add_segment();
  out.set_shared_segment_index(record->shared_segment);
  if (record->reversed) out.set_reversed(true);
  if (record->has_sibling()) out.set_is_shadow(true);
  if (record->has_experiment()) out.set_experiment_index(record->experiment);
  if (!RGraphCostEvaluator().IsRoutable(segment)) out.set_non_driving_flags(1);
  if (routile_type_ == pathfinder::ROUTILE_TYPE_1 && node->travel_time > 0 && segment.length_meters() > 0) {
    out.set_estimated_speed(segment.length_meters() / static_cast<float>(node->travel_time));
  }
  if (const int names = NameSetIndexOf(segment); names >= 0) out.set_name_set_index(names);
  AddArcs(segment, out);
  CopySegmentNotes(segment, out);
  if (const auto* lanes = cell_.lane_data().Get(record->lane_data)) CopyLanes(*lanes, out);
  if (!record->has_sibling()) CopyRoadNotes(segment, *tile_->mutable_shared_segment(record->shared_segment));
  return {};
}

void SnaptileConverter::AddArcs(const RGraphSegment& segment, pathfinder::SnaptileSegment& out) const {
  const auto fill = [this](const RGraphArc& arc, pathfinder::SnaptileArc* added) {
    added->set_target(arc.endpoint());
    if (!RGraphCostEvaluator().CanFollow(cell_, arc.arc)) added->set_not_followable(1);
  };
  for (const RGraphArc& arc : segment.node().OriginalArcs(Direction::kOutgoing)) fill(arc, out.add_outgoing_arc());
  for (const RGraphArc& arc : segment.node().OriginalArcs(Direction::kIncoming)) {
    if (arc.endpoint() >= cell_.num_internal_nodes()) fill(arc, out.add_incoming_external_arc());
  }
  if (!out.incoming_external_arc().empty()) out.set_has_incoming_external_arc(true);
}

int SnaptileConverter::NameSetIndexOf(const RGraphSegment& segment) {
  const auto [entry, is_new] = name_sets_by_note_set_.emplace(segment.record()->route_name_note_set, -1);
  if (!is_new) return entry->second;
  if (pathfinder::SnaptileNameSet names = NameSetOf(segment); !names.name().empty()) {
    entry->second = tile_->name_set_size();
    *tile_->add_name_set() = std::move(names);
  }
  return entry->second;
}

void SnaptileConverter::AddExternalRefs() {
  for (const RCellExternalRef* ref : AllOf(cell_.external_refs())) {
    pathfinder::SnaptileExternalRef& out = *tile_->add_external_ref();
    SetTileId(cell_.NeighborId(*ref), out.mutable_tile_id());
    out.set_segment_index(ref->node);
  }
  pathfinder::RoutileCellAddendum addendum;
  for (const pathfinder::RoutileCellAddendum* of_layer : AllOf(cell_.cell_addendums())) addendum.MergeFrom(*of_layer);
  if (addendum.external_retraction_size() != tile_->external_ref_size()) return;
  for (int i = 0; i < tile_->external_ref_size(); ++i)
    CopyTwin(addendum.external_retraction(i), tile_->mutable_external_ref(i)->mutable_retraction());
}

// The coded fields are written even when empty, so a group without altitudes or without sparse ones carries them
// present and empty rather than absent. Every reader goes by their contents, never their presence, so both read alike.
void SnaptileConverter::AddGeometry() {
  for (const pathfinder::RCellMultiPolyline* group : AllOf(cell_.multipolylines())) {
    pathfinder::SnaptileMultiPolyline& out = *tile_->add_multipolyline();
    std::vector<int32_t> lengths, without_altitudes;
    group->Extract(out.mutable_encoded_polyline(), &lengths);
    group->ExtractPolylineIndicesWithoutAltitudes(&without_altitudes);
    out.mutable_vertex_count()->Assign(lengths.begin(), lengths.end());
    out.mutable_polyline_without_altitudes()->Assign(without_altitudes.begin(), without_altitudes.end());
    group->ExtractAltitudes(out.mutable_encoded_altitudes());
    group->ExtractSparseAltitudes(out.mutable_encoded_sparse_altitudes());
    group->ExtractSparseAltitudesMask(out.mutable_sparse_altitude_mask());
  }
}

void SnaptileConverter::AddTileRecords() {
  for (const auto* beacons : AllOf(cell_.beacons()) | std::views::take(1)) CopyTwin(*beacons, tile_->mutable_beacons());
  for (const auto* addendum : AllOf(cell_.dev_addendums()) | std::views::take(1))
    CopyTwin(*addendum, tile_->mutable_dev_addendum());
  for (const auto* experiment : AllOf(cell_.segment_experiments()))
    *tile_->add_segment_experiment_table() = *experiment;
}

}  // namespace maps_prw_offline::routing
