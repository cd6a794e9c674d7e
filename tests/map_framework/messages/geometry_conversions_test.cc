#include "map_framework/messages/geometry_conversions.h"

#include <gmock/gmock.h>

namespace {

TEST(CompactPolyline, SurvivesARoundTripAcrossTheAntimeridian) {
  const std::vector<TKVCoordinate> coordinates{{-16.8, 179.999}, {-16.801, -179.999}, {-16.7, -179.9}};
  const TKVx_QELVDCompactPolyline message = TKVCompactPolylineFromCoordinates(coordinates);
  EXPECT_EQ(message.latitude_e7_diff(1), -10000);

  const auto polyline = TKVPolylineFromCompactPolyline(message);
  ASSERT_EQ(polyline->numberOfVertices(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_LT(TKVCoordinatesDistance(polyline->coordinateAtIndex(i), coordinates[i]), 0.03);
}

TEST(CompactPolyline, IgnoresUnpairedDifferences) {
  TKVx_QELVDCompactPolyline message = TKVCompactPolylineFromCoordinates({{TKVCoordinate{1, 2}}});
  message.add_latitude_e7_diff(5);
  EXPECT_EQ(TKVPolylineFromCompactPolyline(message)->numberOfVertices(), 1);
}

}  // namespace
