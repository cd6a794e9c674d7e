#include "maps/prw/geometry/quadratic_bezier.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include <gmock/gmock.h>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/line_segment.h"
#include "maps/prw/geometry/quadratic_bezier_message.h"

namespace maps_prw_geometry::quadratic_bezier {
namespace {

using internal::Vec;
using P = Point2<int>;
using std::numbers::pi;
using ::testing::ElementsAre;

constexpr int kSamples = 2000;

/// Calls `check` with random curves far from the origin, dense samples of each, and a point nearby.
template <typename Check>
void ForRandomCurves(Check check) {
  std::mt19937 random(1);
  const auto point = [&] { return P{400'000'000 + int(random() % 4000), -200'000'000 + int(random() % 4000)}; };
  for (int i = 0; i < 150; ++i) {
    const P p0 = point(), p1 = point(), p2 = point();
    SCOPED_TRACE(testing::Message() << p0 << p1 << p2);
    std::vector<Point2<double>> samples;
    for (int k = 0; k <= kSamples; ++k) samples.push_back(PointAtT(p0, p1, p2, double(k) / kSamples));
    check(p0, p1, p2, samples, point());
  }
}

double DistanceToPolyline(const std::vector<Point2<double>>& polyline, const Point2<double>& p) {
  double distance = INFINITY;
  for (size_t i = 1; i < polyline.size(); ++i)
    distance = std::min(distance, DistanceToLineSegment(polyline[i - 1], polyline[i], p));
  return distance;
}

TEST(QuadraticBezier, MeasuresAgreeWithDenseSampling) {
  ForRandomCurves([](P p0, P p1, P p2, const auto& samples, P q) {
    double length = 0;
    for (int k = 1; k <= kSamples; ++k) {
      length += DistanceBetween(samples[k - 1], samples[k]);
      if (k % 500 != 0) continue;
      const double t = double(k) / kSamples;
      EXPECT_NEAR(PathLength(p0, p1, p2, t), length, 0.01);
      EXPECT_NEAR(ParametricDistanceFromPathLength(p0, p1, p2, length, 1e-6, 1e-9), t, 1e-4);
    }

    Vec nearest;
    const CurveOffset offset =
        internal::FindClosestPtClampedCore(p0.ToVector(), p1.ToVector(), p2.ToVector(), q.ToVector(), nearest);
    EXPECT_NEAR(std::abs(offset.lateral), DistanceToPolyline(samples, q.Cast<double>()), 0.01);
    EXPECT_NEAR(offset.along, PathLength(p0, p1, p2, FindClosestT(p0, p1, p2, q)), 1e-6);

    const double angle = AngleRadAtT(p0, p1, p2, 0.3);
    EXPECT_NEAR(WrapRadians(angle - (samples[601] - samples[599]).Angle()), 0, 1e-4);
    EXPECT_NEAR(internal::ParametricDistanceFromAngleRadCore(p0.ToVector(), p1.ToVector(), p2.ToVector(), angle, 1e-10),
                0.3, 1e-6);
    EXPECT_NEAR(WrapRadians(FindClosestAngle(p0, p1, p2, angle) - angle), 0, 1e-12);
  });
}

TEST(QuadraticBezier, FlatteningStaysNearTheCurveWithFewPoints) {
  ForRandomCurves([](P p0, P p1, P p2, const auto& samples, P) {
    const auto polyline = ApproximatePolyline(p0, p1, p2, 4);
    EXPECT_EQ(polyline.front(), samples.front());
    EXPECT_EQ(polyline.back(), samples.back());
    EXPECT_LT(polyline.size(), 25);
    for (int k = 0; k < kSamples; k += 20) EXPECT_LT(DistanceToPolyline(polyline, samples[k]), 8);
    EXPECT_EQ(ApproximatePolyline(p0, p1, p2, 4, 5).size(), std::min<size_t>(polyline.size(), 6));
  });
  EXPECT_EQ(ApproximatePolyline(P{0, 0}, P{1, 1}, P{9, 9}, 0.1).size(), 2);
  EXPECT_EQ(ApproximatePolyline(P{0, 0}, P{1 << 29, 0}, P{1 << 29, 1 << 29}, 1e-12).size(), 4097)
      << "a tiny tolerance asks for a bounded number of points";
}

TEST(QuadraticBezier, SpacesItsPointsEvenlyInTheParabolaIntegral) {
  const struct {
    P control, end;
    double tolerance;
    std::optional<int> max_segments;
    std::vector<Point2<double>> points;
  } cases[] = {
      {{100, 0},
       {100, 100},
       1,
       std::nullopt,
       {{0, 0},
        {32.42017, 3.165925},
        {56.781057, 11.736712},
        {75, 25},
        {88.263288, 43.218943},
        {96.834075, 67.57983},
        {100, 100}}},
      {{100, 0}, {100, 100}, 1, 2, {{0, 0}, {75, 25}, {100, 100}}},
      {{100, 0}, {100, 100}, 1000, std::nullopt, {{0, 0}, {100, 100}}},
      {{1000, 0},
       {0, 10},
       1,
       std::nullopt,
       {{0, 0},
        {392.50351, 0.719116},
        {491.439426, 1.888564},
        {500, 2.499884},
        {491.443598, 3.196862},
        {392.510902, 5.355733},
        {0, 10}}},
      // A stretch of the parabola that stays on one side of its apex.
      {{100, 0}, {3000, 200}, 1, std::nullopt, {{0, 0}, {128.24592, 6.571001}, {844.366411, 52.960599}, {3000, 200}}},
      {{5, 5}, {10, 10}, 1, std::nullopt, {{0, 0}, {10, 10}}},
      {{0, 0}, {0, 0}, 1, std::nullopt, {{0, 0}, {0, 0}}},
  };
  for (const auto& [control, end, tolerance, max_segments, points] : cases) {
    const auto found = ApproximatePolyline(P{0, 0}, control, end, tolerance, max_segments);
    ASSERT_EQ(found.size(), points.size()) << tolerance;
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(found[i].x, points[i].x, 1e-5) << i;
      EXPECT_NEAR(found[i].y, points[i].y, 1e-5) << i;
    }
  }
}

TEST(QuadraticBezier, ProjectionsAreSignedAndMayExtendAlongTheEndTangents) {
  const double turn_length = PathLength(P{0, 0}, P{10, 0}, P{10, 10}, 1);
  const struct {
    Vec control, q;
    CurveOffset clamped, extended;
  } cases[] = {
      {{10, 0}, {-4, 3}, {-5, 0}, {-3, -4}},
      {{10, 0}, {13, 14}, {5, turn_length}, {3, turn_length + 4}},
      {{0, 0}, {-1, -1}, {-std::sqrt(2), 0}, {0, -std::sqrt(2)}},
      {{10, 10}, {10, 0}, {std::sqrt(50), std::sqrt(50)}, {std::sqrt(50), std::sqrt(50)}},
  };
  Vec nearest;
  for (const auto& c : cases) {
    const CurveOffset clamped = internal::FindClosestPtClampedCore({0, 0}, c.control, {10, 10}, c.q, nearest);
    const CurveOffset extended =
        internal::FindClosestPointWithLinearExtrapolationCore({0, 0}, c.control, {10, 10}, c.q, nearest);
    EXPECT_NEAR(clamped.lateral, c.clamped.lateral, 1e-9) << c.q;
    EXPECT_NEAR(clamped.along, c.clamped.along, 1e-9) << c.q;
    EXPECT_NEAR(extended.lateral, c.extended.lateral, 1e-9) << c.q;
    EXPECT_NEAR(extended.along, c.extended.along, 1e-9) << c.q;
  }
  EXPECT_TRUE(std::isnan(internal::FindClosestPtClampedCore({1, 1}, {1, 1}, {1, 1}, {5, 5}, nearest).along));
  EXPECT_EQ(nearest, Vec{});
  // A hairpin: behind the start, but nearer its end than the start tangent, so the curve's own point stays.
  const CurveOffset body = internal::FindClosestPtClampedCore({0, 0}, {10, 0}, {0, 10}, {-1, 8}, nearest);
  const CurveOffset kept =
      internal::FindClosestPointWithLinearExtrapolationCore({0, 0}, {10, 0}, {0, 10}, {-1, 8}, nearest);
  EXPECT_LT(std::abs(body.lateral), 3);
  EXPECT_EQ(kept.lateral, body.lateral);
  EXPECT_EQ(kept.along, body.along);
}

TEST(QuadraticBezier, NearestParameterIsFoundToTheTolerance) {
  // The nearest point by bisection on the sign of the distance's derivative, which has one root for these.
  const auto by_bisection = [](Vec a, Vec b, Vec c) {
    const auto slope = [&](double t) { return (t * t * a + 2 * t * b - c).DotProd(t * a + b); };
    double lo = 0, hi = 1;
    for (int i = 0; i < 100; ++i) (slope((lo + hi) / 2) < 0 ? lo : hi) = (lo + hi) / 2;
    return lo;
  };
  const Vec arch_a = Vec{-1, 0} - 2 * Vec{0, 1} + Vec{1, 0};
  const Vec arch_b = Vec{0, 1} - Vec{-1, 0};
  EXPECT_NEAR(internal::FindClosestTCore(arch_a, arch_b, Vec{0, 2} - Vec{-1, 0}), 0.5, 1e-7);
  for (const Vec q : {Vec{0.3, 2}, Vec{-0.7, 0.9}, Vec{0.9, -0.2}}) {
    const Vec c = q - Vec{-1, 0};
    EXPECT_NEAR(internal::FindClosestTCore(arch_a, arch_b, c), by_bisection(arch_a, arch_b, c), 2e-7) << q;
  }
}

TEST(SafeNewtonRaphson, AnswersTheFirstPointWithinTolerance) {
  const auto f = [](double x) { return x * x - 0.25; };
  const auto df = [](double x) { return 2 * x; };
  const auto cube = [](double x) { return std::pow(x - 0.3, 3); };
  const auto dcube = [](double x) { return 3 * std::pow(x - 0.3, 2); };
  const auto root3 = [](double x) { return std::cbrt(x - 0.3); };
  const auto droot3 = [](double x) { return 1 / (3 * std::cbrt((x - 0.3) * (x - 0.3))); };
  int calls = 0;
  const auto counted = [&](double x) { return ++calls, f(x); };
  const struct {
    const char* what;
    double lo, f_lo, hi, f_hi, tol_f, tol_x, x0, expected;
  } ends[] = {
      {"positive at the low end", 0, 1, 1, 0.75, 0, 1e-9, 0, 0},
      {"negative at the high end", 0, -0.25, 1, -1, 0, 1e-9, 0, 1},
      {"low end exactly within tolerance", 0, -0.5, 1, 0.75, 0.5, 0, 0, 0},
      {"both tolerances zero", 0, -1e-11, 1, 0.75, 0, 0, 0, 0},
      {"start inside and close enough", 0, -0.25, 1, 0.75, 0.1, 0, 0.45, 0.45},
  };
  for (const auto& c : ends) {
    calls = 0;
    EXPECT_EQ(internal::SafeNewtonRaphson(counted, df, c.lo, c.f_lo, c.hi, c.f_hi, c.tol_f, c.tol_x, c.x0, f(c.x0)),
              c.expected)
        << c.what;
    EXPECT_EQ(calls, 0) << c.what;
  }
  // From the low end the search starts at the secant point, which is close enough here.
  EXPECT_EQ(internal::SafeNewtonRaphson(f, df, 0, -0.25, 1, 0.75, 0.2, 0), 0.25);
  // Steps smaller than the x tolerance are stretched to it, slow steps bisect, and once the bracket is narrow the
  // end nearer zero answers.
  EXPECT_DOUBLE_EQ(internal::SafeNewtonRaphson(f, df, 0, -0.25, 1, 0.75, 0, 0.3), 0.5125);
  EXPECT_DOUBLE_EQ(internal::SafeNewtonRaphson(cube, dcube, 0, cube(0), 1, cube(1), 0, 1e-3), 0.30030334037741446);
  EXPECT_DOUBLE_EQ(internal::SafeNewtonRaphson(cube, dcube, 0, cube(0), 1, cube(1), 0, 0), 0.30019031377056071);
  EXPECT_DOUBLE_EQ(internal::SafeNewtonRaphson(root3, droot3, 0, root3(0), 1, root3(1), 0, 1e-9), 0.29999999970516217);
}

TEST(QuadraticBezier, DegenerateCurves) {
  const P a{0, 0}, b{0, 100};
  EXPECT_DOUBLE_EQ(PathLength(a, a, b, 1), 100);
  EXPECT_DOUBLE_EQ(PathLength(a, P{0, 50}, b, 2), 100);
  EXPECT_DOUBLE_EQ(PathLength(a, b, a, 1), 100);
  EXPECT_NEAR(FindClosestT(a, a, b, P{7, 25}), 0.5, 1e-6);
  EXPECT_EQ(AngleRadAtT(a, a, b, 0), pi / 2);
  EXPECT_EQ(FindClosestAngle(a, a, b, 0.1), pi / 2);
  EXPECT_EQ(MaximumCurvature(a, P{0, 20}, b), 0);
  EXPECT_TRUE(std::isnan(AngleRadAtT(a, a, a, 0.5)));
  EXPECT_TRUE(std::isnan(internal::ParametricDistanceFromAngleRadCore({0, 0}, {1, 0}, {2, 0}, 0, 1e-9)));
  // Straight but turning back on itself.
  EXPECT_TRUE(std::isnan(internal::ParametricDistanceFromAngleRadCore({0, 0}, {1, 0}, {-1, 0}, -pi / 2, 1e-9)));
  EXPECT_TRUE(std::isnan(FindClosestAngle(a, P{5, 50}, a, 1)));
  EXPECT_EQ(MaximumCurvature(a, a, P{30, 100}), 0);
  EXPECT_EQ(MaximumCurvature(a, P{30, 100}, P{30, 100}), 0);
  // A control polygon that bends by one world unit is not taken as straight.
  EXPECT_DOUBLE_EQ(internal::PathLengthCore({1, 0}, {0, 1}), std::sqrt(2) + std::asinh(1));
  EXPECT_EQ(internal::PathLengthCore({2, 0}, {0, 0}), 2);
}

TEST(QuadraticBezier, MaximumCurvatureLiesAtTheEndsWhenTheControlPointIsNearOne) {
  const std::pair<P, double> cases[] = {{{25, 1}, 0}, {{75, 1}, 1}, {{50, 40}, 0.5}, {{200, 0}, 0}, {{100, 0}, 0}};
  for (const auto& [control, t] : cases) EXPECT_EQ(TOfMaximumCurvature(P{0, 0}, control, P{100, 0}), t) << control;
}

TEST(QuadraticBezier, ShapeOfAnArch) {
  const P p0{-100, 0}, p1{0, 100}, p2{100, 0};
  EXPECT_EQ(TOfMaximumCurvature(p0, p1, p2), 0.5);
  EXPECT_DOUBLE_EQ(MaximumCurvature(p0, p1, p2), -0.01);
  EXPECT_DOUBLE_EQ(FindClosestAngle(p0, p1, p2, 2), pi / 4);
  EXPECT_DOUBLE_EQ(FindClosestAngle(p0, p1, p2, -2), 7 * pi / 4);
  EXPECT_EQ(FindClosestT(p0, p1, p2, P{0, -1000}), 0);
  EXPECT_TRUE(
      std::isnan(internal::ParametricDistanceFromAngleRadCore(p0.ToVector(), p1.ToVector(), p2.ToVector(), 2, 1e-9)));
  using F = Point2<float>;
  EXPECT_THAT(OffsetLeft({0, 0}, {10, 0}, {10, 10}, 2), ElementsAre(F{0, 2}, F{8, 2}, F{8, 10}));
}

TEST(QuadraticBezierMessage, CutsCurvesAndExtendsLines) {
  const QuadraticBezier curve = CreateBezierFromPoints(std::array{P{0, 0}, P{160, 0}, P{160, 160}});
  QuadraticBezier line = CreateBezierFromPoints(std::array{P{-10, 0}, P{0, 0}});
  EXPECT_THAT(SubBezier(curve, 0, 0.5)->points(), ElementsAre(0, 0, 80, 0, 120, 40));
  EXPECT_THAT(SubBezier(line, -0.5, 0.5)->points(), ElementsAre(-15, 0, -5, 0));
  EXPECT_EQ(TangentVector(curve, 2), (Vec{0, 320}));
  EXPECT_EQ(ControlPointForSubBezier(line, 0, 1), std::nullopt);
  EXPECT_TRUE(BeziersHaveCommonConnectionPoint(curve, line));
  EXPECT_TRUE(BeziersHaveCommonConnectionPoint(line, curve));
  EXPECT_EQ(TangentVector(line, 0), (Vec{10, 0}));
  EXPECT_EQ(TangentVector(curve, 0.33), (Vec{214, 105})) << "each coordinate cut towards zero";
  // The control point of the whole curve, cut towards zero from (9.5, 10); its points are rounded.
  const QuadraticBezier skew = CreateBezierFromPoints(std::array{P{0, 0}, P{10, 10}, P{21, 0}});
  EXPECT_EQ(ControlPointForSubBezier(skew, 0, 1), (P{9, 10}));
  EXPECT_THAT(SubBezier(CreateBezierFromPoints(std::array{P{0, 0}, P{10, 3}}), 0, 0.5)->points(),
              ElementsAre(0, 0, 5, 2));
  EXPECT_FALSE(BeziersHaveCommonConnectionPoint(curve, QuadraticBezier()));
  line.add_points(1);
  EXPECT_EQ(TangentVector(line, 0), std::nullopt);
  EXPECT_FALSE(SubBezier(line, 0, 1).has_value());
}

}  // namespace
}  // namespace maps_prw_geometry::quadratic_bezier
