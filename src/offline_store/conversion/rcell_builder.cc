#include "offline_store/conversion/rcell_builder.h"

#include <algorithm>
#include <map>

#include "maps/prw/offline/common/flate.h"
#include "offline_store/cells/fixed_records.h"
#include "offline_store/cells/message_encoding.h"
#include "offline_store/cells/packed_records.h"
#include "offline_store/database/routing_db.h"
#include "proto/offline/rcell_small_data.pb.h"

namespace maps_prw_offline::routing {
namespace {

using pathfinder::Routile;

constexpr size_t kLongestUncompressedSlice = 526;
constexpr int kFirstLargeExpansion = 255;

Failure Invalid() { return Failure(StatusCode::kInvalidArgument); }

bool IsFlagSet(int value) { return value >= 1 && value <= 5; }

/// Indices in the tiles count through the whole cell, so each kind of element is added for all layers before any that
/// refers to it.
class RCellBuilder {
 public:
  explicit RCellBuilder(const pathfinder::RoutilesForCell& source) : source_(source), slices_(source.routile_size()) {}

  StatusOr<BuiltRCell> Build() && {
    OFFLINE_RETURN_IF_ERROR(CheckHeaders());
    OFFLINE_RETURN_IF_ERROR(IndexMainSegments());
    *header_.mutable_header() = source_.header();
    header_.set_format_version(kCellFormatVersion);
    for (const auto add : {&RCellBuilder::AddNotes, &RCellBuilder::AddNoteSets, &RCellBuilder::AddSharedSegments,
                           &RCellBuilder::AddSegments, &RCellBuilder::AddNodes, &RCellBuilder::AddExternalRefs,
                           &RCellBuilder::AddMessages}) {
      for (layer_ = 0; layer_ < source_.routile_size(); ++layer_) {
        OFFLINE_RETURN_IF_ERROR((this->*add)(source_.routile(layer_)));
      }
    }
    std::string data_file = WriteSlices();
    return BuiltRCell{std::move(header_), std::move(data_file)};
  }

 private:
  using Road = std::pair<int, bool>;  // A shared segment, and whether it is reversed.

  Status CheckHeaders() const {
    const pathfinder::RoutileCellHeader& header = source_.header();
    if (!source_.has_header() || !HasValidZooms(header)) return Invalid();
    OFFLINE_RETURN_IF_ERROR(RoutingDB::CheckCoords(pathfinder::RoutileCellId(header.cell()), header.level()));
    int previous = -1;
    for (const Routile& tile : source_.routile()) {
      if (tile.header().slice_index() <= std::exchange(previous, tile.header().slice_index())) return Invalid();
    }
    return {};
  }

  Status IndexMainSegments() {
    int index = 0;
    for (const Routile& tile : source_.routile()) {
      for (const pathfinder::RoutileSegment& segment : tile.segment()) {
        if (segment.shadow_of() < 0 &&
            !main_segments_.emplace(Road{segment.shared_segment_index(), segment.reversed()}, index).second)
          return Invalid();
        ++index;
      }
      has_experiments_ |= !tile.segment_experiment_table().empty();
    }
    return index <= source_.header().num_local_segments() ? Status() : Invalid();
  }

  Status AddNotes(const Routile& tile) {
    std::string bytes;
    if (layer_ == 0) {
      RCellSmallData small_data;
      for (const Routile& any : source_.routile()) small_data.mutable_country()->MergeFrom(any.country());
      proto_encoding::Encode(small_data, &bytes);
    }
    for (const pathfinder::RoutileNote& note : tile.note()) {
      const bool is_kept = note.has_type() && (note.cost_model_mask() & 1) != 0;
      note_positions_.push_back(is_kept ? std::optional(note_bytes_ + bytes.size()) : std::nullopt);
      if (!is_kept) continue;
      std::string encoded;
      OFFLINE_RETURN_IF_ERROR(routile_note_encoding::Encode(note, &encoded));
      bytes += encoded;
    }
    note_bytes_ += bytes.size();
    AddLayer(*header_.mutable_note_data(), bytes);
    return note_bytes_ < RCellNoteSetEntry::kEmptySet ? Status() : Invalid();
  }

