#include "navigation/directions/model/location/location.h"

#include <functional>
#include <thread>
#include <tuple>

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
  EXPECT_TRUE(shifted->shifted);
  EXPECT_EQ(shifted->coordinate(), (TKVCoordinate{30.1, 120.1}));
  const auto measured = TKVDLocation::locationFromCLLocation(kFix, 0);
  EXPECT_EQ(TKVDLocation::shiftedLocationWithLocation(*measured, 48.6, 2.3, 10)->vAccuracy, 18);
  EXPECT_FALSE(measured->shifted);
  for (const TKVCoordinate invalid : {kTKVCoordinateInvalid, TKVCoordinate{kTKVCoordinateInvalid.latitude, 5},
                                      TKVCoordinate{5, kTKVCoordinateInvalid.longitude}}) {
    EXPECT_EQ(TKVDLocation::locationWithCoordinate(invalid, false), nullptr) << invalid.latitude;
  }
}

TEST(Location, IsMadeFromItsMeasurements) {
  const auto raw = TKVDLocation::locationWithCoordinate({1, 2}, false);
  const TKVDLocation full(10, 20, 30, 4, 5, 90, 6, 12, 0.5, 180, 7, 1000, 2000, raw, true, "High Street");
  EXPECT_EQ(full.stringValue(),
            "[lat:10.000000 lng:20.000000 alt:30.000000 hAcc:4.000000 vAcc:5.000000 bearing:90.000000 "
            "speed:12.000000 heading:180 time:1000 monotime:2000]");
  EXPECT_EQ((std::tuple{full.bearingAccuracy, full.speedAccuracy, full.headingAccuracy}), (std::tuple{6.0, 0.5, 7.0}));
  EXPECT_EQ(full.rawLocation, raw);
  EXPECT_TRUE(full.synthetic);
  EXPECT_EQ(full.currentRoadName, "High Street");
  EXPECT_FALSE(full.hasTrackTimestamp() || full.hasClosestRoad() || full.hasLevelFeatureID());
  EXPECT_EQ(full.accuracyConfidence, TKVDAccuracyConfidence::kUnknown);
  EXPECT_EQ(full.roadSnappingStatus, TKVDRoadSnappingStatus::kNotSnapped);

  const TKVDLocation shorter(10, 20, 30, 4, 5, 90, 12, 180, 7, 1000, 2000, nullptr, false, "");
  EXPECT_FALSE(shorter.hasBearingAccuracy() || shorter.hasSpeedAccuracy());
  EXPECT_TRUE(shorter.isEqual2D(full));
  TKVDLocation moved = shorter;
  moved.setPositionWithLatitude(11, 21);
  EXPECT_EQ(moved.coordinate(), (TKVCoordinate{11, 21}));
}

TEST(Location, KeepsEveryMeasurementOfAPlatformFix) {
  CLLocation fix = kFix;
  fix.courseAccuracy = 7;
  fix.speedAccuracy = 0.5;
  const auto location = TKVDLocation::locationFromCLLocation(fix, 42);
  EXPECT_EQ(location->bearingAccuracy, 7);
  EXPECT_EQ(location->speedAccuracy, 0.5);
  EXPECT_EQ(location->trackTimestamp, 1001);
  EXPECT_EQ(location->monotonicTimestamp, 42);
  EXPECT_EQ(location->accuracyConfidence, TKVDAccuracyConfidence::kHigh);

  TKVDLocation unknown = location->mutableCopy();
  unknown.timestamp = TKVDLocation::kNoTimestamp;
  unknown.speed = -5;
  unknown.heading = -1;
  unknown.headingAccuracy = 4;
  const CLLocation back = unknown.clLocationValueWithHeadingAsCourse(true);
  EXPECT_EQ(back.timestamp, absl::InfinitePast());
  EXPECT_EQ(back.speed, -1);
  EXPECT_EQ(back.courseAccuracy, -1) << "an accuracy without a heading";
  EXPECT_EQ(back.speedAccuracy, 0.5);
}

TEST(Location, AnObservationHoldsWhatIsPresentEvenAtZero) {
  TKVDLocation location = TKVDLocation::locationFromCLLocation(kFix, 42)->mutableCopy();
  location.speed = 0;
  location.bearingAccuracy = 3;
  const auto observed = location.observation();
  EXPECT_EQ(observed.speed, 0);
  EXPECT_EQ(observed.vertical_accuracy, 8);
  EXPECT_EQ(observed.bearing_accuracy, 3);
  EXPECT_EQ(observed.altitude, 75);
  location.altitude = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(location.observation().altitude);

  const auto back = TKVDLocation::locationWithObservation(observed);
  EXPECT_EQ(back->altitude, 75);
  EXPECT_EQ(back->speed, 0);
  EXPECT_EQ(back->hAccuracy, 5);
  EXPECT_EQ(back->monotonicTimestamp, 42);
  EXPECT_TRUE(TKVDLocation::locationWithObservation({.time_ms = 3})->hasPosition() == false);
}

