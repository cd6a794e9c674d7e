#include "navigation/directions/model/camera/curved_polylines.h"

#include <cmath>

#include <gmock/gmock.h>

namespace {

TEST(CurvedPolylines, AnIndeterminateStretchIsASixthOfACircleBulgingNorth) {
  const auto arc = TKVDCreateIndeterminatePolyline({0, 0}, {1000, 0});
  ASSERT_EQ(arc->numberOfVertices(), 16);
  EXPECT_EQ(arc->pointAtIndex(0), (TKVPoint2D{0, 0}));
  EXPECT_EQ(arc->lastVertex(), (TKVPoint2D{1000, 0}));
  for (const TKVPoint2D point : arc->vertices()) EXPECT_NEAR(TKVPoint2DDistance(point, {500, -866}), 1000, 1);
  EXPECT_EQ(*TKVDCreateIndeterminatePolyline({1000, 0}, {0, 0}), *arc);
  // Every 4° of the circle, each coordinate rounded to the nearest unit.
  for (int i = 0; i < 15; ++i) {
    const double angle = (120 - 4 * i) * M_PI / 180;
    EXPECT_EQ(arc->pointAtIndex(i), (TKVPoint2D{static_cast<int32_t>(std::lround(500 + 1000 * std::cos(angle))),
                                                static_cast<int32_t>(std::lround(-866.0254 + 1000 * std::sin(angle)))}))
        << i;
  }
}

TEST(CurvedPolylines, ANorthwardArcStartsAtTheFirstPointAndBulgesWest) {
  const auto north = TKVDCreateIndeterminatePolyline({0, 0}, {0, 1000});
  EXPECT_EQ(north->pointAtIndex(0), (TKVPoint2D{0, 0}));
  EXPECT_EQ(north->lastVertex(), (TKVPoint2D{0, 1000}));
  EXPECT_LT(north->pointAtIndex(7).x, -100);
  EXPECT_EQ(TKVDCreateIndeterminatePolyline({0, 1000}, {0, 0})->pointAtIndex(0), (TKVPoint2D{0, 1000}));
}

TEST(CurvedPolylines, WithoutSegmentsAnArcIsItsEasternPoint) {
  for (const int segments : {0, -3}) {
    EXPECT_EQ(CreateCurvedPolyline({500, 7}, {-20, 9}, 1, segments)->vertices(), (std::vector{TKVPoint2D{500, 7}}));
  }
}

TEST(CurvedPolylines, EqualPointsGiveCopiesOfThePoint) {
  EXPECT_EQ(TKVDCreateIndeterminatePolyline({3, 4}, {3, 4})->vertices(), std::vector(16, TKVPoint2D{3, 4}));
}

TEST(CurvedPolylines, AFlightTakesTheShortWayRound) {
  const auto arc = TKVDCreateFlightPolyline({kTKVHalfWorldSize - 10, 0}, {-kTKVHalfWorldSize + 10, 0});
  EXPECT_EQ(arc->numberOfVertices(), 101);
  EXPECT_EQ(arc->lastVertex(), (TKVPoint2D{kTKVHalfWorldSize + 10, 0}));
  EXPECT_EQ(arc->bound2D().width(), 20);
  // A twelfth of a circle: its radius is the chord over 2 sin 15°.
  const double radius = 1000 / (2 * std::sin(15 * M_PI / 180));
  const TKVPoint2D centre{500, static_cast<int32_t>(std::lround(-radius * std::cos(15 * M_PI / 180)))};
  const auto flight = TKVDCreateFlightPolyline({0, 0}, {1000, 0});
  for (const TKVPoint2D point : flight->vertices()) {
    EXPECT_NEAR(TKVPoint2DDistance(point, centre), radius, 1.5);
  }
  // Exactly half a world apart is already the short way; a stretch of unknown course is never moved.
  EXPECT_EQ(TKVDCreateFlightPolyline({-100, 0}, {kTKVHalfWorldSize - 100, 0})->lastVertex(),
            (TKVPoint2D{kTKVHalfWorldSize - 100, 0}));
  const auto wide = TKVDCreateIndeterminatePolyline({kTKVHalfWorldSize - 10, 0}, {10 - kTKVHalfWorldSize, 0});
  EXPECT_EQ(wide->pointAtIndex(0), (TKVPoint2D{10 - kTKVHalfWorldSize, 0}));
  EXPECT_EQ(wide->lastVertex(), (TKVPoint2D{kTKVHalfWorldSize - 10, 0}));
}

}  // namespace