  Status AddNoteSets(const Routile& tile) {
    std::vector<uint32_t> words;
    if (layer_ == 0) words.push_back(RCellNoteSetEntry::kEmptySet);  // Entry 0 stands for every empty set.
    for (const pathfinder::RoutileNoteSet& set : tile.note_set()) {
      const size_t first = words.size();
      for (int note : set.note_index()) {
        if (note < 0 || note >= std::ssize(note_positions_)) return Invalid();
        if (!note_positions_[note]) continue;
        if (words.size() > first) words.back() |= RCellNoteSetEntry::kHasNext.Put(1);
        words.push_back(*note_positions_[note]);
      }
      note_set_entries_.push_back(words.size() > first ? static_cast<int>(note_set_words_ + first) : 0);
    }
    note_set_words_ += words.size();
    AddFixedLayer(*header_.mutable_note_sets(), words);
    return {};
  }

  Status AddSharedSegments(const Routile& tile) {
    std::vector<RCellSharedSegment> words;
    for (const pathfinder::RoutileSharedSegment& shared : tile.shared_segment()) {
      const auto packed = RCellSharedSegment::Pack(
          shared.country_index(), shared.has_value_113() ? std::optional(shared.value_113()) : std::nullopt,
          shared.has_value_114() ? std::optional(shared.value_114()) : std::nullopt);
      shared_segments_.push_back(&shared);
      if (!packed || shared.has_feature_id() != shared_segments_.front()->has_feature_id()) return Invalid();
      words.push_back(*packed);
    }
    AddFixedLayer(*header_.mutable_shared_segments(), words);
    std::string geometry;
    rcell_multipolyline::Encode(tile.multipolyline(), &geometry);
    AddLayer(*header_.mutable_multipolylines(), geometry, tile.multipolyline_size());
    return {};
  }

  std::optional<int> NoteSetEntry(int set) const {
    if (set >= std::ssize(note_set_entries_)) return std::nullopt;
    return set < 0 ? 0 : note_set_entries_[set];
  }

  std::optional<RCellSegment> ConvertSegment(const pathfinder::RoutileSegment& source) const {
    const auto names = NoteSetEntry(source.route_name_note_set()), maneuvers = NoteSetEntry(source.maneuver_note_set()),
               others = NoteSetEntry(source.other_note_set());
    const auto main = main_segments_.find({source.shared_segment_index(), source.reversed()});
    const bool is_shadow = source.shadow_of() >= 0;
    if (!names || !maneuvers || !others || main == main_segments_.end() ||
        (is_shadow && source.has_maneuver_note_set()))
      return std::nullopt;
    if (source.shared_segment_index() < 0 || source.shared_segment_index() >= std::ssize(shared_segments_))
      return std::nullopt;
    return RCellSegment{
        .reversed = source.reversed(),
        .flag_8 = source.flag_8(),
        .shared_segment = source.shared_segment_index(),
        .sibling = is_shadow ? main->second : -1,
        .route_name_note_set = *names,
        .maneuver_note_set = is_shadow ? -1 : *maneuvers,
        .other_note_set = *others,
        .lane_data = source.lane_data_index(),
        .experiment = has_experiments_ && source.has_experiment_index() ? source.experiment_index() : -1};
  }

  Status AddSegments(const Routile& tile) {
    std::vector<RCellSegment> segments;
    std::vector<FeatureId> feature_ids;  // The tiles have one for each road, the cell one for each direction.
    for (const pathfinder::RoutileSegment& source : tile.segment()) {
      const std::optional<RCellSegment> segment = ConvertSegment(source);
      if (!segment) return Invalid();
      segments.push_back(*segment);
      const pathfinder::RoutileSharedSegment& shared = *shared_segments_[segment->shared_segment];
      if (shared.has_feature_id())
        feature_ids.push_back({shared.feature_id().first_word(), shared.feature_id().second_word()});
    }
    std::string bytes;
    RCellSegment::Encode(segments, &bytes);
    AddLayer(*header_.mutable_segments(), bytes, tile.segment_size());
    AddFixedLayer(*header_.mutable_feature_ids(), feature_ids);
    return {};
  }