TEST(Location, EachValueSaysWhetherItIsPresent) {
  const auto pinned = TKVDLocation::locationWithCoordinate({10, 20}, /*synthetic=*/true);
  EXPECT_TRUE(pinned->hasPosition());
  EXPECT_EQ(pinned->hAccuracy, 0);
  EXPECT_TRUE(pinned->hasAltitude()) << "its altitude is -1, not NaN";
  EXPECT_FALSE(pinned->hasBearing() || pinned->hasSpeed() || pinned->hasHeading() || pinned->hasTimestamp());
  EXPECT_TRUE(pinned->synthetic);
  EXPECT_EQ(pinned->currentRoadName, "");
  EXPECT_FALSE(pinned->hasOnRouteConfidenceForRoute(3));
  EXPECT_EQ(pinned->onRouteConfidenceForRoute(3), 0);

  TKVDLocation placed;
  placed.longitude = 7;
  placed.setLatitude(5);
  EXPECT_EQ(placed.coordinate(), (TKVCoordinate{5, 7}));
  EXPECT_EQ(placed.hAccuracy, 0);
  placed.hAccuracy = 12;
  placed.setLongitude(8);
  EXPECT_EQ(placed.hAccuracy, 12) << "a measured accuracy stays";

  TKVDLocation projected;
  projected.projectionsOnRoutes[3] = {{1, 2}, 90, 4, 0};
  EXPECT_EQ(projected.projectionForRoute(3), (TKVDLocationProjection{{1, 2}, 90, 4, 0}));
  EXPECT_FALSE(projected.projectionForRoute(4));

  TKVDLocation compass;
  compass.heading = 30;
  EXPECT_FALSE(compass.hasHeadingAccuracy());
  compass.headingAccuracy = 2;
  EXPECT_TRUE(compass.hasHeadingAccuracy());
  compass.heading = -1;
  EXPECT_FALSE(compass.hasHeadingAccuracy()) << "an accuracy without a heading is none";
  EXPECT_THAT(compass.stringValue(), testing::HasSubstr("heading:none"));
}

TEST(Location, ReadsThePlatformsAltitudeOnlyWithAVerticalAccuracy) {
  const struct {
    double verticalAccuracy;
    std::optional<CLLocationSourceInformation> source;
    double wgs84;
  } cases[] = {
      {0, std::nullopt, 0},
      {-1, CLLocationSourceInformation{.isSimulatedBySoftware = true}, 0},
      {8, std::nullopt, 75},
      {8, CLLocationSourceInformation{.isSimulatedBySoftware = true}, 30},
  };
  for (const auto& [verticalAccuracy, source, wgs84] : cases) {
    CLLocation fix = kFix;
    fix.verticalAccuracy = verticalAccuracy;
    fix.sourceInformation = source;
    EXPECT_EQ(TKVDWGS84Altitude(fix), wgs84) << verticalAccuracy;
    const auto location = TKVDLocation::locationFromCLLocation(fix, 0);
    EXPECT_EQ(location->hasAltitude(), verticalAccuracy > 0);
    EXPECT_EQ(location->hasVAccuracy(), verticalAccuracy > 0);
  }
  const CLLocation made = TKVDMakeCLLocationWithWGS84Altitude({1, 2}, 12, 5, 3, -1, -1, -1, -1, absl::UnixEpoch());
  EXPECT_EQ(TKVDWGS84Altitude(made), 12);
  EXPECT_FALSE(made.sourceInformation->isProducedByAccessory);
}

TEST(Location, TheHeadingMayStandInForTheCourse) {
  TKVDLocation location = TKVDLocation::locationFromCLLocation(kFix, 0)->mutableCopy();
  location.heading = 200;
  location.headingAccuracy = 4;
  const CLLocation asCourse = location.clLocationValueWithHeadingAsCourse(true);
  EXPECT_EQ(asCourse.course, 200);
  EXPECT_EQ(asCourse.courseAccuracy, 4);
  EXPECT_EQ(location.clLocationValueWithHeadingAsCourse(false).course, 90);
  location.hAccuracy = -1;
  EXPECT_FALSE(CLLocationCoordinate2DIsValid(location.clLocationValueWithHeadingAsCourse(false).coordinate));
  EXPECT_EQ(location.clLocationValueWithHeadingAsCourse(false).horizontalAccuracy, -1);
}

