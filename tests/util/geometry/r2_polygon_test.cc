#include "util/geometry/r2_polygon.h"

#include <gtest/gtest.h>

#include "util/geometry/r2_transformer.h"

namespace {

using R2::Point;

R2Polyline Square(double lo, double hi) { return R2Polyline({{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}}); }
R2Polyline Segment(Point a, Point b) { return R2Polyline(std::vector{a, b}); }

/// The square from 0 to 10 without the square from 2 to 4.
R2Polygon Frame() {
  R2Polygon frame(Square(0, 10));
  frame.AddHole(Square(2, 4));
  return frame;
}

TEST(R2Polygon, HolesReduceAreaAndMoveTheCentroid) {
  EXPECT_EQ(Frame().SignedArea(), 96);
  EXPECT_DOUBLE_EQ(Frame().GetCentroid().x, (100 * 5 - 4 * 3) / 96.0);
  R2Polyline clockwise = Square(0, 1);
  clockwise.Reverse();
  EXPECT_EQ(R2Polygon(clockwise).SignedArea(), -1);
}

TEST(R2Polygon, ABoxBecomesACounterClockwiseLoopAndACentroidIsWhereverTheShapeIs) {
  const R2Polygon box(R2BoundingBox{{1, 1}, {3, 2}});
  EXPECT_EQ(testing::PrintToString(box), "[{[1, 1], [3, 1], [3, 2], [1, 2]}]");
  EXPECT_EQ(box.SignedArea(), 2);
  EXPECT_EQ(box.GetCentroid(), (Point{2, 1.5}));
  R2Polyline outline = Square(1, 3);
  R2Polygon taken;
  taken.DestructiveReset(&outline);
  EXPECT_TRUE(outline.empty());
  EXPECT_EQ(taken.bounding_box(), (R2BoundingBox{{1, 1}, {3, 3}}));
  EXPECT_EQ(testing::PrintToString(R2Polygon()), "[]");
}

TEST(R2Polygon, RayThroughAVertexCountsOnlyWherePassingAcross) {
  const R2Polygon shape(R2Polyline({{0, 0}, {9, 0}, {9, 2}, {3, 4}, {9, 6}, {6, 8}, {6, 9}, {0, 9}}));
  const std::pair<Point, bool> cases[] = {
      {{3, 1}, true}, {{3, -1}, false}, {{6, 1}, true},  {{6, 4}, false},
      {{6, 6}, true}, {{9, -1}, false}, {{6, 10}, false}};  // Vertices below the point are not on its ray.
  for (const auto& [p, inside] : cases) EXPECT_EQ(shape.Contains(p), inside) << p;
}

TEST(R2Polygon, ContainmentAndIntersectionRespectHoles) {
  const struct {
    double lo, hi;
    bool contains, intersects;
  } cases[] = {{5, 9, true, true},   {1, 5, false, true},   {2.5, 3, false, false},
               {8, 12, false, true}, {-1, 11, false, true}, {11, 12, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lo);
    const R2Polygon square(Square(c.lo, c.hi));
    const R2Polyline diagonal = Segment({c.lo, c.lo}, {c.hi, c.hi});
    EXPECT_EQ(Frame().Contains(square), c.contains);
    EXPECT_EQ(Frame().Intersects(square), c.intersects);
    EXPECT_EQ(Frame().Contains(diagonal), c.contains);
    EXPECT_EQ(Frame().Intersects(diagonal), c.intersects);
  }
  EXPECT_TRUE(Frame().Contains(Square(1, 5)));  // The outline alone stays clear of the hole.
  EXPECT_FALSE(R2Polygon().Contains(Frame()));
  EXPECT_TRUE(Frame().Contains(R2Polyline()));
  // Around the hole, with a hole of its own over the hole's first point, a square still covers part of the hole.
  R2Polygon holed(Square(1, 6));
  holed.AddHole(Square(1.5, 3));
  EXPECT_FALSE(Frame().Contains(holed));
  // A polyline is not closed: this one would cut through the hole only on its way back.
  const R2Polyline hook({{5, 1}, {5, 5}, {1, 5}});
  EXPECT_TRUE(Frame().Contains(hook));
  const R2Polyline around({{-5, -5}, {-5, 15}, {15, 15}});
  EXPECT_FALSE(Frame().Intersects(around));
  // Neither holds the other's first point, yet their outlines cross.
  EXPECT_TRUE(Frame().Intersects(R2Polygon(R2Polyline({{15, 5}, {5, 5}, {5, 6}, {15, 6}}))));
  EXPECT_FALSE(Frame().Equals(R2Polygon(Square(0, 10))));
}

TEST(R2Polygon, KeepsEveryHoleEvenBeforeItHasAnOuterLoop) {
  R2Polygon holes;
  holes.AddHole(Square(2, 4));
  holes.AddHole(R2Polyline());
  EXPECT_FALSE(holes.empty());
  ASSERT_EQ(holes.loops().size(), 2);
  EXPECT_EQ(holes.loops()[0].num_points(), 4) << "without its closing point";
  EXPECT_EQ(holes.SignedArea(), 0);
  EXPECT_FALSE(holes.Contains(Point(3, 3))) << "nothing is enclosed";
  EXPECT_FALSE(holes.Intersects(Frame()));
  EXPECT_TRUE(Frame().Contains(holes));

  R2Polygon frame = Frame();
  frame.AddHole(R2Polyline());
  EXPECT_EQ(frame.loops().size(), 3);
  EXPECT_EQ(frame.SignedArea(), 96);
  EXPECT_TRUE(frame.Contains(R2Polygon(Square(5, 9))));
}

TEST(R2Polygon, LoopInsideAHoleIsAPolygonOfItsOwn) {
  const auto polygons = R2Polygon::DecomposeLoops(std::vector{Square(2, 4), Square(0, 10), Square(2.5, 3)});
  ASSERT_EQ(polygons.size(), 2);
  EXPECT_TRUE(polygons[0].Equals(R2Polygon(Square(2.5, 3))));
  EXPECT_TRUE(polygons[1].Equals(Frame()));
}

TEST(R2Polygon, ExtrudesABandAroundAPolyline) {
  const R2Polyline line = Segment({0, 0}, {10, 0});
  EXPECT_EQ(testing::PrintToString(*line.Extrude(1)), "[{[0, -1], [10, -1], [10, 1], [0, 1]}]");
  EXPECT_EQ(line.ExtendAndExtrude(2, 1)->bounding_box(), (R2BoundingBox{{-2, -1}, {12, 1}}));
  EXPECT_TRUE(line.Extrude(0)->empty());
  EXPECT_EQ(testing::PrintToString(*R2Polyline({{0, 0}, {4, 0}, {4, 4}}).Extrude(1)),
            "[{[0, -1], [4.70711, -0.707107], [5, 4], [3, 4], [3.29289, 0.707107], [0, 1]}]");
  for (const auto& [polyline, extension] : {std::pair{line, -1.0}, std::pair{R2Polyline({{1, 1}}), 0.0}}) {
    R2Polygon kept = Frame();
    polyline.ExtendAndExtrude(extension, 1, &kept);
    EXPECT_TRUE(kept.Equals(Frame())) << polyline;
  }
  EXPECT_EQ(testing::PrintToString(Frame()),
            "[{[0, 0], [10, 0], [10, 10], [0, 10]}, {[2, 2], [4, 2], [4, 4], [2, 4]}]");
}

TEST(R2Transformer, RotationMovesLoopsAndRebuildsBoxes) {
  const R2Transformer quarter_turn(0, -1, 1, 0, {100, 0});
  EXPECT_EQ(quarter_turn.TransformBoundingBox({{0, 0}, {2, 1}}), (R2BoundingBox{{99, 0}, {100, 2}}));
  EXPECT_EQ(R2Transformer(-1, 0, 0, 1).TransformBoundingBox({{0, 0}, {2, 1}}), (R2BoundingBox{{-2, 0}, {0, 1}}));
  EXPECT_EQ(R2Transformer(1, -1, 0, 1).TransformBoundingBox({{0, 0}, {2, 1}}), (R2BoundingBox{{-1, 0}, {2, 1}}));
  R2Polygon turned;
  quarter_turn.TransformPolygon(Frame(), &turned);
  EXPECT_EQ(turned.bounding_box(), (R2BoundingBox{{90, 0}, {100, 10}}));
  EXPECT_FALSE(turned.Contains(Point{97, 3}));
  EXPECT_TRUE(turned.Contains(Point{93, 3}));
}

}  // namespace
