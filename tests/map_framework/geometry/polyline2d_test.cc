#include "map_framework/geometry/polyline2d.h"

#include <gmock/gmock.h>

#include "map_framework/geometry/clipper2d.h"
#include "map_framework/geometry/feature_id.h"
#include "platform/foundation/archive.h"

namespace {

using testing::ElementsAre;
using tkvcore::model::Clipper2D;
using tkvcore::model::Rectangle2D;
using P = TKVPoint2D;

/// East, a repeated vertex, then north and another repeated vertex.
const TKVPolyline2D kCorner({{0, 0}, {1000, 0}, {1000, 0}, {1000, 500}, {1000, 500}});

TEST(Polyline2D, ConvertsBetweenPositionsAndVertices) {
  const double unitsPerMeter = TKVPoint2DWorldUnitsPerMeterAtEquator();
  EXPECT_EQ(kCorner.length(), 1500);
  EXPECT_NEAR(kCorner.metersAlongPolylineToVertexIndex(3), 1500 / unitsPerMeter, 1e-6);
  for (const auto& [distance, index] : {std::pair{-5, 0}, {0, 0}, {999, 0}, {1000, 2}, {1499, 2}, {9999, 4}}) {
    EXPECT_EQ(kCorner.vertexIndexNotExceedingDistance(distance), index) << distance;
  }
  EXPECT_EQ(kCorner.vertexIndexNotExceedingMeters(0, 3), 3);

  int index = -1;
  EXPECT_EQ(kCorner.interpolatedPointAtMetersAlongPolyline(1200 / unitsPerMeter, &index), (P{1000, 200}));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(kCorner.interpolatedPointAtMetersAlongPolyline(-1), (P{0, 0}));
  EXPECT_EQ(kCorner.interpolatedPointAtMetersAlongPolyline(1e9), (P{1000, 500}));
}

TEST(Polyline2D, SegmentsOfNoLengthBorrowABearing) {
  const TKVPolyline2D line({{0, 0}, {10, 0}, {10, 0}, {10, -10}, {10, -10}});
  for (const auto& [segment, bearing] : {std::pair{0, 90}, {1, 180}, {2, 180}, {3, 180}, {4, 0}}) {
    EXPECT_DOUBLE_EQ(line.bearingForSegment(segment), bearing) << segment;
  }
}

TEST(Polyline2D, AcceptsAnyIndex) {
  EXPECT_EQ(kCorner.pointAtIndex(5), TKVPoint2DInvalid);
  EXPECT_EQ(kCorner.metersAlongPolylineToVertexIndex(-1), -1);
  EXPECT_EQ(kCorner.distanceAlongPolylineToVertexIndex(99), 1500);
  EXPECT_THAT(TKVPolyline2D::polylineWithPolyline(kCorner, -3, 2)->vertices(), ElementsAre(P{0, 0}, P{1000, 0}));
  EXPECT_EQ(TKVPolyline2D::polylineWithPolyline(kCorner, 4, 2)->numberOfVertices(), 0);

  const TKVPolyline2D empty;
  EXPECT_EQ(empty.interpolatedPointAtMetersAlongPolyline(5), TKVPoint2DInvalid);
  EXPECT_EQ(empty.simplifyWithMaxError(1)->numberOfVertices(), 0);
  EXPECT_FALSE(empty.bound2D().IsValid());
}

TEST(Polyline2D, SimplifiesWithinTheErrorAndKeepsATurnBack) {
  const TKVPolyline2D line({{0, 0}, {50, 3}, {100, 0}, {300, 0}, {200, 0}});
  const auto simplified = line.simplifyWithMaxError(4);
  EXPECT_THAT(simplified->vertices(), ElementsAre(P{0, 0}, P{300, 0}, P{200, 0}));
  EXPECT_EQ(simplified->simplificationWorldUnits(), 4);
  EXPECT_EQ(simplified->distanceFromPoint({50, 3}), 3);
}

TEST(Polyline2D, IsMeasuredAgainWhenUnarchived) {
  const auto line = foundation::UnarchiveObject<TKVPolyline2D::Ptr>(
      foundation::ArchiveObject(TKVPolyline2D::create(kCorner.vertices())));
  ASSERT_TRUE(line.ok());
  EXPECT_EQ(**line, kCorner);
  EXPECT_EQ((*line)->length(), 1500);

  const std::pair place{TKVCoordinate{1.5, -2}, TKVFeatureID{1, 0x8ddca9ee380ef7e0}};
  EXPECT_EQ(foundation::UnarchiveObject<std::remove_const_t<decltype(place)>>(foundation::ArchiveObject(place)).value(),
            place);
}

TEST(Clipper2D, SplitsALineThatLeavesAndReturns) {
  const TKVPolyline2D line({{-500, 0}, {-200, 0}, {0, 0}, {0, 300}, {50, 300}, {50, -300}, {100, -100}});
  const auto pieces = Clipper2D(Rectangle2D::MakeAroundPoint({0, 0}, 100)).Clip(line.vertices());
  ASSERT_EQ(pieces.size(), 2);  // The last segment only touches a corner.
  EXPECT_THAT(pieces[0].vertices, ElementsAre(P{-100, 0}, P{0, 0}, P{0, 100}));
  EXPECT_THAT(pieces[0].vertexIndices, ElementsAre(1, 2, 3));
  EXPECT_THAT(pieces[1].vertices, ElementsAre(P{50, 100}, P{50, -100}));
  EXPECT_THAT(pieces[1].vertexIndices, ElementsAre(4, 5));
}

TEST(Clipper2D, ASegmentAcrossTheAntimeridianDoesNotSpanTheWorld) {
  const TKVPolyline2D line({{kTKVHalfWorldSize - 100, 0}, {-kTKVHalfWorldSize + 100, 0}});
  EXPECT_EQ(line.length(), 200);
  EXPECT_TRUE(Clipper2D(Rectangle2D::MakeAroundPoint({0, 0}, 10)).Clip(line.vertices()).empty());
  const auto pieces = Clipper2D(Rectangle2D::MakeAroundPoint({-kTKVHalfWorldSize + 50, 0}, 10)).Clip(line.vertices());
  ASSERT_EQ(pieces.size(), 1);
  EXPECT_THAT(pieces[0].vertices, ElementsAre(P{-kTKVHalfWorldSize + 40, 0}, P{-kTKVHalfWorldSize + 60, 0}));
}

}  // namespace
