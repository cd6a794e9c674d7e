#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/gaussian.h"
#include "maps/prw/geometry/line_segment.h"
#include "maps/prw/geometry/world_units.h"

namespace maps_prw_geometry {
namespace {

using P = Point2<int>;
using D = Point2<double>;
using std::numbers::pi;

TEST(WorldUnits, ConversionsAgreeWithEachOtherAndWithTheGround) {
  const double meters_per_degree = kEarthRadiusMeters * pi / 180;
  for (const auto [lat, lng] : {LatLngDegrees{0, 0}, {51.5, -0.12}, {-33.9, 151.2}, {78.2, 179.9995}}) {
    const P p = WorldUnitPointFromLatLng(lat, lng);
    EXPECT_NEAR(LatLngFromWorldUnits(p).lat, lat, 2e-7);
    EXPECT_NEAR(LatLngFromWorldUnits(p).lng, lng, 2e-7);
    EXPECT_NEAR(DistanceBetweenInMercatorMeters(p, WorldUnitPointFromLatLng(lat + 0.01, lng)), 0.01 * meters_per_degree,
                0.05);
    EXPECT_NEAR(DistanceBetweenInMercatorMeters(p, WorldUnitPointFromLatLng(lat, lng + 0.01)),
                0.01 * meters_per_degree * std::cos(lat * pi / 180), 0.05);
  }
  EXPECT_EQ(WorldUnitPointFromLatLngE5(5150000, -12000), WorldUnitPointFromLatLng(51.5, -0.12));
  EXPECT_EQ(WorldUnitPointFromLatLng(90, 179.99999999), (P{-kHalfWorldSize, kHalfWorldSize - 1}));
  EXPECT_EQ(WorldUnitPointFromLatLng(100, 0), (P{0, kHalfWorldSize - 1}));
  EXPECT_EQ(WorldUnitPointFromLatLng(-100, 0), (P{0, -kHalfWorldSize}));
  EXPECT_EQ(WorldUnitPointFromLatLng(NAN, INFINITY), P{});
  EXPECT_EQ(ToLatLngString({kHalfWorldSize / 2, 0}), "0.0000000,90.0000000");
}

TEST(LineSegment, TakesTheShortWayAcrossTheSeam) {
  const P a{kHalfWorldSize - 10, 0};
  const P b{-(kHalfWorldSize - 10), 0};
  const P p{-kHalfWorldSize + 5, 3};
  EXPECT_EQ(DistanceBetween(a, b), 20);
  EXPECT_EQ(Uninterpolate(a, b, p), 0.75);
  EXPECT_EQ(ProjectOnLineSegment(a, b, p), (D{-kHalfWorldSize + 5, 0}));
  EXPECT_EQ(DistanceToLineSegment(a, b, p), 3);
  EXPECT_EQ(DistanceToLineSegment(a.Cast<double>(), b.Cast<double>(), p.Cast<double>()), 3);
  EXPECT_EQ(PositionOnSegment(a, b, p).along, 15);
  EXPECT_EQ(PositionOnSegment(a, b, p).across, -3);
  EXPECT_TRUE(Colinear(a, {-kHalfWorldSize, 1}, {b.x, 2}));

  // Across the seam from a segment that stops short of it.
  const P near{kHalfWorldSize - 10, 0}, up{kHalfWorldSize - 10, 10}, beyond{-kHalfWorldSize + 5, 5};
  EXPECT_EQ(SquaredDistanceToLineSegment(near, up, beyond), 225);
  EXPECT_EQ(DistanceToLineSegment(near.Cast<double>(), up.Cast<double>(), beyond.Cast<double>()), 15);
  // An end given east of the seam comes back wrapped.
  EXPECT_EQ(ProjectOnLineSegment(a, {kHalfWorldSize + 10, 0}, {kHalfWorldSize + 50, 0}), (D{-kHalfWorldSize + 10, 0}));
  // y does not wrap.
  EXPECT_EQ(DistanceBetween(P{0, -kHalfWorldSize + 10}, P{0, kHalfWorldSize - 10}), kWorldSize - 20);
}

TEST(WorldUnits, WrapsDoubleXIntoTheHalfOpenRange) {
  const std::pair<double, double> cases[] = {{kHalfWorldSize, -kHalfWorldSize},
                                             {3.0 * kHalfWorldSize, -kHalfWorldSize},
                                             {-kHalfWorldSize, -kHalfWorldSize},
                                             {-3.0 * kHalfWorldSize - 1, kHalfWorldSize - 1},
                                             {12.5, 12.5}};
  for (const auto& [x, wrapped] : cases) EXPECT_EQ(WrapX(x), wrapped) << x;
  // The distance along a segment is wrapped as well, even where the diagonal reaches past the seam.
  const double along = std::hypot(kHalfWorldSize - 1.0, kHalfWorldSize - 1.0);
  EXPECT_EQ(PositionOnSegment({0, 0}, {1, 1}, {kHalfWorldSize - 1, kHalfWorldSize - 1}).along, along - kWorldSize);
}

TEST(LineSegment, ClampsOnlyTheSegmentAndRoundsTiesToEven) {
  double t = 0;
  EXPECT_EQ(ProjectOnLine({0, 0}, {10, 0}, {15, 4}, &t), (D{15, 0}));
  EXPECT_EQ(t, 1.5);
  EXPECT_EQ(ProjectOnLineSegment({0, 0}, {10, 0}, {15, 4}), (D{10, 0}));
  EXPECT_EQ(ProjectOnLine({0, 0}, {10, 0}, {15, 4}), (D{15, 0}));
  EXPECT_EQ(ProjectOnLine({3, 3}, {3, 3}, {15, 4}), (D{3, 3}));
  P closest;
  EXPECT_EQ(SquaredDistanceToLineSegment({0, 0}, {8, 8}, {5, 0}, &closest), 12.5);
  EXPECT_EQ(closest, (P{2, 2}));
  EXPECT_EQ(SignedDistanceToLine({0, 0}, {2, 0}, {9, 4}), 4);
}

TEST(LineSegment, ColinearityIsExact) {
  constexpr int kFar = 500'000'000;
  EXPECT_FALSE(Colinear({kFar, kFar - 1}, {0, 0}, {kFar + 1, kFar}));
  EXPECT_TRUE(ColinearOrdered({0, 0}, {5, 5}, {10, 10}));
  EXPECT_FALSE(ColinearOrdered({0, 0}, {10, 10}, {5, 5}));
  EXPECT_FALSE(ColinearOrdered({0, 0}, {10, 0}, {5, 0}));  // Along x alone,
  EXPECT_FALSE(ColinearOrdered({0, 0}, {0, 10}, {0, 5}));  // and along y alone.
  EXPECT_TRUE(ColinearOrdered({0, 0}, {0, 0}, {5, 5}));    // The ends count as between.
}

TEST(Bearing, RunsClockwiseFromNorth) {
  const std::pair<Vector2<int>, double> cases[] = {{{0, 1}, 0},    {{1, 0}, 90}, {{0, -1}, 180},
                                                   {{-1, 0}, 270}, {{0, 0}, 90}, {{kWorldSize - 1, 0}, 270}};
  for (const auto& [v, bearing] : cases) EXPECT_EQ(GetBearing(v), bearing) << v;
}

TEST(Bearing, DifferencesTakeTheSmallerTurn) {
  const struct {
    double from, to, turn;
  } cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, -180}, {180, 0, -180}, {-720, 45, 45}};
  for (const auto [from, to, turn] : cases) {
    EXPECT_EQ(SignedBearingDifference(from, to), turn);
    EXPECT_EQ(AbsoluteBearingDifference(from, to), std::abs(turn));
    EXPECT_NEAR(SignedBearingDifferenceRadians(from / 180 * pi, to / 180 * pi), turn / 180 * pi, 1e-12);
    EXPECT_NEAR(AbsoluteBearingDifferenceRadians(from / 180 * pi, to / 180 * pi), std::abs(turn) / 180 * pi, 1e-12);
  }
}

