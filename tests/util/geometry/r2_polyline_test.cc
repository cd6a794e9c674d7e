#include "util/geometry/r2_polyline.h"

#include <cmath>
#include <optional>

#include <gmock/gmock.h>

#include "util/geometry/r2_polyline_clipper.h"

namespace {

using R2::Point;
using Points = std::vector<Point>;

R2Polyline Line(std::initializer_list<Point> points) { return R2Polyline(Points(points)); }
R2Polyline Corner() { return Line({{0, 0}, {4, 0}, {4, 4}}); }

TEST(R2Segment, MeetingIncludesTouchingAndOverlap) {
  const struct {
    Point a, b, c, d;
    bool cross;
    std::optional<Point> meeting;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, Point{1, 1}},     {{0, 0}, {2, 0}, {2, 0}, {3, 5}, false, Point{2, 0}},
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, Point{1, 0}},    {{1, 0}, {2, 0}, {0, 0}, {3, 0}, false, Point{1, 0}},
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, false, std::nullopt},   {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false, std::nullopt},
      {{0, 0}, {1, 0}, {1.5, 0}, {3, 0}, false, std::nullopt}, {{0, 0}, {2, 0}, {1, 5}, {1, 0}, false, Point{1, 0}},
      {{1, 0}, {1, 5}, {0, 0}, {2, 0}, false, Point{1, 0}},    {{1, 0}, {-1, 0}, {0, 0}, {2, 0}, false, Point{1, 0}}};
  for (const auto& [a, b, c, d, cross, meeting] : cases) {
    SCOPED_TRACE(testing::Message() << a << b << c << d);
    Point found;
    EXPECT_EQ(R2::SegmentsCross(a, b, c, d), cross);
    EXPECT_EQ(R2::SegmentsIntersect(a, b, c, d, &found), meeting.has_value());
    EXPECT_EQ(found, meeting.value_or(Point{}));
  }
}

TEST(R2Segment, MeasuresToTheNearestPointOfTheSegmentAndTakesATinyOneForItsStart) {
  const struct {
    Point a, b, p, nearest;
  } cases[] = {{{0, 0}, {2, 0}, {1, 1}, {1, 0}},
               {{0, 0}, {2, 0}, {-1, 1}, {0, 0}},
               {{0, 0}, {2, 0}, {3, 1}, {2, 0}},
               {{0, 0}, {1e-9, 0}, {1, 0}, {0, 0}}};
  for (const auto& [a, b, p, nearest] : cases) {
    SCOPED_TRACE(testing::Message() << a << b << p);
    EXPECT_EQ(R2::SegmentPointProject(a, b, p), nearest);
    EXPECT_EQ(R2::SegmentPointDistance(a, b, p), (p - nearest).Norm());
  }
}

TEST(R2Segment, ExactSignSeesWhatDoublesRoundAway) {
  EXPECT_EQ(R2::ExactSign({0, 0}, {1e-30, 0}, {1e30, 1e30}), 1);
  EXPECT_EQ(R2::ExactSign({1e-30, 0}, {0, 0}, {1e30, 1e30}), -1);
  EXPECT_EQ(R2::ExactSign({0, 0}, {1, 0}, {NAN, 1}), 0);
}

TEST(R2Polyline, PlacesReportTheNextVertex) {
  const struct {
    double distance;
    Point nearby, point;
    int next_vertex;
  } cases[] = {{0, {-1, 1}, {0, 0}, 1},
               {2, {2, -1}, {2, 0}, 1},
               {4, {5, -1}, {4, 0}, 2},
               {6, {9, 2}, {4, 2}, 2},
               {3, {3, 1}, {3, 0}, 1},  // As near the second segment: the first wins.
               {3.9999, {3.9999, -1}, {3.9999, 0}, 1},
               {20, {4, 9}, {4, 4}, 3}};
  for (const auto& c : cases) {
    int vertex = 0;
    EXPECT_EQ(Corner().GetPoint(c.distance, &vertex), c.point);
    EXPECT_EQ(vertex, c.next_vertex);
    EXPECT_EQ(Corner().Project(c.nearby, &vertex), c.point);
    EXPECT_EQ(vertex, c.next_vertex);
    EXPECT_EQ(Corner().Interpolate(Corner().UnInterpolate(c.point, vertex)), c.point);
  }
}

TEST(R2Polyline, ASinglePointIsItsOwnPlaceAndFractionsStopAtTheEnd) {
  int vertex = 0;
  EXPECT_EQ(Line({{2, 3}}).Project({5, 5}, &vertex), (Point{2, 3}));
  EXPECT_EQ(vertex, 1);
  EXPECT_EQ(Line({{2, 3}}).UnInterpolate({5, 5}, 1), 0);
  EXPECT_EQ(Corner().UnInterpolate({4, 9}, 3), 1);
  EXPECT_EQ(Corner().UnInterpolate({4, 2}, 2), 0.75);
}

