#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "kits/style/svg/path_data.h"

namespace svg::internal {
namespace {

using enum PathCommandType;
using enum PathDataFormat;

struct Step {
  PathCommandType type;
  CGPoint point;

  bool operator==(const Step& other) const {
    return type == other.type && std::abs(point.x - other.point.x) < 1e-9 && std::abs(point.y - other.point.y) < 1e-9;
  }
  friend std::ostream& operator<<(std::ostream& out, const Step& step) {
    return out << static_cast<int>(step.type) << "(" << step.point.x << "," << step.point.y << ")";
  }
};

std::vector<Step> Steps(const char* text, PathDataFormat format = kPath, bool closeAtEnd = false) {
  PathDataIterator commands(text, format, closeAtEnd);
  std::vector<Step> steps;
  while (commands.Next()) steps.push_back({commands.command().type, commands.command().point});
  return steps;
}

std::vector<CGPoint> FirstControlPoints(const char* text) {
  PathDataIterator commands(text, kPath);
  std::vector<CGPoint> points;
  while (commands.Next()) points.push_back(commands.command().control1);
  return points;
}

TEST(SVGPathData, CommandsAreReadInAbsoluteCoordinatesUpToTheFirstError) {
  const struct {
    const char* text;
    PathDataFormat format;
    bool closeAtEnd;
    std::vector<Step> steps;
  } cases[] = {
      {"M10 10 20 20 30 10", kPath, false, {{kMoveTo, {10, 10}}, {kLineTo, {20, 20}}, {kLineTo, {30, 10}}}},
      {"m10 10 20 20", kPath, false, {{kMoveTo, {10, 10}}, {kLineTo, {30, 30}}}},
      {"M0 0L10,0,10,10", kPath, false, {{kMoveTo, {0, 0}}, {kLineTo, {10, 0}}, {kLineTo, {10, 10}}}},
      {"M0 0 L10 10 Z L5 5",
       kPath,
       false,
       {{kMoveTo, {0, 0}}, {kLineTo, {10, 10}}, {kClosePath, {0, 0}}, {kLineTo, {5, 5}}}},
      {"M0 0 L10 10 Z 5 5", kPath, false, {{kMoveTo, {0, 0}}, {kLineTo, {10, 10}}, {kClosePath, {0, 0}}}},
      {"M0 0 h10 v 10 h-10 z",
       kPath,
       false,
       {{kMoveTo, {0, 0}},
        {kHorizontalLineTo, {10, 0}},
        {kVerticalLineTo, {10, 10}},
        {kHorizontalLineTo, {0, 10}},
        {kClosePath, {0, 0}}}},
      {"M2 2 m1 1 l1 0 z",
       kPath,
       false,
       {{kMoveTo, {2, 2}}, {kMoveTo, {3, 3}}, {kLineTo, {4, 3}}, {kClosePath, {3, 3}}}},
      {"M0 0 L10 10 E5", kPath, false, {{kMoveTo, {0, 0}}, {kLineTo, {10, 10}}}},
      {"M0 0 L10 10 E5 5", kPath, false, {{kMoveTo, {0, 0}}, {kLineTo, {10, 10}}}},
      {"M0 0 A0 5 0 0 1 10 0 L20 20", kPath, false, {{kMoveTo, {0, 0}}}},
      {"M0 0 A5 0 0 0 1 10 0 L20 20", kPath, false, {{kMoveTo, {0, 0}}}},
      {"M0 0 L10", kPath, false, {{kMoveTo, {0, 0}}}},
      {"10 10 L5 5", kPath, false, {}},
      {"", kPath, false, {}},
      {"0,0 10,0 10,10",
       kPoints,
       true,
       {{kMoveTo, {0, 0}}, {kLineTo, {10, 0}}, {kLineTo, {10, 10}}, {kClosePath, {0, 0}}}},
      {"0,0 10,0 10,10", kPoints, false, {{kMoveTo, {0, 0}}, {kLineTo, {10, 0}}, {kLineTo, {10, 10}}}},
      {"0,0,10,0 , 10,10", kPoints, false, {{kMoveTo, {0, 0}}, {kLineTo, {10, 0}}, {kLineTo, {10, 10}}}},
      {"0,0 10", kPoints, false, {{kMoveTo, {0, 0}}}},
      {"", kPoints, true, {{kClosePath, {0, 0}}}},
  };
  for (const auto& [text, format, closeAtEnd, steps] : cases) {
    EXPECT_THAT(Steps(text, format, closeAtEnd), testing::ElementsAreArray(steps)) << text;
  }
}

TEST(SVGPathData, SmoothCurvesMirrorThePreviousControlPointOnlyAfterTheirOwnKind) {
  EXPECT_EQ(FirstControlPoints("M0 0 C0 10 10 10 10 0 S20 -10 20 0").back(), (CGPoint{10, -10}));
  EXPECT_EQ(FirstControlPoints("M0 0 Q5 10 10 0 T20 0").back(), (CGPoint{15, -10}));
  EXPECT_EQ(FirstControlPoints("M0 0 L5 5 T10 0").back(), (CGPoint{5, 5}));
  EXPECT_EQ(FirstControlPoints("M0 0 L5 5 S10 0 10 5").back(), (CGPoint{5, 5}));
  EXPECT_EQ(FirstControlPoints("M0 0 Q5 10 10 0 S20 -10 20 0").back(), (CGPoint{10, 0}));
  EXPECT_EQ(FirstControlPoints("M0 0 C0 10 10 10 10 0 T20 0").back(), (CGPoint{10, 0}));
  EXPECT_EQ(FirstControlPoints("M0 0 c0 10 10 10 10 0 s10 -10 10 0").back(), (CGPoint{10, -10}));
  EXPECT_EQ(FirstControlPoints("M0 0 C0 10 10 10 10 0 S20 -10 20 0 S30 10 30 0").back(), (CGPoint{20, 10}));
  EXPECT_EQ(FirstControlPoints("M0 0 Q5 10 10 0 T20 0 T30 0").back(), (CGPoint{25, 10}));
}

TEST(SVGPathData, CurvesAreDrawnThroughTheirControlPointsInOrder) {
  CGPath expected;
  expected.moveTo({0, 0});
  expected.addCurveTo({0, 10}, {5, 20}, {10, 0});
  expected.addQuadCurveTo({15, 10}, {20, 0});
  EXPECT_EQ(ProcessPathData({"M0 0 C0 10 5 20 10 0 Q15 10 20 0", kPath}), expected);
}

TEST(SVGPathData, AnIteratorStaysUsedUpAfterAnError) {
  for (const char* text : {"M0 0 E L5 5", "M0 0 L10 L20 20"}) {
    PathDataIterator commands(text, kPath);
    EXPECT_TRUE(commands.Next()) << text;
    EXPECT_FALSE(commands.Next()) << text;
    EXPECT_FALSE(commands.Next()) << text;
  }
  PathDataIterator polygon("0,0", kPoints, /*closeAtEnd=*/true);
  EXPECT_TRUE(polygon.Next());
  EXPECT_TRUE(polygon.Next());
  EXPECT_EQ(polygon.command().type, kClosePath);
  EXPECT_FALSE(polygon.Next());
  EXPECT_FALSE(polygon.Next());
}

TEST(SVGPathData, ArcsAreCircularInTheEllipsesSpaceAndGrowToReachTheirEnd) {
  const CGPath half = ProcessPathData({"M0 0 A5 5 0 1 1 10 0", kPath});
  EXPECT_EQ(ProcessPathData({"M0 0 A5 5 0 11 10 0", kPath}), half);
  EXPECT_NEAR(half.boundingBox().height(), 5, 1e-6);
  EXPECT_NEAR(half.boundingBox().width(), 10, 1e-6);
  EXPECT_EQ(ProcessPathData({"M0 0 A-5 -5 0 1 1 10 0", kPath}), half);
  EXPECT_EQ(ProcessPathData({"M0 0 A5,5,0,1,1,10,0", kPath}), half);
  const CGPath grown = ProcessPathData({"M0 0 A1 1 0 0 1 10 0", kPath});
  EXPECT_EQ(grown.boundingBox().size, ProcessPathData({"M0 0 A5 5 0 0 1 10 0", kPath}).boundingBox().size);
  // The sweep flag picks the side of the chord.
  EXPECT_LT(ProcessPathData({"M0 0 A5 5 0 0 1 10 0", kPath}).boundingBox().minY(), -4);
  EXPECT_GT(ProcessPathData({"M0 0 A5 5 0 0 0 10 0", kPath}).boundingBox().maxY(), 4);

  // An arc that cannot be drawn ends the path, and nothing after it is drawn.
  // So does one whose ellipse is too small to turn into a circle, or whose circle overflows.
  for (const char* cut : {"M0 0 A0 5 0 0 1 10 0 L20 20", "M0 0 A5 5 0 0 1 0 0 L20 20", "M0 0 A5 5 0 2 1 10 0 L20 20",
                          "M0 0 A1e-200 1e-200 0 0 1 10 0 L20 20", "M0 0 A1e-100 1e-100 0 0 1 1e300 0 L20 20"}) {
    EXPECT_EQ(ProcessPathData({cut, kPath}), ProcessPathData({"M0 0", kPath})) << cut;
  }
  // Without a move the arc starts where an empty path is.
  const CGPath unmoved = ProcessPathData({"A5 5 0 0 1 10 0", kPath});
  EXPECT_NEAR(unmoved.currentPoint().x, 10, 1e-9);
  EXPECT_NEAR(unmoved.currentPoint().y, 0, 1e-9);
  EXPECT_NEAR(unmoved.boundingBox().minX(), 0, 1e-9);
}

TEST(SVGPathData, HostileNumbersNeverGiveAPointThatIsNotFinite) {
  for (const char* text : {"M0 0 A5 5 1e308 0 1 10 0", "M0 0 A1e-300 1e-300 0 0 1 1e300 1e300",
                           "M0 0 A1e308 1e308 0 0 1 1e308 0", "M0 0 A5 5 0 0 1 nan 0", "M0 0 A5 5 0 0 1 inf 0",
                           "M1e308 1e308 a5 5 0 0 1 1e308 1e308", "M0 0 S S S", "M0 0 A", "M-0-0-0-0"}) {
    const CGPath path = ProcessPathData({text, kPath});
    for (const CGPath::Element& element : path.elements()) {
      for (const CGPoint& point : element.points) {
        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << text;
      }
    }
  }
}

}  // namespace
}  // namespace svg::internal
