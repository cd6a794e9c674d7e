#include "maps/prw/snapping/flow/builder/curve_fitting.h"

#include <cmath>

#include <gtest/gtest.h>

#include "maps/prw/snapping/flow/builder/local_plane.h"

namespace maps_prw_snapping::flow {
namespace {

TEST(CurveFitting, ChoosesTheShapeThatTheRaysAndOptionsAllow) {
  const Ray east = {{0, 0}, {1, 0}};
  const Ray side_step = {{20, 6}, {-1, 0}};
  const struct {
    const char* name;
    Ray end;
    RayFitOptions options;
    size_t points;
  } cases[] = {
      {"in line", {{20, 0}, {-1, 0}}, {}, 3},
      {"corner", {{10, 10}, {0, -1}}, {}, 3},
      {"corner, tight tolerance", {{10, 10}, {0, -1}}, {.tolerance = 2}, 5},
      {"corner, forced", {{10, 10}, {0, -1}}, {.force_three_piece = true}, 6},
      {"U-turn", {{0, 8}, {1, 0}}, {}, 5},
      {"very short", {{1.5, 0}, {-1, 0}}, {.allow_straight = true, .force_three_piece = true}, 2},
      {"S-bend, refused", side_step, {}, 0},
      {"S-bend", side_step, {.allow_inflection = true}, 5},
      {"S-bend in three", side_step, {.allow_three_piece = true}, 6},
  };
  for (const auto& [name, end, options, points] : cases) {
    SCOPED_TRACE(name);
    const CurveChain chain = QuadraticBeziersFromRays(east, end, options);
    ASSERT_EQ(chain.size(), points);
    if (points < 3) continue;
    EXPECT_GT(DirectionFrom(east.origin, chain[1]).DotProd(east.direction), 0.999);
    EXPECT_GT(DirectionFrom(end.origin, chain[points - 2]).DotProd(end.direction), 0.999);
  }
}

TEST(CurveFitting, SmoothsAWindingRoadIntoFewerPiecesThatStayOnIt) {
  FlowPoints road;
  for (float x = 0; x <= 300; x += 5) road.push_back({{x, 20 * std::cos(x / 30)}, x});
  const FlowPoints chain = SimplifyToQuadraticBezierFlowPoints(road, 0, (road[60].loc - road[59].loc).Angle(), 1);

  EXPECT_LT(PieceCount(chain), 15);
  EXPECT_EQ(chain.back().loc, road.back().loc);
  EXPECT_TRUE(std::ranges::is_sorted(chain, {}, &LocAndAlt::alt));
  for (int i = 0; i < PieceCount(chain); ++i) {
    const Point middle = PieceOf(chain, i).At(0.5);
    EXPECT_LT(Distance(middle, ProjectOntoPolyline(road, middle).point), 1.1);
  }
}

TEST(CurveFitting, CombinesTwoCurvesOnlyIfOneCanStandForBoth) {
  const auto [head, tail] = Quadratic{{0, 0}, {40, 0}, {40, 40}}.Split(0.3);
  EXPECT_LT(Distance(TryCombineTwoQuadratics(head, tail, 2).value(), {40, 0}), 0.01);
  EXPECT_FALSE(TryCombineTwoQuadratics({{0, 0}, {15, 0}, {35, 0}}, {{35, 0}, {40, 0}, {40, 40}}, 2));
}

TEST(LocalPlane, KeepsEveryPointOnTheWorldPlane) {
  using maps_prw_geometry::kHalfWorldSize;
  const LocalPlane plane({1000, 2000});
  EXPECT_EQ(plane.ToWorld(plane.FromWorld({1500, 2500})), (geometry3d::Point2<int>{1500, 2500}));
  // Points that damaged data moves past a pole stay on the world's edge; x always wraps.
  EXPECT_EQ(plane.ToWorld({0, 1e12}).y, kHalfWorldSize);
  EXPECT_EQ(plane.ToWorld({0, -1e12}).y, -kHalfWorldSize);
  const int far_east = plane.ToWorld({1e12, 0}).x;
  EXPECT_GE(far_east, -kHalfWorldSize);
  EXPECT_LT(far_east, kHalfWorldSize);
}

}  // namespace
}  // namespace maps_prw_snapping::flow
