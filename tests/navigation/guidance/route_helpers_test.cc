#include "navigation/guidance/route_helpers.h"

#include <gmock/gmock.h>

#include "support/trips/trip_builder.h"

namespace {

using testing::DoubleNear;
using testing::ElementsAre;

/// World units along the trip's line to the point `meters` along it.
double DistanceAlong(const TKVDTrip& trip, double meters) {
  const TKVPolyline2D& line = *trip.polyline;
  const int vertex = line.vertexIndexNotExceedingMeters(meters);
  return line.distanceAlongPolylineToVertexIndex(vertex) +
         TKVPoint2DDistance(line.pointAtIndex(vertex), line.interpolatedPointAtMetersAlongPolyline(meters));
}

TEST(OffsetsAlongRoutes, MeasureASecondLegFromTheStartOfTheLine) {
  const auto trip = TripBuilder().depart("A").drive(1200).arrive("Stop").depart("B").drive(800).arrive().build();
  const auto secondLeg = TKVx_RouteState::stateWithRoutes({trip}, 0, {1});
  const TKVCoordinate here = CoordinateAlongTrip(*trip, 1350);
  const double tolerance = DistanceAlong(*trip, 1) * 0.01;

  const auto offsets = TKVNOffsetsAlongRoutes(*secondLeg, here, kTKVCoordinateInvalid, {});
  EXPECT_THAT(offsets, ElementsAre(DoubleNear(DistanceAlong(*trip, 1350), tolerance))) << "searched all along";
  EXPECT_THAT(TKVNOffsetsAlongRoutes(*secondLeg, CoordinateAlongTrip(*trip, 1400), here, offsets),
              ElementsAre(DoubleNear(DistanceAlong(*trip, 1400), tolerance)));
  // Not having moved, nothing is measured again.
  EXPECT_THAT(TKVNOffsetsAlongRoutes(*secondLeg, here, here, {7}), ElementsAre(7));
}

TEST(OffsetsAlongRoutes, SearchAsFarAsTheDriverCanHaveGoneEitherWay) {
  TripBuilder builder;
  builder.depart("Long Road");
  for (int i = 0; i < 10; ++i) builder.drive(100);
  const auto trip = builder.arrive().build();
  const auto routes = TKVx_RouteState::stateWithRoute(trip);
  const double tolerance = DistanceAlong(*trip, 1) * 0.01;
  const auto at = [&](double meters) { return CoordinateAlongTrip(*trip, meters); };
  const struct {
    const char* what;
    double meters;
    TKVCoordinate previous;
    std::vector<double> previousOffsets;
  } cases[] = {
      {"back over two vertices", 250, at(480), {DistanceAlong(*trip, 480)}},
      {"from no offset yet, anywhere along", 900, at(850), {}},
      {"from nowhere known, anywhere along", 900, kTKVCoordinateInvalid, {DistanceAlong(*trip, 200)}},
  };
  for (const auto& [what, meters, previous, previousOffsets] : cases) {
    EXPECT_THAT(TKVNOffsetsAlongRoutes(*routes, at(meters), previous, previousOffsets),
                ElementsAre(DoubleNear(DistanceAlong(*trip, meters), tolerance)))
        << what;
  }
}

TEST(OffsetsAlongRoutes, ARouteWithoutAnOffsetBeforeIsSearchedFromItsStart) {
  TripBuilder builder;
  builder.depart("Long Road");
  for (int i = 0; i < 10; ++i) builder.drive(100);
  builder.arrive();
  const auto first = builder.build(), second = builder.build();
  const double tolerance = DistanceAlong(*first, 1) * 0.01;
  // Only the first route had an offset, far along; the driver moves 10 m near the start of both.
  const auto offsets =
      TKVNOffsetsAlongRoutes(*TKVx_RouteState::stateWithRoutes({first, second}), CoordinateAlongTrip(*first, 50),
                             CoordinateAlongTrip(*first, 40), {DistanceAlong(*first, 800)});
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_NEAR(offsets[1], DistanceAlong(*second, 50), tolerance);
}

TEST(OffsetsAlongRoutes, KeepToThePassOfARouteThatCrossesItself) {
  // Out and back along one road: the point 900 m along is the point 100 m along.
  TripBuilder builder;
  builder.depart("Out");
  for (int i = 0; i < 5; ++i) builder.drive(100);
  builder.bend(180);
  for (int i = 0; i < 5; ++i) builder.drive(100);
  const auto trip = builder.arrive().build();
  const auto routes = TKVx_RouteState::stateWithRoute(trip);
  const double tolerance = DistanceAlong(*trip, 1) * 0.01;

  const TKVCoordinate before = CoordinateAlongTrip(*trip, 880);
  const auto offsets =
      TKVNOffsetsAlongRoutes(*routes, CoordinateAlongTrip(*trip, 900), before, {DistanceAlong(*trip, 880)});
  EXPECT_THAT(offsets, ElementsAre(DoubleNear(DistanceAlong(*trip, 900), tolerance)));
}

}  // namespace
