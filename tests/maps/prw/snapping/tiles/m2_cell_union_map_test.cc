#include "maps/prw/snapping/tiles/m2_cell_union_map.h"

#include <gmock/gmock.h>

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::M2CellUnion;
using ::testing::ElementsAre;
using ::testing::Pair;

constexpr TileId kTile = {17000, 11400, 15};
constexpr TileId kQuarter = {2 * kTile.x, 2 * kTile.y, 16};  // One of the four at the next zoom.

class M2CellUnionMapTest : public ::testing::Test {
 protected:
  M2CellUnionMapTest() {
    tracker_.UpdatePrefetchingVersion(7);
    map_.Add({kQuarter, 7});
  }

  const M2CellUnion whole_{kTile.ToM2CellId()};
  const M2CellUnion quarter_{kQuarter.ToM2CellId()};
  SnaptileVersionTracker tracker_;
  M2CellUnionMap map_{whole_};
};

TEST_F(M2CellUnionMapTest, SplitsTheDomainByTheBestVersionThere) {
  const M2CellUnion rest = whole_.Difference(quarter_);
  EXPECT_THAT(map_.GetBestVersionRegions(tracker_), ElementsAre(Pair(7, quarter_), Pair(kNoVersion, rest)));
  EXPECT_EQ(map_.GetRegionNotAtBestVersion(tracker_), rest);
  EXPECT_EQ(map_.GetRegionNotAtBestVersion(SnaptileVersionTracker()), whole_);

  map_.AddTiles(std::vector<SnaptileId>{{kTile, 5}});
  EXPECT_THAT(map_.GetBestVersionRegions(tracker_), ElementsAre(Pair(7, quarter_), Pair(5, rest)));
  // The version being fetched comes first, even before a higher number.
  map_.Add({kTile, 8});
  EXPECT_THAT(map_.GetBestVersionRegions(tracker_), ElementsAre(Pair(7, quarter_), Pair(8, rest)));
}

TEST_F(M2CellUnionMapTest, ATileMattersWhereNothingAtLeastAsGoodIsThere) {
  const struct {
    TileId tile;
    int version;
    bool as_new_tile;
    bool matters;
  } cases[] = {
      {kQuarter, 7, true, false},                    // The same again brings nothing new...
      {kQuarter, 7, false, true},                    // ...but a tile that is already counted keeps its place.
      {kQuarter, 5, true, false},                    // A worse version is hidden as a new tile...
      {kQuarter, 5, false, false},                   // ...and as a counted one.
      {kQuarter, 8, true, false},                    // Newer, but not the version being fetched.
      {kTile, 5, true, true},                        // It is the best of the other three quarters.
      {{kTile.x + 1, kTile.y, 15}, 7, true, false},  // Outside the domain.
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map_.WouldChangeBestValueSomewhere(tracker_, c.tile.ToM2CellId(), c.version, c.as_new_tile), c.matters)
        << c.tile.zoom << " v" << c.version << " new " << c.as_new_tile;
  }
}

}  // namespace
}  // namespace maps_prw_snapping
