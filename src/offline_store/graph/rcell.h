#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "offline_store/cells/cell_id.h"
#include "offline_store/cells/fixed_records.h"
#include "offline_store/cells/layered_array.h"
#include "offline_store/cells/packed_records.h"
#include "offline_store/database/routing_db.h"
#include "offline_store/graph/arc_reduplicator.h"
#include "proto/offline/rcell_small_data.pb.h"

namespace maps_prw_offline::routing {

class GlobalRGraph;

inline int RCellNumLayers(const RCellHeader& header) { return header.arcs().layer_begin_offset_size(); }

/// The slice that holds a layer of a region.
inline int SliceOfLayer(const MemoryRegionProto& region, int layer) {
  return layer < region.layer_slice_size() ? region.layer_slice(layer) : 0;
}

/// One stored cell of the road graph, read-only. Nothing is read from disk until an element is asked for, so even
/// const calls must keep to one thread at a time. What it hands out lives as long as it does.
class RCell {
 public:
  template <typename T>
  using Array = OnDemandLoadedLayeredArray<T>;

  struct GridRect {
    pathfinder::RoutileGridCoords low, high;
  };
  struct KdTree {
    int format = 3;
    std::string_view bytes;
  };

  /// The header's zooms must be valid.
  RCell(RCellHeaderPtr header, GlobalRGraph& graph, int dataset_slot);
  RCell(const RCell&) = delete;
  RCell& operator=(const RCell&) = delete;

  const RCellHeader& header() const { return *header_; }
  GlobalRGraph& graph() const { return graph_; }
  RCellId id() const { return id_; }
  int grid_zoom() const { return grid_zoom_; }
  int cell_zoom_level() const { return CellZoomLevel(header_->header()); }
  int tiling_value() const { return tiling_value_; }
  /// Node indices from here on name external references.
  int num_internal_nodes() const { return header_->header().num_local_segments(); }

  /// `coords` lie in the cell's own grid.
  bool ContainsCoords(pathfinder::RoutileGridCoords coords) const;
  GridRect GetRectAtMaxZoom() const;
  /// Columns wrap round the world; a row off the grid gives the cell at (0, 0).
  RCellId NeighborId(const RCellExternalRef& ref) const;

  bool PatchAvailable() const { return header_->has_patch_slice_index(); }
  std::optional<std::string_view> ReadPatch() const;
  std::optional<KdTree> ReadKdTree(int index) const;
  /// The serialised `Snaptile` of a cell that stores one whole.
  std::optional<std::string_view> ReadSnaptile() const { return ReadLayer(header_->snaptile(), 0); }

  /// Appends a shared segment's points, and its altitudes unless that is null. False when it cannot be read.
  bool AppendPolyline(int shared_segment, pathfinder::routile_multipolyline::Polyline* points,
                      std::vector<float>* altitudes) const;
  /// The byte array from `position` to the end of its layer.
  std::string_view BytesAt(int position) const;
  /// Empty when the cell has none that can be read.
  const RCellSmallData& small_data() const;
  bool has_feature_ids() const;
  ArcReduplicator& reduplicator() const { return reduplicator_; }

  const Array<RGraphCostModifier>& cost_modifiers() const { return cost_modifiers_; }
  const Array<uint32_t>& arc_words() const { return arc_words_; }
  const Array<RCellNode>& nodes() const { return nodes_; }
  const Array<char>& note_data() const { return note_data_; }
  const Array<RCellNoteSetEntry>& note_sets() const { return note_sets_; }
  const Array<RCellSegment>& segments() const { return segments_; }
  const Array<RCellSharedSegment>& shared_segments() const { return shared_segments_; }
  const Array<RCellExternalRef>& external_refs() const { return external_refs_; }
  const Array<FeatureId>& feature_ids() const { return feature_ids_; }
  const Array<pathfinder::RCellMultiPolyline>& multipolylines() const { return multipolylines_; }
  const Array<pathfinder::RoutileLaneData>& lane_data() const { return lane_data_; }
  const Array<pathfinder::SegmentExperiment>& segment_experiments() const { return segment_experiments_; }
  // These hold at most one message a layer: ask for `layer_begin`.
  const Array<pathfinder::RoutileBeacons>& beacons() const { return beacons_; }
  const Array<pathfinder::RoutileDevAddendum>& dev_addendums() const { return dev_addendums_; }
  const Array<pathfinder::RoutileCellAddendum>& cell_addendums() const { return cell_addendums_; }

 private:
  std::optional<std::string_view> ReadLayer(const MemoryRegionProto& region, int layer) const;
  template <typename T, typename Decode>
  Array<T> MakeArray(const MemoryRegionProto& region, const std::vector<int>& counts, Decode decode) const;
  template <typename T>
  Array<T> FixedArray(const MemoryRegionProto& region) const;
  template <typename T, typename Decode>
  Array<T> DecodedArray(const MemoryRegionProto& region, Decode decode) const;
  template <typename Message>
  Array<Message> MessagePerLayer(const MemoryRegionProto& region) const;
  Array<RCellNode> NodeArray() const;

  const RCellHeaderPtr header_;
  GlobalRGraph& graph_;
  const RCellId id_;
  const int grid_zoom_;
  const int tiling_value_;
  Array<RGraphCostModifier> cost_modifiers_;
  Array<uint32_t> arc_words_;
  Array<RCellNode> nodes_;
  Array<char> note_data_;
  Array<RCellNoteSetEntry> note_sets_;
  Array<RCellSegment> segments_;
  Array<RCellSharedSegment> shared_segments_;
  Array<RCellExternalRef> external_refs_;
  Array<FeatureId> feature_ids_;
  Array<pathfinder::RCellMultiPolyline> multipolylines_;
  Array<pathfinder::RoutileLaneData> lane_data_;
  Array<pathfinder::SegmentExperiment> segment_experiments_;
  Array<pathfinder::RoutileBeacons> beacons_;
  Array<pathfinder::RoutileDevAddendum> dev_addendums_;
  Array<pathfinder::RoutileCellAddendum> cell_addendums_;
  mutable std::optional<RCellSmallData> small_data_;
  mutable ArcReduplicator reduplicator_;
};

}  // namespace maps_prw_offline::routing
