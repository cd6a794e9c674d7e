#include <limits>
#include <string>
#include <vector>

#include <absl/strings/escaping.h>
#include <gmock/gmock.h>

#include "maps/pathfinder/offline/client/prefix_varint.h"
#include "maps/pathfinder/offline/client/rcell_multipolyline.h"
#include "maps/pathfinder/offline/client/routile_cell_id.h"
#include "maps/pathfinder/offline/client/routile_multipolyline.h"
#include "maps/pathfinder/offline/client/routile_polyline.h"
#include "proto/tiles/lat_lng_e5.pb.h"
#include "proto/tiles/routile.pb.h"

namespace pathfinder {
namespace {

using routile_multipolyline::AppendPoylines;
using routile_multipolyline::Polyline;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::IsEmpty;
using ::testing::SizeIs;

std::string Encoded(const Polyline& points) {
  std::string bytes;
  routile_polyline::Encode(points, &bytes);
  return bytes;
}

std::string EncodedMeters(const std::vector<float>& meters) {
  std::string bytes;
  routile_polyline::EncodeAltitudesInMeters(meters, &bytes);
  return bytes;
}

TEST(PrefixVarint, UsesTheShortestFormAndRefusesTruncation) {
  const std::pair<uint32_t, std::string> cases[] = {{0, "00"},
                                                    {127, "7f"},
                                                    {128, "8002"},
                                                    {(1 << 14) - 1, "bfff"},
                                                    {1 << 14, "c00002"},
                                                    {1 << 21, "e0000002"},
                                                    {(1 << 28) - 1, "efffffff"},
                                                    {1 << 28, "f000000010"},
                                                    {0xFFFFFFFF, "f0ffffffff"}};
  for (const auto& [value, hex] : cases) {
    std::string bytes;
    TKVx_PrefixVarint::Append32(value, &bytes);
    EXPECT_EQ(absl::BytesToHexString(bytes), hex);
    std::string_view whole = bytes;
    std::string_view cut = whole.substr(0, whole.size() - 1);
    EXPECT_EQ(TKVx_PrefixVarint::Parse32(whole), value);
    EXPECT_THAT(whole, IsEmpty());
    EXPECT_EQ(TKVx_PrefixVarint::Parse32(cut), std::nullopt);
  }
  EXPECT_EQ(TKVx_PrefixVarint::ParseList(absl::HexStringToBytes("f501000000")), std::vector{1});
}

TEST(RoutilePolyline, RoundTripsAcrossTheAntimeridian) {
  const Polyline points = {
      {-12345, 17999999}, {-12345, -17999999}, {9000000, 18000000}, {std::numeric_limits<int32_t>::min(), 0}};
  Polyline decoded;
  EXPECT_TRUE(routile_polyline::Append(Encoded(points), &decoded));
  EXPECT_EQ(decoded, points);
  EXPECT_TRUE(Encoded({points[0], points[1]}).ends_with(absl::HexStringToBytes("0004")));
  EXPECT_EQ(points[0].DebugString(), "-0.12345,179.99999");
  EXPECT_EQ(absl::BytesToHexString(EncodedMeters({12.34f, 12.36f})), "b60302");

  // A step of exactly half a turn east is stored as it is.
  std::string half_turn("\0\0\0", 3);
  TKVx_PrefixVarint::AppendSigned32(18000000, &half_turn);
  EXPECT_EQ(Encoded({{0, 0}, {0, 18000000}}), half_turn);
  std::vector<float> meters;
  EXPECT_FALSE(routile_polyline::AppendAltitudesInMeters("\x04\x80", &meters));  // The second value is cut.
  EXPECT_THAT(meters, ElementsAre(0.2f));

  EXPECT_EQ(routile_polyline::FormatE5(0), "0.00000");
  EXPECT_EQ(routile_polyline::FormatE5(100000), "1.00000");
  LatLngProto proto;
  routile_polyline::LatLng{4, 5}.ToProto(&proto);
  EXPECT_EQ(std::pair(proto.latitude(), proto.longitude()), std::pair(4, 5));
  RoutileCellIdProto cell;
  cell.set_x(3);
  cell.set_y(4);
  EXPECT_EQ(RoutileCellId(cell), RoutileCellId(3, 4));
}

TEST(RoutilePolyline, ValidityNeedsADirectionForEachStep) {
  const std::pair<Polyline, bool> cases[] = {{{}, false},
                                             {{{1, 2}}, true},
                                             {{{1, 2}, {1, 2}}, false},
                                             {{{1, 2}, {-1, -17999998}}, false},
                                             {{{1, 2}, {-1, 2}}, true}};
  for (const auto& [points, valid] : cases) EXPECT_EQ(routile_polyline::PolylineIsValid(points), valid);
}

TEST(RoutileMultipolyline, SplitsByLengthsAndRefusesBadInput) {
  const std::string bytes = Encoded({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5000}});
  std::vector<Polyline> polylines;
  EXPECT_FALSE(AppendPoylines(bytes.substr(0, bytes.size() - 1), std::vector{2}, &polylines));
  EXPECT_FALSE(AppendPoylines(bytes + '\1', std::vector{2}, &polylines));
  EXPECT_FALSE(AppendPoylines(bytes, std::vector{2, -1}, &polylines));
  EXPECT_FALSE(AppendPoylines(bytes, "\x80", &polylines));
  EXPECT_THAT(polylines, IsEmpty());