  Status AddNodes(const Routile& tile) {
    const int num_nodes = tile.cost_model().empty() ? tile.node_size() : tile.cost_model(0).num_nodes();
    if (num_nodes > tile.segment_size()) return Invalid();
    std::vector<RCellNode::EncodedData> nodes(tile.segment_size());
    std::vector<uint32_t> arc_words;
    const auto add_arc = [&](const pathfinder::RoutileArc& source) {
      const std::optional<RCellArc> arc = ConvertArc(source);
      return arc && arc->AppendTo(arc_words);
    };
    for (int i = 0; i < std::min(num_nodes, tile.node_size()); ++i) {
      const pathfinder::RoutileNode& node = tile.node(i);
      if (node.travel_time() < 0 || !std::ranges::all_of(node.outgoing_arc(), add_arc) ||
          !std::ranges::all_of(node.incoming_arc(), add_arc))
        return Invalid();
      nodes[i] = {node.outgoing_arc_size(), node.incoming_arc_size(), node.travel_time(), node.penalty()};
    }
    std::string bytes;
    RCellNode::Encode(nodes, &bytes);
    AddLayer(*header_.mutable_nodes(), bytes, tile.segment_size());
    AddFixedLayer(*header_.mutable_arcs(), arc_words);
    return {};
  }

  Status AddExternalRefs(const Routile& tile) {
    const pathfinder::RoutileCellHeader& own = source_.header();
    const int columns = 1 << own.level();
    std::vector<RCellExternalRef> refs;
    for (const pathfinder::RoutileExternalRef& ref : tile.external_ref()) {
      OFFLINE_RETURN_IF_ERROR(RoutingDB::CheckCoords(pathfinder::RoutileCellId(ref.cell()), own.level()));
      const int shorter_way_east = ((ref.cell().x() - own.cell().x() + columns / 2) & (columns - 1)) - columns / 2;
      refs.push_back({ref.segment_index(), shorter_way_east, ref.cell().y() - own.cell().y()});
    }
    std::string bytes;
    RCellExternalRef::Encode(refs, &bytes);
    AddLayer(*header_.mutable_external_refs(), bytes, tile.external_ref_size());
    return {};
  }

  Status AddMessages(const Routile& tile) {
    const auto add_all = [this](MemoryRegionProto* region, const auto& messages) {
      std::string bytes;
      for (const auto& message : messages) proto_encoding::Encode(message, &bytes);
      AddLayer(*region, bytes, static_cast<int>(messages.size()));
    };
    add_all(header_.mutable_lane_data(), tile.lane_data());
    add_all(header_.mutable_segment_experiments(), tile.segment_experiment_table());
    add_all(header_.mutable_beacons(), std::span(&tile.beacons(), tile.has_beacons()));
    add_all(header_.mutable_dev_addendums(), std::span(&tile.dev_addendum(), tile.has_dev_addendum()));
    add_all(header_.mutable_cell_addendums(), std::span(&tile.cell_addendum(), tile.has_cell_addendum()));
    AddLayer(*header_.mutable_kd_tree(), tile.kd_tree());
    return {};
  }

  void AddLayer(MemoryRegionProto& region, std::string_view bytes, std::optional<int> count = std::nullopt) {
    std::string& slice = slices_[layer_];
    region.add_layer_slice(layer_);
    region.add_layer_begin_offset(static_cast<int32_t>(slice.size()));
    region.add_layer_end_offset(static_cast<int32_t>(slice.append(bytes).size()));
    if (count) region.add_layer_num_elements(*count);
  }

  template <typename Record>
  void AddFixedLayer(MemoryRegionProto& region, const std::vector<Record>& records) {
    AddLayer(region, {reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record)});
  }