TEST(Gaussian, MatchesTabulatedValuesAndStaysFiniteInTheTail) {
  namespace gaussian = maps_prw_snapping::gaussian;
  EXPECT_NEAR(gaussian::UnivariateCdf(7, 5, 2), 0.8413447, 1e-7);
  EXPECT_NEAR(gaussian::Univariate(7, 5, 2), 0.1209854, 1e-7);
  EXPECT_EQ(gaussian::Univariate(40, 0, 1), 0);
  EXPECT_NEAR(gaussian::LogUnivariate(40, 0, 1), -800.9189385, 1e-7);
  EXPECT_NEAR(gaussian::LogUnivariate(-85, 5, 2.25), -800 - std::log(2.25 * 2.5066282746310007), 1e-9);
  for (const double sigma : {0.1, 1.0, 7.5}) {
    EXPECT_EQ(gaussian::UnivariateCdf(3, 3, sigma), 0.5);
    EXPECT_EQ(gaussian::ScaledUnivariate(3, 3, sigma), 1);
    EXPECT_NEAR(gaussian::ScaledUnivariate(3 + sigma, 3, sigma), std::exp(-0.5), 1e-15);
  }
  EXPECT_EQ(gaussian::UnivariateCdf(-1e3, 0, 1), 0);
  EXPECT_EQ(gaussian::UnivariateCdf(1e3, 0, 1), 1);
}

}  // namespace
}  // namespace maps_prw_geometry
