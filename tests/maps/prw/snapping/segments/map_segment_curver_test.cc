#include "maps/prw/snapping/segments/map_segment_curver.h"

#include <gtest/gtest.h>

#include "../hypotheses/sketched_roads.h"
#include "maps/prw/snapping/records/tracker_options.h"

namespace maps_prw_snapping {
namespace {

/// A road that runs 100 m east and then 100 m north, and the same the other way.
struct Bend {
  Bend() {
    east.next = {&north};
    south.next = {&west};
    east.sibling = &west, west.sibling = &east, north.sibling = &south, south.sibling = &north;
  }
  SketchedRoad east{At(0, 0), At(100, 0)}, north{At(100, 0), At(100, 100)};
  SketchedRoad south{At(100, 100), At(100, 0)}, west{At(100, 0), At(0, 0)};
};

class Curver : public testing::Test {
 protected:
  CurvedMapSegmentRef CornerAfter(const SketchedRoad& road) { return curver->GetSubTree(road.ref())->corners.at(0); }

  Bend bend;
  std::shared_ptr<MapSegmentCurver> curver = std::make_shared<MapSegmentCurver>(MapLocationTrackerOptions());
};

TEST_F(Curver, CoversABendWithAnUnbrokenChainOfPieces) {
  const auto pieces = curver->GetCurvedVersions(std::array{bend.east.ref(), bend.north.ref()});
  ASSERT_EQ(pieces.size(), 5);
  MapSegmentRef piece = pieces.back();
  EXPECT_EQ(piece->GetStart(), At(0, 0));
  for (int i = 0; i < 4; ++i, piece = piece.Connection(0)) EXPECT_EQ(piece.Connection(0)->GetStart(), piece->GetEnd());
  EXPECT_EQ(piece->GetEnd(), At(100, 100));

  const CurvedMapSegmentRef corner = CornerAfter(bend.east);
  const MapSegment::Point apex = corner->GetPointAtDistance(corner->GetLengthMeters() / 2);
  EXPECT_NEAR(maps_prw_geometry::DistanceBetweenInMercatorMeters(apex, At(100, 0)), 5, 0.1);
  EXPECT_EQ(AsCurved(ToMapSegmentRef(corner).GetSibling())->base(), bend.south.ref());

  curver.reset();
  EXPECT_EQ(pieces.back().ConnectionCount(), 0);
}

TEST_F(Curver, MapsPositionsToPiecesAndBackAndOntoAReloadedMap) {
  Bend reloaded;
  const auto reload = [&](const SegmentPosition& old) {
    return SegmentPosition{(old.segment == bend.east.ref() ? reloaded.east : reloaded.north).ref(), old.distance};
  };
  for (const bool after_corner : {false, true}) {
    for (const double distance : {5, 30, 70, 95}) {
      const SegmentPosition base{(after_corner ? bend.north : bend.east).ref(), distance};
      const SegmentPosition curved =
          curver->GetCurvedSegmentAndPosition(base, false, after_corner ? bend.east.ref() : MapSegmentRef(), {});
      const CurvedMapSegment& piece = *AsCurved(curved.segment);
      const SegmentPosition back = piece.GetBaseSegmentAndPosition(curved.distance);
      EXPECT_EQ(back.segment, base.segment);
      EXPECT_NEAR(back.distance, distance, 0.1);

      const SegmentPosition moved = piece.GetCorrespondingSegmentPosition(curved.segment, curved.distance, reload);
      EXPECT_NE(AsCurved(moved.segment)->base(), piece.base());
      EXPECT_TRUE(moved.segment->SameGeometryAs(piece));
      EXPECT_EQ(moved.distance, curved.distance);
    }
  }
}

TEST_F(Curver, SharesAHypothesisOnACornerBetweenItsRoads) {
  const CurvedMapSegmentRef corner = CornerAfter(bend.east);
  for (const auto& [fraction, before] : {std::pair(0.1, 0.8), std::pair(0.5, 0.4), std::pair(0.9, 0.0)}) {
    OnSegmentHypothesisProto hypothesis;
    hypothesis.set_probability(0.8);
    hypothesis.set_distance_mean_meters(fraction * corner->GetLengthMeters());
    hypothesis.set_distance_variance(1);
    hypothesis.set_distance_upper_truncation_meters(corner->GetLengthMeters());
    std::vector<LocationProbabilityBall::OnSegmentHypothesisAndSegment> out;
    corner->AppendEquivalentHypothesesOnBaseSegments(hypothesis, &out);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].segment, bend.east.ref());
    EXPECT_NEAR(out[0].hypothesis.probability(), before, 0.02);
    EXPECT_NEAR(out[1].hypothesis.probability(), 0.8 - before, 0.02);
  }
}

TEST_F(Curver, RebuildsWhenConnectionsChangeAndStraightensADogleg) {
  SketchedRoad ahead{At(100, 0), At(200, 0)}, branch{At(100, 0), At(120, -10)}, slip{At(120, -10), At(200, -10)};
  branch.next = {&slip};
  const CurvedMapSegmentRef old_corner = CornerAfter(bend.east);
  EXPECT_EQ(CornerAfter(bend.east), old_corner);

  bend.east.next = {&branch, &ahead};
  const CurvedMapSegmentRef dogleg = CornerAfter(bend.east);
  EXPECT_FALSE(dogleg->IsCurved());
  EXPECT_LT(maps_prw_geometry::DistanceBetweenInMercatorMeters(dogleg->GetStart(), At(85, -10)), 0.1);
  EXPECT_EQ(dogleg->CurvedConnection(0)->base(), slip.ref());
}

}  // namespace
}  // namespace maps_prw_snapping
