#include <absl/container/flat_hash_set.h>
#include <gmock/gmock.h>

#include "offline_store/cells/fixed_records.h"
#include "offline_store/cells/layered_array.h"
#include "offline_store/cells/message_encoding.h"
#include "offline_store/cells/packed_records.h"
#include "proto/tiles/routile_notes.pb.h"

namespace maps_prw_offline::routing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using namespace std::string_literals;

TEST(RCellArc, TakesTheSmallestLayoutThatHoldsIt) {
  const RGraphCostModifier toll = *RGraphCostModifier::Pack(1, false, 500);
  const struct {
    RCellArc arc;
    std::vector<uint32_t> words;
  } cases[] = {
      {{.target = 0xABCD, .cost = 0x12, .flag_a = true}, {0xABCD12F3}},
      {{.target = 1, .shared_modifier = 29}, {0x000100E9}},
      {{.inline_modifiers = {toll}}, {0xF9, 500 << 5 | 2}},
      {{.target = 1, .cost = 256}, {0x7E02, 0x0403FFFF}},
      {{.cost = 0x3FFF, .shared_modifier = 30}, {0x1E02, 0xFFFFFFFF}},
      {{.target = 1, .shared_modifier = 30}, {0x5E02, 0x3FFFF}},  // 30 would read as no inline modifier in 4 bytes.
      {{.flag_b = true, .expansion = 7, .shared_modifier = 30}, {0x1E0A, 7}},
      {{.target = 0x40000, .cost = 1, .expansion = 0x3FFFF, .inline_modifiers = {toll, {}}},
       {0x40000FE8, 0x1001, toll.word, 30, 0x3FFFF}},
  };
  for (const auto& [arc, expected] : cases) {
    std::vector<uint32_t> words;
    ASSERT_TRUE(arc.AppendTo(words));
    EXPECT_EQ(words, expected);
    std::span<const uint32_t> whole = words, cut = whole.first(words.size() - 1);
    EXPECT_EQ(RCellArc::Read(whole), arc);
    EXPECT_TRUE(whole.empty());
    EXPECT_FALSE(RCellArc::Read(cut));
  }
  std::vector<uint32_t> words;
  EXPECT_FALSE(RCellArc{.cost = 0x100000}.AppendTo(words));
  EXPECT_FALSE(RCellSharedSegment::Pack(16, {}, {}));
  EXPECT_FALSE(RCellSharedSegment::Pack(0, 512, {}));
  EXPECT_FALSE(RCellSharedSegment::Pack(0, {}, 512));
  EXPECT_TRUE(RCellSharedSegment::Pack(15, 511, 511));
  EXPECT_FALSE(RGraphCostModifier::Pack(16, false, 1));
  EXPECT_FALSE(RGraphCostModifier::Pack(1, false, 1u << 27));
  EXPECT_EQ(RGraphCostModifier::Pack(RGraphCostModifier::kUnconditional, true, 2)->word, 2u << 5 | 15u << 1 | 1u);
  EXPECT_EQ(toll.Hash(), toll.word);
  EXPECT_THAT((absl::flat_hash_set<RGraphCostModifier>{toll, {}, *RGraphCostModifier::Pack(1, false, 500)}),
              UnorderedElementsAre(toll, RGraphCostModifier()));
}

TEST(FixedRecords, PutEachFieldWhereTheStoredWordHasIt) {
  EXPECT_EQ(RCellSharedSegment::Pack(3, 5, std::nullopt)->word, 3u | 5u << 4 | 1u << 22);
  EXPECT_EQ(RCellSharedSegment::Pack(0, std::nullopt, 7)->word, 7u << 13 | 1u << 23);
  const RCellSharedSegment stored{2u | 9u << 13 | 1u << 23};
  EXPECT_EQ(std::tuple(stored.country_index(), stored.value_113(), stored.value_114()),
            std::tuple(2, std::nullopt, std::optional(9)));

  EXPECT_TRUE(RCellNoteSetEntry{0x7FFFFFFF}.is_empty_set());
  EXPECT_EQ(RCellNoteSetEntry().word, 0x7FFFFFFFu);
  const RCellNoteSetEntry followed{1u << 31 | 5}, last{6};
  EXPECT_EQ(std::tuple(followed.has_next(), followed.position()), std::tuple(true, 5));
  EXPECT_EQ(std::tuple(last.has_next(), last.position(), last.is_empty_set()), std::tuple(false, 6, false));
}

