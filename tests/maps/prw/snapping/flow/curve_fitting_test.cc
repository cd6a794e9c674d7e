#include "maps/prw/snapping/flow/builder/curve_fitting.h"

#include <cmath>
#include <limits>
#include <numbers>

#include <gmock/gmock.h>

#include "maps/prw/snapping/flow/builder/local_plane.h"
#include "maps/prw/snapping/flow/builder/records.h"

namespace maps_prw_snapping::flow {
namespace {

std::vector<Point> Locations(const FlowPoints& points) {
  std::vector<Point> locations;
  for (const LocAndAlt& point : points) locations.push_back(point.loc);
  return locations;
}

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
      // One quadratic only where the turn is under 100 degrees and the rays cross ahead of both ends.
      {"turn of 110 degrees", {{10, 10}, {0.342f, -0.9397f}}, {}, 5},
      {"crossing behind the start", {{0, 10}, {-0.1961f, -0.9806f}}, {}, 0},
  };
  for (const auto& [name, end, options, points] : cases) {
    SCOPED_TRACE(name);
    const CurveChain chain = QuadraticBeziersFromRays(east, end, options);
    if (std::string_view(name) == "crossing behind the start") {
      // Seen from the other end, the rays cross behind the end.
      EXPECT_NE(QuadraticBeziersFromRays(end, east, options).size(), 3);
    }
    ASSERT_EQ(chain.size(), points);
    if (points < 3) continue;
    EXPECT_GT(DirectionFrom(east.origin, chain[1]).DotProd(east.direction), 0.999);
    EXPECT_GT(DirectionFrom(end.origin, chain[points - 2]).DotProd(end.direction), 0.999);
  }
}

MATCHER_P2(IsNear, x, y, "") { return std::abs(arg.x - x) < 0.01 && std::abs(arg.y - y) < 0.01; }

TEST(CurveFitting, PlacesTheControlPointsOfEachShape) {
  using testing::ElementsAre;
  const Ray east = {{0, 0}, {1, 0}};
  // Head on: the control point halves the chord.
  EXPECT_THAT(QuadraticBeziersFromRays(east, {{20, 0}, {-1, 0}}, {}),
              ElementsAre(IsNear(0, 0), IsNear(10, 0), IsNear(20, 0)));
  // Controls 5 m off the chord come in to a third of the chord times 2 m over 5 m, and meet half way between.
  EXPECT_THAT(QuadraticBeziersFromRays(east, {{10, 10}, {0, -1}}, {.tolerance = 2}),
              ElementsAre(IsNear(0, 0), IsNear(1.886, 0), IsNear(5.943, 4.057), IsNear(10, 8.114), IsNear(10, 10)));
  // Each control point of two quadratics reaches out along its ray by the chord times how square the ray stands to it,
  // held to between 0.2 and 0.7.
  EXPECT_THAT(QuadraticBeziersFromRays(east, {{20, 6}, {-1, 0}}, {.allow_inflection = true}),
              ElementsAre(IsNear(0, 0), IsNear(4.176, 0), IsNear(10, 3), IsNear(15.824, 6), IsNear(20, 6)));
  EXPECT_THAT(QuadraticBeziersFromRays(east, {{0, 8}, {1, 0}}, {}),
              ElementsAre(IsNear(0, 0), IsNear(5.6, 0), IsNear(5.6, 4), IsNear(5.6, 8), IsNear(0, 8)));
  // Of two rays that stand differently to the chord, the one nearer along it sets the reach.
  EXPECT_THAT(QuadraticBeziersFromRays(east, {{20, 6}, Vector{-1, 1}.Normalize()}, {.allow_inflection = true}).at(1),
              IsNear(4.176, 0));
  // Where both would lie on the chord, one quadratic takes the middle of the feet of the chord's middle on both rays.
  const Vector nearly_west = Vector{-1, 0.008f}.Normalize();
  EXPECT_THAT(QuadraticBeziersFromRays(east, {{20, 0}, nearly_west}, {}),
              ElementsAre(IsNear(0, 0), IsNear(10, 0.04), IsNear(20, 0)));
  // Three pieces bend with the radius of the nearer end's room, unless the chord allows less.
  EXPECT_THAT(QuadraticBeziersFromRays(east, {{40, 10}, {0, -1}}, {.force_three_piece = true})[1], IsNear(10, 0));
  // The line between two bends heads where both bends turn the same way as the road ...
  const CurveChain corner = QuadraticBeziersFromRays(east, {{10, 10}, {0, -1}}, {.force_three_piece = true});
  ASSERT_EQ(corner.size(), 6);
  EXPECT_THAT(DirectionFrom(corner[2], corner[3]), IsNear(std::sqrt(0.5), std::sqrt(0.5)));
  // ... and, where either heading would do, it is the shorter line.
  const CurveChain u_turn = QuadraticBeziersFromRays(east, {{0, 8}, {1, 0}}, {.force_three_piece = true});
  EXPECT_THAT(u_turn, ElementsAre(IsNear(0, 0), IsNear(2.828, 0), IsNear(2.828, 2.828), IsNear(2.828, 5.172),
                                  IsNear(2.828, 8), IsNear(0, 8)));
  // Both lines would bend one way here too; the one whose first bend turns right is the longer.
  EXPECT_THAT(QuadraticBeziersFromRays(east, {{-6, 8}, {std::sqrt(0.75f), 0.5f}}, {.force_three_piece = true}),
              ElementsAre(IsNear(0, 0), IsNear(3.151, 0), IsNear(3.967, 3.044), IsNear(-4.087, 6.532),
                          IsNear(-3.271, 9.576), IsNear(-6, 8)));
}