TEST(R2Polyline, EditsKeepOrDropPointsAsAsked) {
  R2Polyline line = Line({{0, 0}, {1, 0}});
  EXPECT_FALSE(line.InsertPointDropDuplicates(1, {1, 0}));  // Equal to the point it would go before.
  EXPECT_FALSE(line.InsertPointDropDuplicates(1, {0, 0}));
  EXPECT_TRUE(line.InsertPointDropDuplicates(1, {0.5, 0}));
  EXPECT_EQ(line, Line({{0, 0}, {0.5, 0}, {1, 0}}));
  EXPECT_TRUE(line.HasSubRange(R2Polyline()));
  EXPECT_EQ(R2Polyline().GetBoundingBox(), R2BoundingBox{});
  EXPECT_EQ(testing::PrintToString(Line({{0, 0}, {1, 2}}).GetBoundingBox()), "[[0, 0], [1, 2]]");
  EXPECT_EQ(Line({{1, 1}}).GetExtended(1, 1), nullptr);
  EXPECT_EQ(*Corner().GetExtended(1, 2), Line({{-1, 0}, {4, 0}, {4, 6}}));
}

TEST(R2Polyline, SublinesAndSamplesSurviveRepeatedPoints) {
  const R2Polyline line = Line({{0, 0}, {0, 0}, {4, 0}, {4, 0}, {4, 4}});
  EXPECT_EQ(*line.GetSubline(0, 8), Corner());
  EXPECT_EQ(*line.GetSubline(3, 2), Line({{3, 0}, {4, 0}, {4, 1}}));
  EXPECT_EQ(*line.GetSubline(9, 2), Line({{4, 4}}));
  EXPECT_EQ(*line.GetSubline(0, 3.9), Line({{0, 0}, {3.9, 0}}));
  Points even, with_vertices;
  line.ResamplePoints(3, &even);
  line.ResamplePointsPreserveOriginals(3, &with_vertices);
  EXPECT_EQ(even, (Points{{0, 0}, {3, 0}, {4, 2}}));
  EXPECT_EQ(with_vertices, (Points{{0, 0}, {3, 0}, {4, 0}, {4, 3}, {4, 4}}));
  Points on_vertices;  // A sample that falls on a vertex is taken there, and counting goes on from it.
  Line({{0, 0}, {3, 0}, {3, 3}}).ResamplePoints(3, &on_vertices);
  EXPECT_EQ(on_vertices, (Points{{0, 0}, {3, 0}, {3, 3}}));
}

TEST(R2Polyline, ShiftMitresInsideATurnAndGoesRoundOutside) {
  const auto shifted = [](const R2Polyline& line, double distance) {
    R2Polyline out;
    line.OrthogonalShift(distance, &out);
    return testing::PrintToString(out);
  };
  EXPECT_EQ(shifted(Corner(), 1), "{[0, 1], [3, 1], [3, 4]}");
  EXPECT_EQ(shifted(Corner(), 5), "{[0, 5], [-1, 4]}");
  EXPECT_EQ(shifted(Corner(), -1), "{[0, -1], [4, -1], [4.70711, -0.707107], [5, 0], [5, 4]}");
  EXPECT_EQ(shifted(Line({{0, 0}, {4, 0}, {0, 0}}), 1), "{[0, 1], [0, -1]}");
}

TEST(R2Polyline, OnlyLoopsUseTheirClosingSegment) {
  const R2Polyline probe = Line({{0, 3}, {3, 1}});
  EXPECT_FALSE(Corner().Intersects(probe, false));
  EXPECT_TRUE(Corner().Intersects(probe, true, false));
  EXPECT_TRUE(probe.Intersects(Corner(), true));                    // The two-flag form closes both.
  EXPECT_TRUE(Corner().Intersects(Line({{4, 4}, {9, 9}}), false));  // Touching at one point is meeting.
  const R2Polyline wrapping = Line({{4, 4}, {0, 0}});
  EXPECT_FALSE(Corner().HasSubRange(wrapping));
  EXPECT_TRUE(Corner().HasLoopedSubRange(wrapping));
}