TEST(RCellExternalRef, GroupsReferencesToOneCell) {
  const std::vector<RCellExternalRef> refs = {{7, 1, 0}, {9, 1, 0}, {2, 0, -1}};
  std::string bytes;
  RCellExternalRef::Encode(refs, &bytes);
  EXPECT_EQ(bytes, "\x02\x00\x01\x0E\x04\x00\x01\x00\x04"s);
  EXPECT_EQ(RCellExternalRef::Decode(bytes, 3), refs);
  for (int wrong_count : {-1, 1, 4, 1 << 30}) EXPECT_FALSE(RCellExternalRef::Decode(bytes, wrong_count));

  const std::vector<RCellExternalRef> same_column = {{3, 1, 0}, {4, 1, 1}};  // A group shares dx and dy.
  bytes.clear();
  RCellExternalRef::Encode(same_column, &bytes);
  EXPECT_EQ(bytes, "\x02\x00\x00\x06\x02\x02\x00\x08"s);
  EXPECT_EQ(RCellExternalRef::Decode(bytes, 2), same_column);
  // A group size of all ones, the five-byte form, is an empty group, passed over.
  EXPECT_EQ(RCellExternalRef::Decode("\x00\x00\xF0\xFF\xFF\xFF\xFF\x02\x00\x00\x06"s, 1),
            (std::vector<RCellExternalRef>{{3, 1, 0}}));
}

TEST(RCellSegment, StoresAFieldAtATimeAndReadsOlderLayers) {
  std::vector<RCellSegment> segments = {
      {.shared_segment = 2, .route_name_note_set = 5, .maneuver_note_set = 6, .other_note_set = 7, .lane_data = 8},
      {.reversed = true,
       .shared_segment = 2,
       .sibling = 0,
       .route_name_note_set = 4,
       .other_note_set = 9,
       .experiment = 3}};
  std::string bytes;
  RCellSegment::Encode(segments, &bytes);
  EXPECT_EQ(bytes, "\x08\x13\x04\x00\x00\x05\x07\x06\x01\x04\x08\x03"s);
  EXPECT_EQ(RCellSegment::Decode(bytes, 2), segments);
  segments[0].lane_data = segments[1].experiment = -1;
  EXPECT_EQ(RCellSegment::Decode(bytes.substr(0, 10), 2), segments);
  EXPECT_FALSE(RCellSegment::Decode(bytes.substr(0, 9), 2));
}

TEST(RCellNode, PointsAtItsOwnArcs) {
  std::vector<uint32_t> words;
  for (uint32_t cost : {1, 1000, 3}) RCellArc{.cost = cost}.AppendTo(words);
  std::string bytes;
  RCellNode::Encode(std::vector<RCellNode::EncodedData>{{2, 0, 40, -1}, {0, 1, 40, -1}}, &bytes);
  EXPECT_EQ(bytes, "\x02\x00\x00\x01\x29\x01\x00"s);

  const std::vector<RCellNode> nodes = RCellNode::Decode(bytes, 2, words).value();
  EXPECT_EQ(nodes[0].outgoing_arcs.size(), 3);
  EXPECT_THAT(nodes[1].incoming_arcs, ElementsAre(words[3]));
  EXPECT_EQ(nodes[1].travel_time, 40);
  EXPECT_EQ(nodes[1].penalty, -1);
  EXPECT_FALSE(RCellNode::Decode(bytes, 2, std::span(words).first(3)));
}

TEST(RCellMultiPolyline, RoundTripsAndRefusesRangesBeyondTheLayer) {
  google::protobuf::RepeatedPtrField<pathfinder::RoutileMultiPolyline> groups;
  groups.Add()->set_encoded_polyline("abc");
  groups[0].add_vertex_count(2);
  groups.Add()->set_sparse_altitude_mask("m");
  std::string bytes, encoded, mask;
  rcell_multipolyline::Encode(groups, &bytes);
  EXPECT_EQ(bytes, "\1\3\1\0\0\0\2abc\0\0\0\0\0\0\0\1m"s);
  google::protobuf::RepeatedPtrField<pathfinder::RoutileMultiPolyline> with_altitudes;
  with_altitudes.Add()->set_encoded_altitudes("AB");
  with_altitudes[0].add_polyline_without_altitudes(1);
  std::string altitude_bytes;
  rcell_multipolyline::Encode(with_altitudes, &altitude_bytes);
  EXPECT_EQ(altitude_bytes, "\0\0\0\1\2\1AB\0\0"s);  // The indices' length, then the altitudes'.

  const auto decoded = rcell_multipolyline::Decode(bytes, 2).value();
  std::vector<int32_t> lengths;
  decoded[0].Extract(&encoded, &lengths);
  decoded[1].ExtractSparseAltitudesMask(&mask);
  EXPECT_EQ(encoded + mask, "abcm");
  EXPECT_THAT(lengths, ElementsAre(2));
  EXPECT_TRUE(rcell_multipolyline::Decode(std::string_view(bytes).substr(0, 10), 2));
  EXPECT_FALSE(rcell_multipolyline::Decode(std::string_view(bytes).substr(0, 9), 2));
}

