#include "platform/graphics/geometry.h"

#include <numbers>

#include <gtest/gtest.h>

#include "platform/graphics/path.h"

namespace {

constexpr double kPi = std::numbers::pi;

void ExpectNear(const CGRect& actual, const CGRect& expected) {
  EXPECT_TRUE(actual.insetBy(-0.01, -0.01).contains(expected) && expected.insetBy(-0.01, -0.01).contains(actual))
      << actual << " is not " << expected;
}

TEST(Rect, CombinesAndHandlesNullAndNegativeSizes) {
  const CGRect rect(10, 10, 20, 20);
  EXPECT_EQ(rect.intersection({40, 40, -15, -15}), CGRect(25, 25, 5, 5));
  EXPECT_TRUE(rect.intersection({40, 10, 5, 5}).isNull());
  EXPECT_EQ(CGRectNull.unionWith(rect), rect);
  EXPECT_EQ(CGRectInfinite.intersection(rect), rect);
  EXPECT_TRUE(rect.insetBy(11, 0).isNull());
  EXPECT_FALSE(rect.intersects({30, 10, 5, 5}));
  EXPECT_FALSE(rect.intersects(CGRectNull));
  EXPECT_TRUE(rect.contains(CGPoint{10, 10}));
  EXPECT_FALSE(rect.contains(CGPoint{30, 10}));
  EXPECT_EQ(CGRect(0.5, -0.5, 1, 1).integral(), CGRect(0, -1, 2, 2));
}

TEST(Transform, AppliesStepsInOrderAndInverts) {
  const CGAffineTransform transform = CGAffineTransform::translation(10, 0).rotatedBy(kPi / 2).scaledBy(2, 1);
  ExpectNear(transform.apply(CGRect(0, 0, 3, 1)), {9, 0, 1, 6});
  ExpectNear(transform.inverted()->apply(CGRect(9, 0, 1, 6)), {0, 0, 3, 1});
  EXPECT_FALSE(CGAffineTransform::scale(0, 1).inverted());
}

TEST(Path, ArcsRunInTheDirectionAsked) {
  const struct {
    double end;
    bool decreasing;
    CGRect box;
    double turns;
  } cases[] = {{kPi / 2, false, {0, 0, 10, 10}, 0.25},
               {kPi / 2, true, {-10, -10, 20, 20}, 0.75},
               {-kPi, true, {-10, -10, 20, 10}, 0.5},
               {2 * kPi, true, {-10, -10, 20, 20}, 1}};
  for (const auto& test : cases) {
    CGPath path;
    path.addArc(CGPointZero, 10, 0, test.end, test.decreasing);
    ExpectNear(path.boundingBox(), test.box);
    EXPECT_NEAR(path.length(), 20 * kPi * test.turns, 0.05);
  }
}

TEST(Path, TangentArcRoundsACornerEitherWay) {
  for (const double side : {1, -1}) {
    CGPath path;
    path.moveTo(CGPointZero);
    path.addTangentArc({10, 0}, {10, 10 * side}, 4);
    ExpectNear(path.boundingBox(), {0, 0, 10, 4 * side});
    EXPECT_NEAR(path.length(), 6 + 2 * kPi, 0.01);
  }
}

TEST(Path, MeasuresContainsAndTrims) {
  CGPath bulge;
  bulge.moveTo(CGPointZero);
  bulge.addQuadCurveTo({5, 10}, {10, 0});
  ExpectNear(bulge.boundingBox(), {0, 0, 10, 5});

  CGPath frame = CGPath::withCornerRadii({0, 0, 20, 20}, {.topLeft = 8});
  frame.addRect({8, 8, 4, 4});
  EXPECT_FALSE(frame.contains({1, 1}));
  EXPECT_TRUE(frame.contains({19, 1}));
  EXPECT_TRUE(frame.contains({10, 10}));
  EXPECT_FALSE(frame.contains({10, 10}, FillRule::kEvenOdd));

  ExpectNear(CGPath::withRect({0, 0, 10, 10}).trimmed(0.125, 0.375).boundingBox(), {5, 0, 5, 5});
}

}  // namespace