TEST(CurveFitting, SplitsFlowPointsAtTheInnerPointNearestHalfTheLengthOrElseHalfWay) {
  using testing::ElementsAre;
  const auto at = [](float x, float y, float alt = 0) { return LocAndAlt{{x, y}, alt}; };

  const FlowPointsSplit corner = SplitFlowPoints(std::vector{at(0, 0), at(10, 0), at(10, 10)});
  EXPECT_THAT(Locations(corner.first), ElementsAre(IsNear(0, 0), IsNear(10, 0)));
  EXPECT_THAT(Locations(corner.second), ElementsAre(IsNear(10, 0), IsNear(10, 10)));
  EXPECT_NEAR(corner.heading, std::numbers::pi / 4, 1e-6);

  const FlowPointsSplit line = SplitFlowPoints(std::vector{at(0, 0, 10), at(10, 0, 20)});
  EXPECT_THAT(Locations(line.first), ElementsAre(IsNear(0, 0), IsNear(5, 0)));
  EXPECT_THAT(Locations(line.second), ElementsAre(IsNear(5, 0), IsNear(10, 0)));
  EXPECT_FLOAT_EQ(line.first.back().alt, 15);
  EXPECT_FALSE(line.first.back().straight);
  EXPECT_EQ(line.heading, 0);

  // Where the nearest point is the first, a repeated last point gets no stretch of its own without length.
  const FlowPointsSplit repeated = SplitFlowPoints(std::vector{at(0, 0), at(10, 0), at(10, 0)});
  EXPECT_THAT(Locations(repeated.first), ElementsAre(IsNear(0, 0), IsNear(5, 0)));
  EXPECT_THAT(Locations(repeated.second), ElementsAre(IsNear(5, 0), IsNear(10, 0), IsNear(10, 0)));
  EXPECT_EQ(repeated.heading, 0);
}

TEST(CurveFitting, ProjectsOntoTheFirstNearestStretchOfAPolyline) {
  const FlowPoints corner = {{{0, 0}}, {{10, 0}}, {{10, 10}}};
  const PolylineProjection beside = ProjectOntoPolyline(corner, {12, 4});
  EXPECT_THAT(beside.point, IsNear(10, 4));
  EXPECT_EQ(beside.index, 1);
  EXPECT_NEAR(beside.fraction, 0.4, 1e-6);
  const PolylineProjection outside = ProjectOntoPolyline(corner, {11, -1});
  EXPECT_EQ(outside.index, 0);
  EXPECT_EQ(outside.fraction, 1);
}

