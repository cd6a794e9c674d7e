#include "offline_store/cells/packed_records.h"

#include <algorithm>
#include <array>

#include "maps/pathfinder/offline/client/prefix_varint.h"
#include "offline_store/cells/fixed_records.h"
#include "util/saturating_cast.h"

namespace maps_prw_offline::routing {
namespace {

int32_t WrappingSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrappingDifference(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

/// Reads zeros once the bytes have run out, so that a decoder need check only at its end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  uint32_t Unsigned() { return Checked(TKVx_PrefixVarint::Parse32(rest_)); }
  int32_t Signed() { return Checked(TKVx_PrefixVarint::ParseSigned32(rest_)); }
  void Plain(int32_t& value) { value = static_cast<int32_t>(Unsigned()); }
  void Delta(int32_t& value, int32_t previous) { value = WrappingSum(previous, Signed()); }

  std::string_view Bytes(size_t count) {
    ok_ &= count <= rest_.size();
    const std::string_view bytes = rest_.substr(0, count);
    rest_.remove_prefix(bytes.size());
    return bytes;
  }

  /// Every element takes a byte at least, so a count beyond that is refused before anything is allocated.
  bool CanHold(int count) const { return count >= 0 && count <= std::ssize(rest_); }
  bool at_end() const { return rest_.empty(); }
  bool ok() const { return ok_; }

  template <typename T>
  std::optional<T> Finish(T result) const {
    return ok_ ? std::optional(std::move(result)) : std::nullopt;
  }

 private:
  template <typename T>
  T Checked(std::optional<T> value) {
    ok_ &= value.has_value();
    return value.value_or(0);
  }

  std::string_view rest_;
  bool ok_ = true;
};

struct Writer {
  void Plain(int32_t value) { TKVx_PrefixVarint::Append32(value, out); }
  void Signed(int32_t value) { TKVx_PrefixVarint::AppendSigned32(value, out); }
  void Delta(int32_t value, int32_t previous) { Signed(WrappingDifference(value, previous)); }

