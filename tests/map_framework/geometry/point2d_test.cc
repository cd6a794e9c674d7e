#include "map_framework/geometry/point2d.h"

#include <gmock/gmock.h>

#include "map_framework/geometry/angles.h"
#include "map_framework/geometry/feature_id.h"
#include "map_framework/geometry/rectangle2d.h"

namespace {

using tkvcore::model::Rectangle2D;

TEST(Point2D, ProjectsCoordinatesAndBack) {
  EXPECT_EQ(TKVPoint2DMakeWithLatLong(0, 90), (TKVPoint2D{1 << 28, 0}));
  EXPECT_EQ(TKVPoint2DMakeWithLatLong(90, 180), (TKVPoint2D{-kTKVHalfWorldSize, kTKVHalfWorldSize - 1}));
  EXPECT_NEAR(TKVPoint2DMakeWithLatLong(85.0511, 0).y, kTKVHalfWorldSize, 2000);
  const TKVCoordinate sydney{-33.8568, 151.2153};
  EXPECT_LT(TKVCoordinatesDistance(TKVPoint2DToCoordinate(TKVPoint2D::MakeWithCoordinate(sydney)), sydney), 0.03);

  EXPECT_EQ(TKVPoint2D::MakeWithCoordinate(kTKVCoordinateInvalid), TKVPoint2DInvalid);
  EXPECT_EQ(TKVPoint2DMakeWithLatLong(NAN, 0), TKVPoint2DInvalid);
  EXPECT_EQ(TKVPoint2DToCoordinate(TKVPoint2DInvalid), kTKVCoordinateInvalid);
}

TEST(Point2D, AllMeasuresOfDistanceAgree) {
  EXPECT_NEAR(TKVCoordinatesDistance({51.5074, -0.1278}, {48.8566, 2.3522}), 343'560, 50);
  for (const auto& [a, b] :
       {std::pair<TKVCoordinate, TKVCoordinate>{{60, 10}, {60.01, 10.02}}, {{-16.8, 179.995}, {-16.79, -179.995}}}) {
    const double meters = TKVCoordinatesDistance(a, b);
    EXPECT_LT(meters, 1600);
    EXPECT_NEAR(std::sqrt(TKVCoordinatesFastDistanceSquared(a, b)), meters, 0.01);
    EXPECT_NEAR(TKVPoint2D::MakeWithCoordinate(a).distanceToPoint(TKVPoint2D::MakeWithCoordinate(b)), meters, 0.1);
  }
}

TEST(Point2D, BearingsRunClockwiseFromNorth) {
  const TKVPoint2D origin{kTKVHalfWorldSize - 10, 0};
  for (const double bearing : {0, 45, 90, 180, 300}) {
    const TKVPoint2D moved = TKVPoint2DMakeWithBearingAndLength(origin, bearing, 100'000);
    EXPECT_NEAR(TKVPoint2DBearingToPoint(origin, moved), bearing, 0.001);
  }
  EXPECT_EQ(TKVPoint2DMakeWithBearingAndLength(origin, 90, 30), (TKVPoint2D{-kTKVHalfWorldSize + 20, 0}));
}

TEST(Point2D, FindsTheClosestPointOfASegment) {
  TKVPoint2D closest;
  EXPECT_EQ(TKVPoint2DDistanceToLineSegment({30, 40}, {0, 0}, {100, 0}, &closest), 40);
  EXPECT_EQ(closest, (TKVPoint2D{30, 0}));
  EXPECT_EQ(TKVPoint2DDistanceToLineSegment({130, 40}, {0, 0}, {100, 0}, &closest), 50);
  EXPECT_EQ(closest, (TKVPoint2D{100, 0}));
  EXPECT_EQ(TKVPoint2DDistanceToLineSegment({3, 4}, {0, 0}, {0, 0}), 5);
}

TEST(Rectangle2D, GrowsTheShortWayRound) {
  Rectangle2D bounds;
  bounds.UnionWithPoint(TKVPoint2DInvalid);
  EXPECT_FALSE(bounds.IsValid());
  bounds.UnionWithPoint({kTKVHalfWorldSize - 10, 0});
  bounds.UnionWithPoint({-kTKVHalfWorldSize + 30, 5});
  EXPECT_EQ(bounds.width(), 40);
  EXPECT_TRUE(bounds.Contains({-kTKVHalfWorldSize + 20, 5}));
  EXPECT_FALSE(bounds.Contains({0, 5}));
}

TEST(Angles, WrapAndTakeTheShortWay) {
  EXPECT_EQ(TKVWrapLongitude(180), -180);
  EXPECT_EQ(TKVClampToModRange(-730, 0, 360), 350);
  EXPECT_EQ(TKVClampToModRange(-1e-20, 0, 360), 0);
  const auto [start, end] = TKVNormalizeIntervalToModRange(-10, 20, 0, 360);
  EXPECT_EQ(start, 350);
  EXPECT_EQ(end, 380);
}

TEST(FeatureID, ReadsOnlyItsOwnTextForm) {
  const TKVFeatureID id{0x47e66e2964e34e2d, 0x8ddca9ee380ef7e0};
  EXPECT_EQ(TKVFeatureIDToString(id), "0x47e66e2964e34e2d:0x8ddca9ee380ef7e0");
  EXPECT_EQ(TKVFeatureIDMakeFromString(TKVFeatureIDToString(id)), id);
  for (const char* text : {"", "0x1", "1:2", "0x1:0x", "0x1:0x2z", "0x1:0x11111111111111111"}) {
    EXPECT_FALSE(TKVFeatureIDIsValid(TKVFeatureIDMakeFromString(text))) << text;
  }
}

}  // namespace
