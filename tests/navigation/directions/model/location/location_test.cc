#include "navigation/directions/model/location/location.h"

#include <thread>

#include <gmock/gmock.h>

#include "map_framework/services/timing_clock.h"
#include "maps/prw/snapping/location/core_location_observation.h"
#include "maps/prw/snapping/location/likely_future_path.h"
#include "platform/foundation/archive.h"

namespace {

using maps_prw_snapping::LikelyPathSegment;

const CLLocation kFix{.coordinate = {48.5, 2.25},
                      .altitude = 30,
                      .ellipsoidalAltitude = 75,
                      .horizontalAccuracy = 5,
                      .verticalAccuracy = 8,
                      .course = 90,
                      .speed = 12,
                      .timestamp = absl::FromUnixMicros(1'000'600)};

TEST(Location, SurvivesTheTripThroughPlatformFixesAndObservations) {
  const auto location = TKVDLocation::locationFromCLLocation(kFix, 42);
  EXPECT_EQ(location->altitude, 75);
  EXPECT_EQ(location->timestamp, 1001);
  EXPECT_EQ(*TKVDLocation::locationFromCLLocation(location->clLocationValueWithHeadingAsCourse(false), 0), *location);
  EXPECT_EQ(location->clLocationValueWithHeadingAsCourse(true).course, -1);

  EXPECT_FALSE(location->observation().speed_accuracy);
  const auto observed = TKVDLocation::locationWithObservation(location->observation());
  EXPECT_LT(observed->distanceToLocation(*location), 0.05);
  EXPECT_EQ(observed->timestamp, 42);
  EXPECT_EQ(observed->bearing, 90);
  EXPECT_FALSE(TKVDLocation().observation().position);
}

TEST(Location, ShiftingLeavesAnAbsentAccuracyAbsent) {
  const auto shifted = TKVDLocation::shiftedLocationWithLocation(
      *TKVDLocation::locationWithCoordinate({30, 120}, false), 30.1, 120.1, 629);
  EXPECT_EQ(shifted->hAccuracy, 629);
  EXPECT_FALSE(shifted->hasVAccuracy());
  EXPECT_EQ(TKVDLocation::locationWithCoordinate(kTKVCoordinateInvalid, false), nullptr);
}

TEST(Location, EqualityIgnoresTimesAndAbsentValues) {
  TKVDLocation a, b;
  b.latitude = 3;
  b.speed = -5;
  b.timestamp = 9;
  EXPECT_EQ(a, b);
  b.setLongitude(0);
  EXPECT_NE(a, b);
}

TEST(Location, GoesStaleAfterFiveMinutes) {
  dispatch::UseSteppedTime();
  TKVDLocation location;
  location.timestamp = TKVTimingClock().currentTimeMillis() - 300'000;
  EXPECT_FALSE(location.isStaleWithClock(TKVTimingClock()));
  --location.timestamp;
  EXPECT_TRUE(location.isStaleWithClock(TKVTimingClock()));
  dispatch::UseRealTime();
}

struct OlderArchive {
  double heading = 45;
  void fields(foundation::Archive& archive) { archive("DeviceHeading", heading); }
};

TEST(Location, ArchivesMeasurementsOnly) {
  TKVDLocation location = TKVDLocation::locationFromCLLocation(kFix, 42)->mutableCopy();
  location.rawLocation = location.copy();
  location.onRouteConfidences[7] = 0.5;
  const auto decoded = foundation::UnarchiveObject<TKVDLocation>(foundation::ArchiveObject(location)).value();
  EXPECT_TRUE(decoded.rawLocation->isEqual2D(location));
  EXPECT_EQ(decoded.stringValue(), location.stringValue());
  EXPECT_FALSE(decoded.hasOnRouteConfidenceForRoute(7));
  EXPECT_EQ(foundation::UnarchiveObject<TKVDLocation>(foundation::ArchiveObject(OlderArchive()))->heading, 45);
}

TEST(Location, FlattensTheFuturePathOnce) {
  TKVDLocation location;
  const auto setPath = [&](std::vector<LikelyPathSegment> curves) {
    location.setMostLikelyFuturePath(std::make_shared<maps_prw_snapping::RouteSnappedLikelyFuturePath>(curves));
  };
  setPath({{{0, 0}, {1000, 0}, nullptr}, {{1000, 0}, {90000, 0}, {90000, 90000}, nullptr}});
  const auto polyline = location.mostLikelyFuturePathCachedPolyline();
  EXPECT_EQ(polyline->numberOfVertices(), 7);
  EXPECT_EQ(polyline->lastVertex(), (TKVPoint2D{90000, 90000}));
  EXPECT_EQ(location.mostLikelyFuturePathCachedPolyline(), polyline);
  setPath({{{5, 5}, {5, 5}, nullptr}});
  EXPECT_EQ(location.mostLikelyFuturePathCachedPolyline(), nullptr);
}

TEST(Location, ThreadsAskingAtOnceGetOneFlattenedPath) {
  TKVDLocation building;
  building.setMostLikelyFuturePath(std::make_shared<maps_prw_snapping::RouteSnappedLikelyFuturePath>(
      std::vector<LikelyPathSegment>{{{0, 0}, {90000, 0}, {90000, 90000}, nullptr}}));
  const TKVDLocation::Ptr location = building.copy();
  TKVPolyline2D::Ptr first;
  std::thread other([&] { first = location->mostLikelyFuturePathCachedPolyline(); });
  const TKVPolyline2D::Ptr second = location->mostLikelyFuturePathCachedPolyline();
  other.join();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
}

TEST(LocationProjection, FindsEverySegmentWithinReachAndPrefersTheFirst) {
  const auto hairpin = TKVPolyline2D::create({{-500, 0}, {0, 0}, {1000, 0}, {1000, 100}, {0, 100}});
  std::vector<TKVDLocationProjection> all;
  const auto best = TKVDGetProjectionsForPoint({400, 50}, hairpin, 1, 4, &all, 51);
  EXPECT_THAT(all, testing::ElementsAre(TKVDLocationProjection{{400, 0}, 90, 50, 1},
                                        TKVDLocationProjection{{400, 100}, 270, 50, 3}));
  EXPECT_EQ(best, all.front());
  EXPECT_EQ(TKVDDistanceOnPolylineFromStartToProjection(*best, *hairpin), 900);
  EXPECT_NEAR(TKVDMetersOnPolylineFromStartToProjection(*best, *hairpin), 900 / TKVPoint2DWorldUnitsPerMeterAtEquator(),
              1e-3);
  EXPECT_FALSE(TKVDGetProjectionsForPoint({400, 50}, hairpin, 1, 4, &all, 50));
  EXPECT_THAT(all, testing::IsEmpty());
}

// A snapped position is not moved onto the route, and may lie beyond either end of its segment.
TEST(LocationProjection, CountsAPositionBeyondItsSegmentAtTheNearerEnd) {
  const auto route = TKVPolyline2D::create({{0, 0}, {1000, 0}, {1000, 500}});
  const struct {
    const char* where;
    TKVDLocationProjection projection;
    int vertex;
  } cases[] = {
      {"past the corner", {{1040, 0}, 90, 40, 0}, 1},
      {"past the route's end", {{1000, 530}, 0, 0, 1}, 2},
      {"behind the corner, on the segment after it", {{1000, -30}, 0, 0, 1}, 1},
      {"behind the route's start", {{-20, 0}, 90, 0, 0}, 0},
  };
  for (const auto& [where, projection, vertex] : cases) {
    SCOPED_TRACE(where);
    EXPECT_EQ(TKVDDistanceOnPolylineFromStartToProjection(projection, *route),
              route->distanceAlongPolylineToVertexIndex(vertex));
    EXPECT_EQ(TKVDMetersOnPolylineFromStartToProjection(projection, *route),
              route->metersAlongPolylineToVertexIndex(vertex));
  }
}

}  // namespace
