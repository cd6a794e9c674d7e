#include "offline_store/graph/rcell.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "offline_store/cells/message_encoding.h"
#include "offline_store/graph/global_rgraph.h"

namespace maps_prw_offline::routing {
namespace {

int64_t LayerLength(const MemoryRegionProto& region, int layer) {
  if (layer >= region.layer_end_offset_size()) return -1;
  return int64_t{region.layer_end_offset(layer)} - region.layer_begin_offset(layer);
}

/// The recorded element count of each layer, or else as many as fit.
std::vector<int> DefaultNumElements(const MemoryRegionProto& region, int record_size) {
  std::vector<int> counts;
  for (int layer = 0; layer < region.layer_begin_offset_size(); ++layer) {
    counts.push_back(layer < region.layer_num_elements_size()
                         ? region.layer_num_elements(layer)
                         : util::SaturatingCast<int>(LayerLength(region, layer) / record_size));
  }
  return counts;
}

// Copies, since a layer may begin at any byte of its slice.
template <typename T>
std::optional<std::vector<T>> CopyRecords(std::string_view bytes, int count) {
  if (count * sizeof(T) > bytes.size()) return std::nullopt;
  std::vector<T> records(count);
  if (count > 0) std::memcpy(records.data(), bytes.data(), count * sizeof(T));
  return records;
}

}  // namespace

template <typename T, typename Decode>
RCell::Array<T> RCell::MakeArray(const MemoryRegionProto& region, const std::vector<int>& counts, Decode decode) const {
  return Array<T>(counts, [this, &region, decode](int layer, int count) -> std::optional<std::vector<T>> {
    const std::optional<std::string_view> bytes = ReadLayer(region, layer);
    if (!bytes) return std::nullopt;
    std::optional<std::vector<T>> elements = decode(*bytes, count, layer);
    if (!elements) graph_.RecordError(StoreError());
    return elements;
  });
}

template <typename T, typename Decode>
RCell::Array<T> RCell::DecodedArray(const MemoryRegionProto& region, Decode decode) const {
  return MakeArray<T>(region, DefaultNumElements(region, sizeof(T)),
                      [decode](std::string_view bytes, int count, int) { return decode(bytes, count); });
}

template <typename T>
RCell::Array<T> RCell::FixedArray(const MemoryRegionProto& region) const {
  return DecodedArray<T>(region, CopyRecords<T>);
}

template <typename Message>
RCell::Array<Message> RCell::MessagePerLayer(const MemoryRegionProto& region) const {
  return MakeArray<Message>(
      region, std::vector(region.layer_begin_offset_size(), 1),
      [](std::string_view bytes, int count, int) { return proto_encoding::DecodeLayer<Message>(bytes, count); });
}

RCell::Array<RCellNode> RCell::NodeArray() const {
  const auto decode = [this](std::string_view bytes, int count, int layer) {
    return RCellNode::Decode(bytes, count, arc_words_.GetRestOfLayer({layer, 0}));
  };
  return MakeArray<RCellNode>(header_->nodes(), DefaultNumElements(header_->nodes(), sizeof(RCellNode)), decode);
}

RCell::RCell(RCellHeaderPtr header, GlobalRGraph& graph, int dataset_slot)
    : header_(std::move(header)),
      graph_(graph),
      id_(dataset_slot, header_->header().cell().x(), header_->header().cell().y()),
      grid_zoom_(graph.dataset(dataset_slot).grid_zoom()),
      tiling_value_(graph.dataset(dataset_slot).routile_dataset_metadata().tiling().value_6()),
      cost_modifiers_(FixedArray<RGraphCostModifier>(header_->cost_modifiers())),
      arc_words_(FixedArray<uint32_t>(header_->arcs())),
      nodes_(NodeArray()),
      note_data_(FixedArray<char>(header_->note_data())),
      note_sets_(FixedArray<RCellNoteSetEntry>(header_->note_sets())),
      segments_(DecodedArray<RCellSegment>(header_->segments(), RCellSegment::Decode)),
      shared_segments_(FixedArray<RCellSharedSegment>(header_->shared_segments())),
      external_refs_(DecodedArray<RCellExternalRef>(header_->external_refs(), RCellExternalRef::Decode)),
      feature_ids_(FixedArray<FeatureId>(header_->feature_ids())),
      multipolylines_(
          DecodedArray<pathfinder::RCellMultiPolyline>(header_->multipolylines(), rcell_multipolyline::Decode)),
      lane_data_(DecodedArray<pathfinder::RoutileLaneData>(header_->lane_data(),
                                                           proto_encoding::DecodeLayer<pathfinder::RoutileLaneData>)),
      segment_experiments_(DecodedArray<pathfinder::SegmentExperiment>(
          header_->segment_experiments(), proto_encoding::DecodeLayer<pathfinder::SegmentExperiment>)),
      beacons_(MessagePerLayer<pathfinder::RoutileBeacons>(header_->beacons())),
      dev_addendums_(MessagePerLayer<pathfinder::RoutileDevAddendum>(header_->dev_addendums())),
      cell_addendums_(MessagePerLayer<pathfinder::RoutileCellAddendum>(header_->cell_addendums())) {}

bool RCell::ContainsCoords(pathfinder::RoutileGridCoords coords) const {
  if (!HasValidZooms(header_->header())) return false;
  const int side = 1 << (header_->header().level() - cell_zoom_level());
  return id_.x() <= coords.x && coords.x < id_.x() + side && id_.y() <= coords.y && coords.y < id_.y() + side;
}

RCell::GridRect RCell::GetRectAtMaxZoom() const {
  // Zooms that cannot be shift counts, like a rectangle beyond 32-bit numbers, give the empty one at the origin.
  if (!IsValidZoom(grid_zoom_) || !IsValidZoom(cell_zoom_level())) return {};
  const int64_t low_x = int64_t{id_.x()} << (kMaxZoom - grid_zoom_);
  const int64_t low_y = int64_t{id_.y()} << (kMaxZoom - grid_zoom_);
  const int64_t side = int64_t{1} << (kMaxZoom - cell_zoom_level());
  if (std::max(low_x, low_y) + side > std::numeric_limits<int32_t>::max()) return {};
  return {{static_cast<int32_t>(low_x), static_cast<int32_t>(low_y)},
          {static_cast<int32_t>(low_x + side), static_cast<int32_t>(low_y + side)}};
}

RCellId RCell::NeighborId(const RCellExternalRef& ref) const {
  const int64_t side = 1 << grid_zoom_;
  const int64_t y = int64_t{id_.y()} + ref.dy;
  if (y < 0 || y >= side) return {id_.slot(), 0, 0};
  return {id_.slot(), static_cast<int>((int64_t{id_.x()} + ref.dx) & (side - 1)), static_cast<int>(y)};
}

std::optional<std::string_view> RCell::ReadLayer(const MemoryRegionProto& region, int layer) const {
  if (layer < 0 || layer >= region.layer_begin_offset_size()) return std::nullopt;
  const int64_t begin = region.layer_begin_offset(layer);
  const int64_t length = LayerLength(region, layer);
  if (length == 0) return std::string_view();
  const std::string* slice = graph_.GetOrLoadRCellSlice(*this, SliceOfLayer(region, layer), layer);
  if (slice == nullptr) return std::nullopt;
  if (begin < 0 || length < 0 || begin + length > std::ssize(*slice)) {
    graph_.RecordError(StoreError());
    return std::nullopt;
  }
  return std::string_view(*slice).substr(begin, length);
}

std::optional<std::string_view> RCell::ReadPatch() const {
  if (!PatchAvailable() || header_->slices().empty()) return std::nullopt;
  const std::string* slice = graph_.GetOrLoadRCellSlice(*this, header_->patch_slice_index(), 0);
  if (slice == nullptr || slice->empty()) return std::nullopt;
  return *slice;
}

std::optional<RCell::KdTree> RCell::ReadKdTree(int index) const {
  const std::optional<std::string_view> bytes = ReadLayer(header_->kd_tree(), index);
  if (!bytes) return std::nullopt;
  return KdTree{.bytes = *bytes};
}

bool RCell::AppendPolyline(int shared_segment, pathfinder::routile_multipolyline::Polyline* points,
                           std::vector<float>* altitudes) const {
  if (shared_segment < 0) return false;
  auto [layer, offset] = shared_segments_.GetLayeredIndex(shared_segment);
  for (const pathfinder::RCellMultiPolyline& group : multipolylines_.GetRestOfLayer({layer, 0})) {
    if (offset < group.polyline_count()) {
      const size_t size_before = points->size();
      group.AppendPolyline(offset, points);
      if (altitudes != nullptr) group.AppendPolylineAltitudes(offset, altitudes);
      return points->size() > size_before;
    }
    offset -= group.polyline_count();
  }
  return false;
}

std::string_view RCell::BytesAt(int position) const {
  const std::span<const char> bytes = note_data_.GetRestOfLayer(note_data_.GetLayeredIndex(position));
  return {bytes.data(), bytes.size()};
}

const RCellSmallData& RCell::small_data() const {
  if (!small_data_) {
    small_data_.emplace();
    std::string_view bytes = segments_.size() > 0 ? BytesAt(0) : std::string_view();
    if (!bytes.empty()) proto_encoding::Decode(bytes, &*small_data_).LogIfError();
  }
  return *small_data_;
}

bool RCell::has_feature_ids() const {
  const MemoryRegionProto& region = header_->feature_ids();
  return !std::ranges::equal(region.layer_begin_offset(), region.layer_end_offset());
}

}  // namespace maps_prw_offline::routing