  /// Every slice goes to the cell's one data file, deflated when it is longer than 526 bytes. The header's second-file
  /// and XZ thresholds are kept as given but choose nothing here: the reader follows each slice's own file and
  /// compression, so cells laid out either way read the same.
  std::string WriteSlices() {
    std::string file;
    for (std::string& bytes : slices_) {
      if (bytes.empty()) bytes.push_back('\0');  // Slices are told apart by where they begin.
      RCellSliceProto& slice = *header_.add_slices();
      slice.set_begin_offset(std::ssize(file));
      if (bytes.size() > kLongestUncompressedSlice) {
        slice.set_compression(RCellSliceProto::COMPRESSION_FLATE);
        slice.set_uncompressed_size(std::ssize(bytes));
        file += common::FlateCompress(bytes);
      } else {
        slice.set_crc32(common::Crc32(bytes));
        file += bytes;
      }
      slice.set_end_offset(std::ssize(file));
    }
    return file;
  }

  const pathfinder::RoutilesForCell& source_;
  RCellHeader header_;
  std::vector<std::string> slices_;
  int layer_ = 0;

  std::map<Road, int> main_segments_;
  bool has_experiments_ = false;
  std::vector<std::optional<size_t>> note_positions_;  // Nothing for a note that is dropped.
  size_t note_bytes_ = 0;
  std::vector<int> note_set_entries_;
  size_t note_set_words_ = 0;
  std::vector<const pathfinder::RoutileSharedSegment*> shared_segments_;
};

}  // namespace

std::optional<RCellArc> ConvertArc(const pathfinder::RoutileArc& source) {
  RCellArc arc{static_cast<uint32_t>(source.target()), static_cast<uint32_t>(source.cost()), IsFlagSet(source.flag_5()),
               IsFlagSet(source.flag_7())};
  if (source.has_expansion_plus_one()) {
    if (source.has_expansion_minus_255() || source.expansion_plus_one() <= 0) return std::nullopt;
    arc.expansion = source.expansion_plus_one() - 1;
  } else if (source.has_expansion_minus_255()) {
    arc.expansion = static_cast<uint32_t>(source.expansion_minus_255()) + kFirstLargeExpansion;
  }
  for (const pathfinder::RoutileCostModifier& stored : source.cost_modifier()) {
    const auto modifier = RGraphCostModifier::Pack(stored.boolean_option(), stored.is_penalty(), stored.cost_delta());
    if (!modifier || stored.has_float_cost()) return std::nullopt;
    arc.inline_modifiers.push_back(*modifier);
  }
  return arc;
}

pathfinder::RoutileArc RebuildArc(const RCellArc& arc) {
  pathfinder::RoutileArc rebuilt;
  rebuilt.set_target(static_cast<int>(arc.target));
  rebuilt.set_cost(static_cast<int>(arc.cost));
  // Each flag is written only where it differs from what an absent field reads as.
  if (!arc.flag_a) rebuilt.set_flag_5(0);
  if (arc.flag_b) rebuilt.set_flag_7(1);
  if (arc.expansion) {
    if (*arc.expansion < uint32_t{kFirstLargeExpansion}) {
      rebuilt.set_expansion_plus_one(static_cast<int>(*arc.expansion) + 1);
    } else {
      rebuilt.set_expansion_minus_255(static_cast<int>(*arc.expansion - uint32_t{kFirstLargeExpansion}));
    }
  }
  for (const RGraphCostModifier& modifier : arc.inline_modifiers) {
    pathfinder::RoutileCostModifier& stored = *rebuilt.add_cost_modifier();
    if (modifier.option() != RGraphCostModifier::kUnconditional) stored.set_boolean_option(modifier.option());
    if (modifier.is_penalty()) stored.set_is_penalty(true);
    stored.set_cost_delta(static_cast<int>(modifier.delta()));
  }
  return rebuilt;
}

StatusOr<BuiltRCell> BuildRCell(const pathfinder::RoutilesForCell& routiles) { return RCellBuilder(routiles).Build(); }

}  // namespace maps_prw_offline::routing