TEST(CurveFitting, SplitsAConnectorPieceSoThatOnlyTheFirstPartKeepsItsAttributes) {
  std::vector<ConnectorBezier> pieces(2);
  pieces[0] = {{{0, 0}, {10, 0}, {10, 10}}, 4, 20};
  SplitConnector(pieces, 0, 0.5);
  ASSERT_EQ(pieces.size(), 3);
  EXPECT_THAT((std::vector{pieces[0].start, pieces[0].control, pieces[0].end}),
              testing::ElementsAre(IsNear(0, 0), IsNear(5, 0), IsNear(7.5, 2.5)));
  EXPECT_THAT((std::vector{pieces[1].start, pieces[1].control, pieces[1].end}),
              testing::ElementsAre(IsNear(7.5, 2.5), IsNear(10, 5), IsNear(10, 10)));
  EXPECT_EQ(std::tuple(pieces[0].snaptile_segment, pieces[0].path_length), std::tuple(4, 20.0f));
  EXPECT_EQ(pieces[1].snaptile_segment, kNone);
  EXPECT_TRUE(std::isnan(pieces[1].path_length));

  SplitConnector(pieces, 1, 0);
  EXPECT_THAT((std::vector{pieces[1].start, pieces[1].control, pieces[1].end}),
              testing::ElementsAre(IsNear(7.5, 2.5), IsNear(7.5, 2.5), IsNear(7.5, 2.5)));
  EXPECT_THAT((std::vector{pieces[2].start, pieces[2].control, pieces[2].end}),
              testing::ElementsAre(IsNear(7.5, 2.5), IsNear(10, 5), IsNear(10, 10)));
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

TEST(CurveFitting, EndsEvenOnRunsThatNoCurveFitsOrThatAreNotNumbers) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Far out a float steps a metre at a time: the half-way point of the first stretch falls back on its start.
  const Point far = {-0x1.07b55p+23, -26.69};
  const Point next_to_far = {std::nextafter(far.x, 0.0f), far.y};
  const struct {
    const char* name;
    FlowPoints points;
    double start_heading;
  } cases[] = {
      {"one float step long", {{far}, {next_to_far}, {next_to_far}}, -0x1p-19},
      {"on one another, heading unknown", {{{7, 7}}, {{7, 7}}, {{7, 7}}}, kNaN},
      {"through a point that is not a number", {{{0, 0}}, {{kNaN, 0}}, {{10, 0}}}, 0},
      {"through an infinite point", {{{0, 0}}, {{kInfinity, 0}}, {{10, 0}}}, 0},
  };
  for (const auto& [name, points, start_heading] : cases) {
    SCOPED_TRACE(name);
    const FlowPoints chain = SimplifyToQuadraticBezierFlowPoints(points, start_heading, std::numbers::pi / 2, 1);
    ASSERT_GE(chain.size(), 3);
    EXPECT_EQ(chain.size() % 2, 1);
    EXPECT_EQ(chain.front().loc, points.front().loc);
    EXPECT_EQ(chain.back().loc, points.back().loc);
    EXPECT_TRUE(std::ranges::none_of(chain, &LocAndAlt::straight));
  }

  // The run that splits into itself ends on a straight curve.
  const FlowPoints chain =
      SimplifyToQuadraticBezierFlowPoints(cases[0].points, cases[0].start_heading, std::numbers::pi / 2, 1);
  const Quadratic last = PieceOf(chain, PieceCount(chain) - 1);
  EXPECT_EQ(last.control, Between(last.start, last.end));
}

TEST(CurveFitting, SplitsARunOneFloatStepLongAsAnyOtherWhereTheSplitChangesItsHeading) {
  // The half-way point falls on the first point, but the second part starts along the chord, and a curve fits that.
  const Point first = {-0x1.208c1cp+21, -0x1.fdf352p+16};
  const Point next = {std::nextafter(first.x, 0.0f), first.y};
  const FlowPoints points = {{first}, {next}, {next}};
  const double start_heading = 0.8393;
  const double end_heading = -1.3768;

  const FlowPointsSplit split = SplitFlowPoints(points);
  ASSERT_EQ(split.second.front().loc, first);
  FlowPoints expected = SimplifyToQuadraticBezierFlowPoints(split.first, start_heading, split.heading, 1);
  const FlowPoints rest = SimplifyToQuadraticBezierFlowPoints(split.second, split.heading, end_heading, 1);
  expected.insert(expected.end(), rest.begin() + 1, rest.end());
  EXPECT_EQ(Locations(SimplifyToQuadraticBezierFlowPoints(points, start_heading, end_heading, 1)), Locations(expected));
}