  EXPECT_TRUE(AppendPoylines(bytes, std::vector{2, 3}, &polylines));
  EXPECT_THAT(polylines, ElementsAre(SizeIs(2), SizeIs(3), Polyline{{5, 5000}}));
  polylines.clear();
  EXPECT_TRUE(AppendPoylines(bytes, std::vector{4, 1 << 30, 2}, &polylines));
  EXPECT_THAT(polylines, ElementsAre(SizeIs(4), SizeIs(2), IsEmpty(), IsEmpty()));

  Routile tile;
  tile.add_multipolyline()->set_encoded_polyline(bytes);
  tile.add_multipolyline()->set_encoded_polyline(bytes);
  tile.mutable_multipolyline(1)->add_vertex_count(5);
  std::string single;
  EXPECT_TRUE(routile_polyline::ExtractSinglePolylineForTest(tile, 2, &single));
  EXPECT_EQ(single, Encoded({{5, 5000}}));
  EXPECT_FALSE(routile_polyline::ExtractSinglePolylineForTest(tile, 3, &single));
}

TEST(RoutileMultipolyline, InterpolatesMaskedAltitudesByDistance) {
  const std::vector<Polyline> polylines = {{{0, 0}, {0, 100}}, {{500, 500}}, {{0, 300}, {0, 400}}};
  const auto altitudes = [&](const std::vector<float>& stored, char mask) {
    std::vector<std::vector<float>> result;
    const bool ok = routile_multipolyline::AppendAltitudes(std::vector{1}, "", EncodedMeters(stored), {&mask, 1},
                                                           polylines, &result);
    EXPECT_EQ(ok, !result.empty());
    return result;
  };
  EXPECT_THAT(altitudes({10, 40, 7}, 0b0010),
              ElementsAre(ElementsAre(10, FloatNear(20, 1e-4)), IsEmpty(), ElementsAre(40, 7)));
  EXPECT_THAT(altitudes({10, 40}, 0b11001), ElementsAre(ElementsAre(10, 10), IsEmpty(), ElementsAre(40, 40)));
  EXPECT_THAT(altitudes({10, 40}, 0b0010), IsEmpty());
  EXPECT_THAT(altitudes({10, 40, 7, 9}, 0b0010), IsEmpty());  // One value more than unmasked points.

  // Dense altitudes, when there are any, are taken over sparse ones.
  std::vector<std::vector<float>> both;
  char mask = 0;
  ASSERT_TRUE(routile_multipolyline::AppendAltitudes(std::vector{1}, EncodedMeters({1, 2, 3, 4}),
                                                     EncodedMeters({10, 40, 7, 9}), {&mask, 1}, polylines, &both));
  EXPECT_THAT(both, ElementsAre(ElementsAre(1, 2), IsEmpty(), ElementsAre(3, 4)));
}

TEST(RCellMultiPolyline, ServesPolylinesAndAltitudesAndNothingOutOfRange) {
  const std::string points = Encoded({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
  const std::string dense = EncodedMeters({1.5f, 9});
  const RCellMultiPolyline group({.polyline_count = 4,
                                  .lengths = "\1\1\1",
                                  .polylines = points,
                                  .indices_without_altitudes = "\1\1",
                                  .altitudes = dense});
  Polyline line;
  std::vector<float> meters;
  for (const int index : {-1, 3, 0, 2, 4}) {
    group.AppendPolyline(index, &line);
    group.AppendPolylineAltitudes(index, &meters);
  }
  EXPECT_EQ(line, (Polyline{{3, 3}, {4, 4}, {0, 0}, {2, 2}}));
  EXPECT_THAT(meters, ElementsAre(1.5f));  // The one value left is too few for the last polyline.

  std::string bytes = "stale";
  std::vector<int32_t> lengths = {9};
  group.Extract(&bytes, &lengths);
  EXPECT_EQ(bytes, points);
  EXPECT_THAT(lengths, ElementsAre(1, 1, 1));

  const RCellMultiPolyline none({.polyline_count = 0, .lengths = "\1", .polylines = points});
  none.Extract(&bytes, &lengths);
  EXPECT_EQ(bytes, "");
  EXPECT_THAT(lengths, IsEmpty());
}

}  // namespace
}  // namespace pathfinder
