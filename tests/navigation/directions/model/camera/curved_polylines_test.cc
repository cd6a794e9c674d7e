#include "navigation/directions/model/camera/curved_polylines.h"

#include <gmock/gmock.h>

namespace {

TEST(CurvedPolylines, AnIndeterminateStretchIsASixthOfACircleBulgingNorth) {
  const auto arc = TKVDCreateIndeterminatePolyline({0, 0}, {1000, 0});
  ASSERT_EQ(arc->numberOfVertices(), 16);
  EXPECT_EQ(arc->pointAtIndex(0), (TKVPoint2D{0, 0}));
  EXPECT_EQ(arc->lastVertex(), (TKVPoint2D{1000, 0}));
  for (const TKVPoint2D point : arc->vertices()) EXPECT_NEAR(TKVPoint2DDistance(point, {500, -866}), 1000, 1);
  EXPECT_EQ(*TKVDCreateIndeterminatePolyline({1000, 0}, {0, 0}), *arc);
}

TEST(CurvedPolylines, EqualPointsGiveCopiesOfThePoint) {
  EXPECT_EQ(TKVDCreateIndeterminatePolyline({3, 4}, {3, 4})->vertices(), std::vector(16, TKVPoint2D{3, 4}));
}

TEST(CurvedPolylines, AFlightTakesTheShortWayRound) {
  const auto arc = TKVDCreateFlightPolyline({kTKVHalfWorldSize - 10, 0}, {-kTKVHalfWorldSize + 10, 0});
  EXPECT_EQ(arc->numberOfVertices(), 101);
  EXPECT_EQ(arc->lastVertex(), (TKVPoint2D{kTKVHalfWorldSize + 10, 0}));
  EXPECT_EQ(arc->bound2D().width(), 20);
}

}  // namespace