  std::string* out;
};

enum SegmentFlag : uint8_t { kReversed = 1, kHasSibling = 2, kFlag8 = 4, kHasLaneData = 8, kHasExperiment = 16 };

char FlagsOf(const RCellSegment& segment) {
  return static_cast<char>((segment.reversed ? kReversed : 0) | (segment.has_sibling() ? kHasSibling : 0) |
                           (segment.flag_8 ? kFlag8 : 0) | (segment.has_lane_data() ? kHasLaneData : 0) |
                           (segment.has_experiment() ? kHasExperiment : 0));
}

// Segments are stored a field at a time. These two walk the fields in stored order, for reading and for writing.
void CodeFlaggedField(auto& coder, auto& segments, std::string_view flags, SegmentFlag flag, bool wanted,
                      int32_t RCellSegment::* field) {
  for (size_t i = 0; i < segments.size(); ++i) {
    if (((flags[i] & flag) != 0) == wanted) coder.Plain(segments[i].*field);
  }
}

void CodeRequiredFields(auto& coder, auto& segments, std::string_view flags) {
  constexpr std::array kRoadNoteSets = {&RCellSegment::route_name_note_set, &RCellSegment::other_note_set};
  const auto starts_road = [&](size_t i) {
    return i == 0 || segments[i].shared_segment != segments[i - 1].shared_segment;
  };

  for (size_t i = 0; i < segments.size(); ++i)
    coder.Delta(segments[i].shared_segment, i == 0 ? 0 : segments[i - 1].shared_segment);
  CodeFlaggedField(coder, segments, flags, kHasSibling, true, &RCellSegment::sibling);
  for (const auto field : kRoadNoteSets) {
    for (size_t i = 0; i < segments.size(); ++i) {
      if (starts_road(i)) coder.Plain(segments[i].*field);
    }
  }
  CodeFlaggedField(coder, segments, flags, kHasSibling, false, &RCellSegment::maneuver_note_set);
  for (const auto field : kRoadNoteSets) {
    for (size_t i = 0; i < segments.size(); ++i) {
      if (!starts_road(i)) coder.Delta(segments[i].*field, segments[i - 1].*field);
    }
  }
}

std::optional<std::span<const uint32_t>> TakeArcs(std::span<const uint32_t>& words, uint32_t count) {
  const std::span<const uint32_t> before = words;
  for (uint32_t i = 0; i < count; ++i) {
    if (!RCellArc::Read(words)) return std::nullopt;
  }
  return before.first(before.size() - words.size());
}

}  // namespace

void RCellNode::Encode(std::span<const EncodedData> nodes, std::string* out) {
  Writer writer{out};
  for (const EncodedData& node : nodes) {
    writer.Plain(node.outgoing_count);
    writer.Plain(node.incoming_count);
  }
  EncodedData previous;
  for (const EncodedData& node : nodes) {
    const bool repeats = node.travel_time == previous.travel_time && node.penalty == previous.penalty;
    writer.Plain(repeats ? 0 : WrappingSum(node.travel_time, 1));
    if (!repeats) writer.Signed(node.penalty);
    previous = node;
  }
}

std::optional<std::vector<RCellNode>> RCellNode::Decode(std::string_view bytes, int count,
                                                        std::span<const uint32_t> arc_words) {
  Reader reader(bytes);
  if (!reader.CanHold(count)) return std::nullopt;
  std::vector<RCellNode> nodes(count);
  for (RCellNode& node : nodes) {
    const auto outgoing = TakeArcs(arc_words, reader.Unsigned());
    const auto incoming = TakeArcs(arc_words, reader.Unsigned());
    if (!outgoing || !incoming) return std::nullopt;
    node = {*outgoing, *incoming};
  }
  int32_t travel_time = 0, penalty = 0;
  for (RCellNode& node : nodes) {
    if (const uint32_t code = reader.Unsigned(); code != 0) {
      travel_time = static_cast<int32_t>(code - 1);
      penalty = reader.Signed();
    }
    node.travel_time = travel_time;
    node.penalty = penalty;
  }
  return reader.Finish(std::move(nodes));
}

void RCellSegment::Encode(std::span<const RCellSegment> segments, std::string* out) {
  std::string flags;
  std::ranges::transform(segments, std::back_inserter(flags), FlagsOf);
  out->append(flags);
  Writer writer{out};
  CodeRequiredFields(writer, segments, flags);
  CodeFlaggedField(writer, segments, flags, kHasLaneData, true, &RCellSegment::lane_data);
  CodeFlaggedField(writer, segments, flags, kHasExperiment, true, &RCellSegment::experiment);
}

std::optional<std::vector<RCellSegment>> RCellSegment::Decode(std::string_view bytes, int count) {
  Reader reader(bytes);
  if (!reader.CanHold(count)) return std::nullopt;
  const std::string_view flags = reader.Bytes(count);
  std::vector<RCellSegment> segments;
  for (char flag : flags) segments.push_back({.reversed = (flag & kReversed) != 0, .flag_8 = (flag & kFlag8) != 0});
  CodeRequiredFields(reader, segments, flags);
  // Older layers end before these fields.
  if (!reader.at_end()) CodeFlaggedField(reader, segments, flags, kHasLaneData, true, &RCellSegment::lane_data);
  if (!reader.at_end()) CodeFlaggedField(reader, segments, flags, kHasExperiment, true, &RCellSegment::experiment);
  return reader.Finish(std::move(segments));
}

void RCellExternalRef::Encode(std::span<const RCellExternalRef> refs, std::string* out) {
  Writer writer{out};
  for (auto first = refs.begin(); first != refs.end();) {
    const auto end =
        std::find_if(first, refs.end(), [&](const auto& ref) { return ref.dx != first->dx || ref.dy != first->dy; });
    writer.Signed(first->dx);
    writer.Signed(first->dy);
    writer.Plain(static_cast<int32_t>(end - first - 1));
    for (int32_t previous = 0; first != end; previous = first++->node) writer.Delta(first->node, previous);
  }
}

std::optional<std::vector<RCellExternalRef>> RCellExternalRef::Decode(std::string_view bytes, int count) {
  Reader reader(bytes);
  if (!reader.CanHold(count)) return std::nullopt;
  std::vector<RCellExternalRef> refs;
  while (std::ssize(refs) < count && reader.ok()) {
    RCellExternalRef ref{.node = 0, .dx = reader.Signed(), .dy = reader.Signed()};
    const uint32_t group_size = reader.Unsigned() + 1;  // Wraps to an empty group.
    if (group_size > count - refs.size()) return std::nullopt;
    for (uint32_t i = 0; i < group_size; ++i) {
      reader.Delta(ref.node, ref.node);
      refs.push_back(ref);
    }
  }
  return reader.Finish(std::move(refs));
}

// A layer has three sections, each holding two byte strings of every group: first all their lengths, group by group,
// then all of one string and all of the other.
namespace rcell_multipolyline {
namespace {

using Encoded = pathfinder::RCellMultiPolyline::Encoded;
using Field = std::string_view Encoded::*;

struct Section {
  std::array<Field, 2> length_order;
  std::array<Field, 2> byte_order;
  bool has_polyline_counts = false;
};

constexpr Section kSections[] = {
    {{&Encoded::polylines, &Encoded::lengths}, {&Encoded::lengths, &Encoded::polylines}, true},
    {{&Encoded::indices_without_altitudes, &Encoded::altitudes},
     {&Encoded::indices_without_altitudes, &Encoded::altitudes}},
    {{&Encoded::sparse_altitudes, &Encoded::sparse_altitude_mask},
     {&Encoded::sparse_altitudes, &Encoded::sparse_altitude_mask}},
};

void ReadSection(Reader& reader, const Section& section, std::vector<Encoded>& groups) {
  std::vector<std::array<uint32_t, 2>> lengths;
  for (Encoded& group : groups) {
    if (section.has_polyline_counts) group.polyline_count = util::SaturatingCast<int>(int64_t{reader.Unsigned()} + 1);
    lengths.push_back({reader.Unsigned(), reader.Unsigned()});
  }
  for (const Field field : section.byte_order) {
    for (size_t i = 0; i < groups.size(); ++i)
      groups[i].*field = reader.Bytes(lengths[i][field == section.length_order[1]]);
  }
}

}  // namespace

void Encode(const google::protobuf::RepeatedPtrField<pathfinder::RoutileMultiPolyline>& messages, std::string* out) {
  std::vector<std::array<std::string, 2>> lists;
  lists.reserve(messages.size());
  std::vector<Encoded> groups;
  for (const auto& message : messages) {
    lists.push_back({TKVx_PrefixVarint::EncodeList(message.vertex_count()),
                     TKVx_PrefixVarint::EncodeList(message.polyline_without_altitudes())});
    groups.push_back({message.vertex_count_size() + 1, lists.back()[0], message.encoded_polyline(), lists.back()[1],
                      message.encoded_altitudes(), message.encoded_sparse_altitudes(), message.sparse_altitude_mask()});
  }
  Writer writer{out};
  for (const Section& section : kSections) {
    for (const Encoded& group : groups) {
      if (section.has_polyline_counts) writer.Plain(group.polyline_count - 1);
      for (const Field field : section.length_order) writer.Plain(static_cast<int32_t>((group.*field).size()));
    }
    for (const Field field : section.byte_order) {
      for (const Encoded& group : groups) out->append(group.*field);
    }
  }
}

std::optional<std::vector<pathfinder::RCellMultiPolyline>> Decode(std::string_view bytes, int count) {
  Reader reader(bytes);
  if (!reader.CanHold(count)) return std::nullopt;
  std::vector<Encoded> groups(count);
  for (const Section& section : kSections) {
    if (!reader.at_end()) ReadSection(reader, section, groups);  // Older layers end before the altitudes.
  }
  return reader.Finish(std::vector<pathfinder::RCellMultiPolyline>(groups.begin(), groups.end()));
}

}  // namespace rcell_multipolyline
}  // namespace maps_prw_offline::routing
