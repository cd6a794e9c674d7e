#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../hypotheses/sketched_roads.h"
#include "maps/prw/snapping/routes/route_matching.h"
#include "maps/prw/snapping/tracker/route_snapped_path.h"
#include "proto/snapping/likely_future_path.pb.h"

namespace maps_prw_snapping {
namespace {

using Point = MapSegment::Point;

TEST(LikelyFuturePath, WalksStraightAndCurvedPiecesAndExtendsBeyondThem) {
  const LikelyPathSegment curve({1000, 0}, {2000, 0}, {2000, 1000}, nullptr);
  const RouteSnappedLikelyFuturePath path({LikelyPathSegment({0, 0}, {1000, 0}, {1000, 0}, nullptr), curve});
  const struct {
    double distance;
    Point point;
    double angle;
  } cases[] = {{-50, {-50, 0}, 90},
               {400, {400, 0}, 90},
               {1000 + curve.length_wu / 2, {1750, 250}, 45},
               {1100 + curve.length_wu, {2000, 1100}, 0}};
  for (const auto& c : cases) {
    const PointAndAngle found = path.PointAndAngleAtDistanceWuAlong(c.distance);
    EXPECT_EQ(found.point, c.point) << c.distance;
    EXPECT_NEAR(found.angle, c.angle, 1e-3) << c.distance;
  }
  // Before its start, a curve goes on back along its first leg.
  const PointAndAngle before = curve.PointAndAngleAtDistanceWuAlong(-50);
  EXPECT_EQ(before.point, Point(950, 0));
  EXPECT_NEAR(before.angle, 90, 1e-9);
  // A bearing towards the north-west is given from 0 to 360.
  const LikelyPathSegment north_west({0, 0}, {-1000, 0}, {-1000, 1000}, nullptr);
  EXPECT_NEAR(north_west.PointAndAngleAtDistanceWuAlong(north_west.length_wu / 2).angle, 315, 1e-3);
  // A curve across the seam of the world answers points within it.
  constexpr int kSeam = 1 << 29;
  const LikelyPathSegment across({kSeam - 1000, 0}, {-kSeam + 1000, 0}, {-kSeam + 1000, 1000}, nullptr);
  EXPECT_LT(across.PointAndAngleAtDistanceWuAlong(across.length_wu * 0.9).point.x, 0);
  // Exactly at the end of a piece, the path answers that piece's end and bearing.
  const RouteSnappedLikelyFuturePath corner(
      {LikelyPathSegment({0, 0}, {1000, 0}, nullptr), LikelyPathSegment({1000, 0}, {1000, 1000}, nullptr)});
  EXPECT_NEAR(corner.PointAndAngleAtDistanceWuAlong(1000).angle, 90, 1e-9);

  const PointAndAngle degenerate = LikelyPathSegment({5, 5}, {5, 5}, {5, 5}, nullptr).PointAndAngleAtDistanceWuAlong(3);
  EXPECT_EQ(degenerate.point, Point(5, 5));
  EXPECT_EQ(degenerate.angle, 0);
  EXPECT_EQ(RouteSnappedLikelyFuturePath({}).PointAndAngleAtDistanceWuAlong(3).point, Point(0, 0));
}

TEST(LikelyFuturePath, ReplacesWholeGroupsAndMarksTheirStarts) {
  const auto group = std::make_shared<const SegmentGroup>(SegmentGroup{{1, 5}, {3, 7}});
  const RouteSnappedLikelyFuturePath path(
      {LikelyPathSegment({0, 0}, {10, 0}, nullptr), LikelyPathSegment({10, 0}, {30, 0}, group)});
  const LikelyFuturePathProto proto =
      path.WithOnRoutePartsReplaced([](const SegmentGroup&) { return std::vector<Point>{{11, 1}, {20, 1}, {31, 1}}; })
          ->ToProto();
  EXPECT_THAT(proto.x_wu(), testing::ElementsAre(0, 0, 10, 11, 11, 20, 20, 20, 31));
  EXPECT_TRUE(proto.segments(0).starts_group() && !proto.segments(0).has_start());
  EXPECT_EQ(maps_prw_geometry::RoutePosition(proto.segments(1).end()), group->end);
  EXPECT_EQ(proto.segments(2).ByteSizeLong(), 0);

  // A stretch of the route that starts where it ends leaves nothing of its group.
  const auto emptied = path.WithOnRoutePartsReplaced([](const SegmentGroup&) { return std::vector<Point>{{11, 1}}; });
  ASSERT_EQ(emptied->segments().size(), 1);
  EXPECT_EQ(emptied->segments()[0].group, nullptr);
}

TEST(LikelyFuturePath, FollowsTheRouteWhereItCoversASegmentWhole) {
  const SketchedRoad first({0, 0}, {2000, 0}), second({2000, 0}, {6000, 0});
  const Route route{maps_prw_geometry::Route({{0, 9}, {1000, 30}, {2000, 9}, {3000, 9}})};
  const RouteMatching matching(route, {{first.ref(), {{0, 0}, {2, 0}}}, {second.ref(), {{2, 0}, {2, 4000}}}},
                               OnRouteType::kOneHop);
  const RawLikelyFuturePath raw = {first.ref(), second.ref()};
  EXPECT_THAT(CalculateRouteSnappedLikelyFuturePath(raw, matching)->ToProto().y_wu(),
              testing::ElementsAre(9, 9, 30, 30, 30, 9, 0, 0, 0));

  // A segment that the route passes twice, or that starts before the route does, keeps its own geometry.
  const auto own_geometry = [&](std::vector<MatchedSegment> passes) {
    const RouteMatching partial(route, std::move(passes), OnRouteType::kOneHop);
    return CalculateRouteSnappedLikelyFuturePath({first.ref()}, partial)->ToProto().y_wu();
  };
  EXPECT_THAT(own_geometry({{first.ref(), {{0, 0}, {1, 0}}}, {first.ref(), {{1, 0}, {2, 0}}}}),
              testing::ElementsAre(0, 0, 0));
  EXPECT_THAT(own_geometry({{first.ref(), {{0, -5}, {2, 0}}}}), testing::ElementsAre(0, 0, 0));

  const auto centerline = CalculateCenterlineSnappedLikelyFuturePath(raw, matching);
  EXPECT_THAT(centerline->ToProto().x_wu(), testing::ElementsAre(0, 0, 2000, 2000, 2000, 6000));
  EXPECT_TRUE(centerline->segments()[0].group && !centerline->segments()[1].group);
}

}  // namespace
}  // namespace maps_prw_snapping