TEST(R2PolylineClipper, KeepsThePiecesOnOneSide) {
  using Type = TKVx_R2PolylineClipper::ClippingType;
  const struct {
    R2Polyline line;
    std::vector<R2Polyline> inside, outside;
  } cases[] = {
      {Corner(), {Corner()}, {}},
      {Line({{20, 0}, {30, 0}}), {}, {Line({{20, 0}, {30, 0}})}},
      {Line({{-5, 5}, {15, 5}}), {Line({{0, 5}, {10, 5}})}, {Line({{-5, 5}, {0, 5}}), Line({{10, 5}, {15, 5}})}},
      {Line({{2, 2}, {2, 5}, {2, 15}, {8, 15}, {8, 5}}),
       {Line({{2, 2}, {2, 5}, {2, 10}}), Line({{8, 10}, {8, 5}})},
       {Line({{2, 10}, {2, 15}, {8, 15}, {8, 10}})}},
      {Line({{5, 0}, {15, 0}}), {Line({{5, 0}, {10, 0}})}, {Line({{10, 0}, {15, 0}})}},
      // From outside along the border and back: a polyline whose box only touches the box is clipped too.
      {Line({{-5, 5}, {0, 5}, {0, 6}, {-5, 6}}),
       {Line({{0, 5}, {0, 6}})},
       {Line({{-5, 5}, {0, 5}}), Line({{0, 6}, {-5, 6}})}},
  };
  std::vector<R2Polyline> pieces;
  for (const auto& c : cases) {
    TKVx_R2PolylineClipper(Type::kKeepInside).ClipPolyline(c.line, {{0, 0}, {10, 10}}, &pieces);
    EXPECT_EQ(pieces, c.inside);
    TKVx_R2PolylineClipper(Type::kKeepOutside).ClipPolyline(c.line, {{0, 0}, {10, 10}}, &pieces);
    EXPECT_EQ(pieces, c.outside);
  }
}

TEST(R2PolylineClipper, CutsASegmentAtTheEdgeItsEndLiesBeyond) {
  using Clipper = TKVx_R2PolylineClipper;
  const R2BoundingBox box{{0, 0}, {10, 10}};
  const struct {
    Point p, q;
    int code;
    Point first_cut;
  } cases[] = {
      {{-5, 5}, {5, 5}, Clipper::kLeft, {0, 5}},
      {{15, 5}, {5, 5}, Clipper::kRight, {10, 5}},
      {{5, -5}, {5, 5}, Clipper::kBelow, {5, 0}},
      // Beyond two edges, the cut is on the line of the edge above or below (the right one would give (10, 12) and
      // the left one (0, -2)).
      {{14, 20}, {4, 0}, Clipper::kRight | Clipper::kAbove, {9, 10}},
      {{-4, -10}, {6, 10}, Clipper::kLeft | Clipper::kBelow, {1, 0}},
  };
  for (const auto& [p, q, code, first_cut] : cases) {
    SCOPED_TRACE(testing::Message() << p << q);
    EXPECT_EQ(Clipper::ComputeCode(p, box), code);
    EXPECT_EQ(Clipper::FindFirstIntersection(p, code, q, box), first_cut);
  }
  const Point none = Clipper::FindFirstIntersection({5, 5}, 0, {20, 20}, box);
  EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y));

  // A mode that is neither keeps no point.
  const Clipper neither(static_cast<Clipper::ClippingType>(2));
  EXPECT_FALSE(neither.ShouldOutputPoint({5, 5}, box));
  EXPECT_FALSE(neither.ShouldOutputPoint({20, 5}, box));
  EXPECT_TRUE(Clipper(Clipper::ClippingType::kKeepOutside).ShouldOutputPoint({20, 5}, box));
  EXPECT_TRUE(Clipper(Clipper::ClippingType::kKeepInside).ShouldOutputPoint({10, 5}, box));  // The border is inside.
  EXPECT_FALSE(Clipper(Clipper::ClippingType::kKeepOutside).ShouldOutputPoint({10, 5}, box));

  EXPECT_TRUE(Clipper::IsPointOnRegionEdge({10, 3}, box));
  EXPECT_FALSE(Clipper::IsPointOnRegionEdge({5, 5}, box));
  EXPECT_FALSE(Clipper::IsPointOnRegionEdge({10, 11}, box));

  Points split = {{99, 99}};
  Clipper(Clipper::ClippingType::kKeepInside).SplitSegmentWhereCrosses({-5, 5}, {15, 5}, box, &split);
  EXPECT_EQ(split, (Points{{-5, 5}, {0, 5}, {10, 5}, {15, 5}}));
  Clipper(Clipper::ClippingType::kKeepInside).SplitSegmentWhereCrosses({0, 5}, {5, 5}, box, &split);
  EXPECT_EQ(split, (Points{{0, 5}, {5, 5}}));
}

}  // namespace