TEST(NoteEncoding, PutsTheTypeFirst) {
  pathfinder::RoutileNote note, decoded;
  std::string bytes;
  EXPECT_FALSE(routile_note_encoding::Encode(note, &bytes).ok());
  note.set_type(pathfinder::RoutileNote::TOLL);
  note.add_forward_arc(9);
  ASSERT_TRUE(routile_note_encoding::Encode(note, &bytes).ok());
  EXPECT_EQ(bytes, "\x04\x02\x18\x09");
  EXPECT_EQ(routile_note_encoding::GetEncodedSize(bytes + "next"), 4);
  ASSERT_TRUE(routile_note_encoding::Decode(bytes, &decoded).ok());
  EXPECT_EQ(decoded.SerializeAsString(), note.SerializeAsString());
  EXPECT_FALSE(routile_note_encoding::Decode(bytes.substr(0, 3), &decoded).ok());

  std::string earlier = "earlier";
  ASSERT_TRUE(routile_note_encoding::Encode(note, &earlier).ok());
  EXPECT_EQ(earlier, bytes);  // Replaced, not appended to.
  note.set_type(pathfinder::RoutileNote::TYPE_INVALID);
  EXPECT_EQ(routile_note_encoding::Encode(note, &earlier).code(), StatusCode::kError);
  EXPECT_EQ(earlier, bytes);  // Left as it was.
  // The type byte is signed: all ones is the invalid type, which a reader still takes.
  ASSERT_TRUE(routile_note_encoding::Decode("\xFF\x00"s, &decoded).ok());
  EXPECT_EQ(decoded.type(), pathfinder::RoutileNote::TYPE_INVALID);
}

TEST(SizePrefixedMessage, TakesExactlyItsSizeAndRefusesWhatDoesNotParse) {
  pathfinder::RoutileNote first, second, decoded;
  first.add_forward_arc(9);
  second.add_backward_arc(3);
  std::string bytes;
  proto_encoding::Encode(first, &bytes);
  proto_encoding::Encode(second, &bytes);
  EXPECT_EQ(bytes, "\x02\x18\x09\x02\x10\x03"s);
  EXPECT_EQ(proto_encoding::GetEncodedSize(bytes), 3);
  std::string_view rest = bytes;
  ASSERT_TRUE(proto_encoding::Decode(rest, &decoded).ok());
  EXPECT_EQ(decoded.SerializeAsString(), first.SerializeAsString());
  EXPECT_EQ(rest, "\x02\x10\x03"s);

  for (const std::string& bad : {"\x03\x18\x09"s, "\x02\xFF\xFF"s}) {  // Cut short; not a message.
    std::string_view view = bad;
    EXPECT_EQ(proto_encoding::Decode(view, &decoded).code(), StatusCode::kError);
  }
  EXPECT_FALSE(proto_encoding::GetEncodedSize("\x03\x18\x09"s));

  // A layer: an empty one holds no messages, and one that does not parse leaves the next to be read.
  EXPECT_THAT(*proto_encoding::DecodeLayer<pathfinder::RoutileNote>("", 2), IsEmpty());
  const auto layer = proto_encoding::DecodeLayer<pathfinder::RoutileNote>("\x02\xFF\xFF"s + bytes.substr(3), 2);
  ASSERT_EQ(layer->size(), 2);
  EXPECT_EQ(layer->at(1).SerializeAsString(), second.SerializeAsString());
}

TEST(LayeredArray, LoadsOnlyTheLayerThatIsAskedFor) {
  std::vector<int> loads;
  const OnDemandLoadedLayeredArray<int> array(std::vector{5, 0, 2}, [&](int layer, int count) {
    loads.push_back(layer);
    return std::vector(count, layer);
  });
  EXPECT_EQ(array.GetLayeredIndex(5), (LayeredIndex{2, 0}));
  EXPECT_EQ(array.IndexOf(array.Get(6)), 6);
  EXPECT_EQ(array.IndexOf(array.Get(6) + 1), -1);  // Just past the layer.
  EXPECT_EQ(*array.Get(5), 2);
  EXPECT_EQ(array.Get(7), nullptr);
  EXPECT_THAT(loads, ElementsAre(2));
  EXPECT_EQ(array.Get(-1), nullptr);
}

TEST(LayeredArray, TriesALayerThatFailedAgainAndKeepsOneThatLoaded) {
  int loads = 0;
  const OnDemandLoadedLayeredArray<int> array(std::vector{3}, [&](int, int count) -> std::optional<std::vector<int>> {
    if (loads++ == 0) return std::nullopt;
    return std::vector(count, 7);
  });
  EXPECT_EQ(array.Get(1), nullptr);
  EXPECT_EQ(*array.Get(2), 7);
  EXPECT_EQ(*array.Get(0), 7);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(array.GetLayeredIndex(4), (LayeredIndex{1, 1}));  // Past the end: the layer after the last.
  EXPECT_EQ(array.Get(3), nullptr);

  // A layer that decodes to fewer elements than it was said to hold has none past them.
  const OnDemandLoadedLayeredArray<int> short_layer(std::vector{3}, [](int, int) { return std::vector{1, 2}; });
  EXPECT_EQ(*short_layer.Get(1), 2);
  EXPECT_EQ(short_layer.Get(2), nullptr);
}

}  // namespace
}  // namespace maps_prw_offline::routing