TEST(Location, MeasuresTheBearingInThePlaneOfDegrees) {
  const auto from = TKVDLocation::locationWithCoordinate({10, 10}, false);
  const struct {
    TKVCoordinate to;
    double degrees;
  } cases[] = {{{11, 10}, 0}, {{10, 11}, 90}, {{9, 10}, 180}, {{10, 9}, 270}, {{11, 11}, 45}};
  for (const auto& [to, degrees] : cases) {
    EXPECT_DOUBLE_EQ(from->bearingToLocation(*TKVDLocation::locationWithCoordinate(to, false)), degrees) << degrees;
  }
}

TEST(Location, EqualityIgnoresTimesAndAbsentValues) {
  TKVDLocation a, b;
  b.latitude = 3;
  b.speed = -5;
  b.timestamp = 9;
  EXPECT_EQ(a, b);
  b.setLongitude(0);
  EXPECT_NE(a, b);

  TKVDLocation c = a, d = a;
  c.speed = d.speed = 4;
  c.bearing = 10;
  EXPECT_NE(c, d) << "a bearing against none";
  d.bearing = 10;
  d.altitude = 3;
  EXPECT_NE(c, d) << "an altitude against none";
  c.altitude = 3;
  EXPECT_EQ(c, d);
  EXPECT_FALSE(c.isEqual2D(b));
  d.timestamp = 77;
  EXPECT_TRUE(c.isEqual2D(d));
  d.heading = 5;
  EXPECT_FALSE(c.isEqual2D(d));

  const std::function<void(TKVDLocation&)> changes[] = {
      [](TKVDLocation& l) { l.hAccuracy = 9; }, [](TKVDLocation& l) { l.vAccuracy = 9; },
      [](TKVDLocation& l) { l.speed = 9; }, [](TKVDLocation& l) { l.bearing = 9; }};
  for (const auto& change : changes) {
    TKVDLocation other = c;
    change(other);
    EXPECT_FALSE(c.isEqual2D(other)) << other.stringValue();
  }
  TKVDLocation faster = c;
  faster.speed = 5;
  EXPECT_NE(c, faster);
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
  location.synthetic = true;
  location.speedAccuracy = 0.5;
  location.bearingAccuracy = 4;
  const auto again = foundation::UnarchiveObject<TKVDLocation>(foundation::ArchiveObject(location)).value();
  EXPECT_TRUE(again.synthetic);
  EXPECT_EQ(again.speedAccuracy, 0.5);
  EXPECT_EQ(again.bearingAccuracy, 4);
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

TEST(Location, FlattensABendToWithinTwoMetres) {
  TKVDLocation location;
  location.setMostLikelyFuturePath(std::make_shared<maps_prw_snapping::RouteSnappedLikelyFuturePath>(
      std::vector<LikelyPathSegment>{{{0, 0}, {1000, 0}, {1000, 1000}, nullptr}}));
  // About 37 m each way: three straight pieces, their ends rounded to the nearest world unit.
  const auto polyline = location.mostLikelyFuturePathCachedPolyline();
  std::vector<TKVPoint2D> vertices;
  for (int i = 0; i < polyline->numberOfVertices(); ++i) vertices.push_back(polyline->pointAtIndex(i));
  EXPECT_THAT(vertices, testing::ElementsAre(TKVPoint2D{0, 0}, TKVPoint2D{568, 117}, TKVPoint2D{883, 432},
                                             TKVPoint2D{1000, 1000}));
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

TEST(LocationProjection, ReachesFarAndSurvivesAnArchive) {
  const auto road = TKVPolyline2D::create({{0, 0}, {1000, 0}});
  const auto far = TKVDLocationProjection::locationProjectionForPoint({500, 5'000'000}, road);
  ASSERT_TRUE(far);
  EXPECT_EQ(far->position, (TKVPoint2D{500, 0}));
  EXPECT_EQ(TKVDDistanceOnPolylineFromStartToProjection({{500, 0}, 90, 0, 2}, *road), 0) << "no such vertex";
  EXPECT_EQ(TKVDMetersOnPolylineFromStartToProjection({{500, 0}, 90, 0, 2}, *road), 0);

  const TKVDLocationProjection projection{TKVPoint2D::MakeWithCoordinate({48.5, 2.25}), 135, 7, 3};
  const auto decoded = foundation::UnarchiveObject<TKVDLocationProjection>(foundation::ArchiveObject(projection));
  EXPECT_EQ(decoded.value(), projection);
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