TEST(CurveFitting, ARunAlongTwoCurvesIsOneApproximationOnlyWhereTheFirstCurvePassesEveryPoint) {
  // A lopsided U-turn, which the rays can only join by two curves; the run follows them.
  const double east = 0, west = std::numbers::pi;
  const CurveChain turn = QuadraticBeziersFromRays({{0, 0}, {1, 0}}, {{-12, 9}, {1, 0}}, {});
  ASSERT_EQ(turn.size(), 5);
  FlowPoints points;
  for (const size_t i : {0, 2}) {
    for (const double t : {0.0, 0.25, 0.5, 0.75})
      points.push_back({Quadratic{turn[i], turn[i + 1], turn[i + 2]}.At(t)});
  }
  points.push_back({turn.back()});
  // The later points lie on the second curve only, so the run is split and each part fitted on its own.
  const FlowPointsSplit split = SplitFlowPoints(points);
  FlowPoints expected = SimplifyToQuadraticBezierFlowPoints(split.first, east, split.heading, 1);
  const FlowPoints rest = SimplifyToQuadraticBezierFlowPoints(split.second, split.heading, west, 1);
  expected.insert(expected.end(), rest.begin() + 1, rest.end());
  EXPECT_EQ(Locations(SimplifyToQuadraticBezierFlowPoints(points, east, west, 1)), Locations(expected));
  EXPECT_NE(Locations(expected), std::vector<Point>(turn.begin(), turn.end()));
}

TEST(CurveFitting, ApproximatesARunByCurvesThatHoldToItAndWeighTheirHeightsByTheNearerEnd) {
  // Two points take one curve only where its control point lies within 2 m of the chord.
  const FlowPoints line = {{{0, 0}, 10}, {{20, 0}, 20}};
  const double up = std::numbers::pi / 6;
  EXPECT_EQ(SimplifyToQuadraticBezierFlowPoints(line, up, -up, 1).size(), 5);
  const FlowPoints gentle = SimplifyToQuadraticBezierFlowPoints(line, 0.1, -0.1, 1);
  ASSERT_EQ(gentle.size(), 3);
  EXPECT_NEAR(gentle[1].alt, 15, 0.1);

  // Three points on one curve, which bulges 4.5 m beyond the run between them: more than three times the tolerance.
  const FlowPoints bent = {{{0, 0}, 0}, {{40, 20}, 0}, {{80, 0}, 0}};
  EXPECT_GT(SimplifyToQuadraticBezierFlowPoints(bent, std::numbers::pi / 4, -std::numbers::pi / 4, 1).size(), 3);
  EXPECT_EQ(SimplifyToQuadraticBezierFlowPoints(bent, std::numbers::pi / 4, -std::numbers::pi / 4, 2).size(), 3);

  // A U-turn takes two curves, and a run must hold to the first of them: this one, whose middle lies on the second,
  // is split there.
  const FlowPoints u_turn = {{{0, 0}}, {{4.2f, 7}}, {{0, 8}}};
  EXPECT_THAT(Locations(SimplifyToQuadraticBezierFlowPoints(u_turn, 0, std::numbers::pi, 2)),
              testing::Contains(IsNear(4.2, 7)));
}

TEST(CurveFitting, CombinesTwoCurvesOnlyIfOneCanStandForBoth) {
  const auto [head, tail] = Quadratic{{0, 0}, {40, 0}, {40, 40}}.Split(0.3);
  EXPECT_LT(Distance(TryCombineTwoQuadratics(head, tail, 2).value(), {40, 0}), 0.01);
  EXPECT_FALSE(TryCombineTwoQuadratics({{0, 0}, {15, 0}, {35, 0}}, {{35, 0}, {40, 0}, {40, 40}}, 2));
  // The one curve passes 5.5 m from the joint, and so within four times the tolerance.
  EXPECT_FALSE(TryCombineTwoQuadratics({{0, 0}, {5, 0}, {20, -2.5}}, {{20, -2.5}, {40, 0}, {40, 40}}, 2));
  // It passes within half a metre of the middle of each, but 3.2 m from the joint.
  EXPECT_FALSE(TryCombineTwoQuadratics({{0, 0}, {5, 0}, {20, 0}}, {{20, 0}, {40, 15}, {40, 40}}, 2));
  // A U-turn takes two quadratics from the rays: no one curve, though the first passes within 4 m of all three places.
  EXPECT_FALSE(TryCombineTwoQuadratics({{0, 0}, {5.6f, 0}, {5.6f, 4}}, {{5.6f, 4}, {5.6f, 8}, {0, 8}}, 4));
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
