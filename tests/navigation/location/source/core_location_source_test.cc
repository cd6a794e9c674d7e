#include "navigation/location/source/core_location_source.h"

#include <limits>
#include <tuple>

#include <gmock/gmock.h>

#include "platform/location/location_device.h"
#include "support/platform/test_platform.h"

namespace {

struct Receiver : TKVx_LocationSourceReceiver {
  void updateLocation(const TKVDLocation::Ptr& location) override { locations.push_back(location); }
  void receivedUnknownLocation() override { ++unknown; }

  std::vector<TKVDLocation::Ptr> locations;
  int unknown = 0;
};

class CoreLocationSourceTest : public PlatformTest {
 protected:
  CoreLocationSourceTest() {
    source->setReceiver(receiver);
    source->setReadyToStart(true);
    source->setEnabled(true);
    source->setReceiverListening(true);
    dispatch::RunUntilIdle();
  }

  void reportFix(double secondsOld) {
    hardware.reportLocation({.coordinate = {48, 11},
                             .horizontalAccuracy = 5,
                             .speed = 10,
                             .timestamp = dispatch::Now() - absl::Seconds(secondsOld)});
    dispatch::RunUntilIdle();
  }

  LocationDevice& hardware = LocationDevice::shared();
  const std::shared_ptr<UIDevice> device = std::make_shared<UIDevice>();
  const std::shared_ptr<CLLocationManager> manager = CLLocationManager::create();
  const std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
  const std::shared_ptr<TKVDCoreLocationLocationSource> source =
      TKVDCoreLocationLocationSource::create(TKVx_InjectTKVTimingClock(), manager, device);
};

TEST_F(CoreLocationSourceTest, DropsALateFixButFollowsAClockThatWasSetBack) {
  reportFix(0);
  reportFix(5);
  ASSERT_EQ(receiver->locations.size(), 1);
  EXPECT_FALSE(receiver->locations[0]->synthetic);
  reportFix(10);
  ASSERT_EQ(receiver->locations.size(), 2);
  EXPECT_EQ(receiver->locations[1]->timestamp, dispatch::WallMillis() - 10000);
}

TEST_F(CoreLocationSourceTest, AnErrorResendsTheFixLessAccurately) {
  reportFix(4);
  hardware.reportError({kCLErrorDomain, kCLErrorLocationUnknown});
  hardware.reportError({kCLErrorDomain, 2});
  dispatch::RunUntilIdle();
  EXPECT_EQ(receiver->unknown, 1);
  ASSERT_EQ(receiver->locations.size(), 2);
  EXPECT_EQ(receiver->locations[1]->hAccuracy, 45);
  EXPECT_EQ(receiver->locations[1]->accuracyConfidence, TKVDAccuracyConfidence::kHigh);
}

TEST_F(CoreLocationSourceTest, AValueThatIsNotANumberIsUnknownAndAFixOffTheEarthHasNoPosition) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  hardware.reportLocation({.coordinate = {48, 11}, .horizontalAccuracy = 5, .timestamp = absl::InfinitePast()});
  hardware.reportLocation({.coordinate = {kNaN, 11},
                           .altitude = kInfinity,
                           .horizontalAccuracy = 5,
                           .verticalAccuracy = kNaN,
                           .course = kInfinity,
                           .speed = kNaN,
                           .timestamp = dispatch::Now()});
  hardware.reportError({kCLErrorDomain, 2});
  dispatch::RunUntilIdle();
  ASSERT_EQ(receiver->locations.size(), 2) << "the fix at no moment in time is dropped";
  for (const TKVDLocation::Ptr& location : receiver->locations) {
    EXPECT_FALSE(location->hasPosition()) << "also when it is resent less accurately";
    EXPECT_EQ(location->accuracyConfidence, TKVDAccuracyConfidence::kUnknown);
    EXPECT_FALSE(location->hasAltitude() || location->hasVAccuracy() || location->hasBearing() || location->hasSpeed());
  }
}

TEST_F(CoreLocationSourceTest, OnlyANewHeadingResendsTheFix) {
  source->setCompassMode(true);
  reportFix(0);
  dispatch::RunFor(1);
  for (const double degrees : {30, 30}) hardware.reportHeading({.trueHeading = degrees, .headingAccuracy = 2});
  dispatch::RunUntilIdle();
  ASSERT_EQ(receiver->locations.size(), 2);
  EXPECT_EQ(receiver->locations[1]->heading, 30);
  EXPECT_EQ(receiver->locations[1]->headingAccuracy, 2);
  EXPECT_EQ(receiver->locations[1]->monotonicTimestamp, receiver->locations[0]->monotonicTimestamp);

  source->setCompassMode(false);
  EXPECT_FALSE(manager->isUpdatingHeading());
  reportFix(0);
  EXPECT_FALSE(receiver->locations.back()->hasHeading()) << "the compass is off, so its heading is forgotten";
}

TEST_F(CoreLocationSourceTest, ARecordCarriesEveryMeasurementOfTheFix) {
  hardware.reportLocation({.coordinate = {48, 11},
                           .altitude = 520,
                           .ellipsoidalAltitude = 570,
                           .horizontalAccuracy = 5,
                           .verticalAccuracy = 3,
                           .course = 80,
                           .courseAccuracy = 4,
                           .speed = 10,
                           .speedAccuracy = 0.5,
                           .timestamp = dispatch::Now()});
  dispatch::RunUntilIdle();
  ASSERT_EQ(receiver->locations.size(), 1);
  const TKVDLocation& record = *receiver->locations[0];
  EXPECT_EQ(record.altitude, 520) << "not the ellipsoid's";
  EXPECT_EQ((std::tuple{record.vAccuracy, record.bearing, record.bearingAccuracy, record.speed, record.speedAccuracy}),
            (std::tuple{3.0, 80.0, 4.0, 10.0, 0.5}));
  EXPECT_EQ(record.monotonicTimestamp, source->lastLocationMonotonicTimestamp());
  EXPECT_GT(record.monotonicTimestamp, 0);

  source->updateWithLocationIfChanged(source->lastLocation());
  EXPECT_EQ(receiver->locations.size(), 1) << "the same fix again";

  // Without a speed, a failing receiver is assumed to stand still.
  hardware.reportLocation({.coordinate = {48, 11}, .horizontalAccuracy = 5, .speed = -1, .timestamp = dispatch::Now()});
  dispatch::RunFor(4);
  hardware.reportError({kCLErrorDomain, 2});
  dispatch::RunUntilIdle();
  EXPECT_EQ(receiver->locations.back()->hAccuracy, 5);
}

TEST_F(CoreLocationSourceTest, TheLastOfSeveralFixesCounts) {
  source->managerDidUpdateLocations(TKVDLocationManager(),
                                    {{.coordinate = {48, 11}, .horizontalAccuracy = 5, .timestamp = dispatch::Now()},
                                     {.coordinate = {49, 12}, .horizontalAccuracy = 5, .timestamp = dispatch::Now()}});
  ASSERT_EQ(receiver->locations.size(), 1);
  EXPECT_EQ(receiver->locations[0]->latitude, 49);
}

TEST_F(CoreLocationSourceTest, ANewReceiverGetsTheLastFixOnALaterTurn) {
  reportFix(0);
  const auto next = std::make_shared<Receiver>();
  source->setReceiver(next);
  EXPECT_TRUE(next->locations.empty());
  dispatch::RunUntilIdle();
  EXPECT_EQ(next->locations.size(), 1);
}

TEST_F(CoreLocationSourceTest, StartsNothingUntilReadyAndAnsweredAboutAuthorisation) {
  const auto otherManager = CLLocationManager::create();
  const auto other = TKVDCoreLocationLocationSource::create(TKVx_InjectTKVTimingClock(), otherManager, device);
  other->setReadyToStart(true);
  other->setEnabled(true);
  other->setReceiverListening(true);
  EXPECT_FALSE(otherManager->isUpdatingLocation()) << "before the first answer about authorisation";
  dispatch::RunUntilIdle();
  EXPECT_TRUE(otherManager->isUpdatingLocation());

  const auto waitingManager = CLLocationManager::create();
  const auto waiting = TKVDCoreLocationLocationSource::create(TKVx_InjectTKVTimingClock(), waitingManager, device);
  waiting->setEnabled(true);
  waiting->setReceiverListening(true);
  dispatch::RunUntilIdle();
  EXPECT_FALSE(waitingManager->isUpdatingLocation()) << "not ready";
  waiting->setReadyToStart(true);
  EXPECT_TRUE(waitingManager->isUpdatingLocation());

  hardware.setAuthorizationStatus(CLAuthorizationStatus::kNotDetermined);
  const auto askingManager = CLLocationManager::create();
  const auto asking = TKVDCoreLocationLocationSource::create(TKVx_InjectTKVTimingClock(), askingManager, device);
  asking->setReadyToStart(true);
  asking->setEnabled(true);
  asking->setReceiverListening(true);
  dispatch::RunUntilIdle();
  EXPECT_FALSE(askingManager->isUpdatingLocation()) << "not yet determined";
}

TEST_F(CoreLocationSourceTest, AllowingBackgroundUpdatesRestartsTheManagerUnlessNavigating) {
  for (const bool navigating : {false, true}) {
    source->setNavigating(navigating);
    reportFix(0);
    const size_t before = receiver->locations.size();
    source->setBackgroundUpdatesEnabled(!source->backgroundUpdatesEnabled());
    dispatch::RunUntilIdle();
    EXPECT_TRUE(manager->isUpdatingLocation());
    // A manager started again tells its last fix again; one kept running has nothing new to tell.
    EXPECT_EQ(receiver->locations.size(), before + (navigating ? 0 : 1)) << navigating;
  }
}

TEST_F(CoreLocationSourceTest, TheSwitchesDecideWhatTheManagerDoes) {
  EXPECT_EQ(manager->desiredAccuracy(), kCLLocationAccuracyBest);
  source->setCompassMode(true);
  EXPECT_TRUE(manager->isUpdatingHeading());
  source->setBackground(true);
  EXPECT_FALSE(manager->isUpdatingHeading()) << "no compass in the background";
  source->setBackground(false);
  source->setBackgroundUpdatesEnabled(true);
  EXPECT_TRUE(manager->allowsBackgroundLocationUpdates());
  EXPECT_TRUE(manager->isUpdatingLocation());
  source->setCompassMode(false);
  EXPECT_FALSE(manager->isUpdatingHeading());
  source->setReceiverListening(false);
  EXPECT_FALSE(manager->isUpdatingLocation()) << "nobody listens";
  source->setNavigating(true);
  EXPECT_EQ(manager->desiredAccuracy(), kCLLocationAccuracyBestForNavigation);
}

TEST_F(CoreLocationSourceTest, NavigatingKeepsLocationUpdatesOn) {
  source->setCompassMode(true);
  source->setNavigating(true);
  source->setEnabled(false);
  EXPECT_TRUE(manager->isUpdatingLocation());
  EXPECT_FALSE(manager->isUpdatingHeading());
  EXPECT_EQ(manager->activityType(), CLActivityType::kOtherNavigation);
  source->setNavigating(false);
  EXPECT_FALSE(manager->isUpdatingLocation());
}

TEST(AccuracyConfidence, FollowsTheHorizontalAccuracy) {
  using enum TKVDAccuracyConfidence;
  const struct {
    double meters;
    TKVDAccuracyConfidence confidence;
  } cases[] = {{-1, kUnknown},
               {0, kHigh},
               {20, kHigh},
               {20.5, kMedium},
               {60, kMedium},
               {61, kLow},
               {std::numeric_limits<double>::quiet_NaN(), kLow}};
  for (const auto& [meters, confidence] : cases) {
    EXPECT_EQ(TKVDAccuracyConfidenceFromHorizontalAccuracy(meters), confidence) << meters;
  }
}

TEST_F(CoreLocationSourceTest, WalkingOutranksNavigatingAndReadinessCannotBeTakenBack) {
  source->setNavigating(true);
  source->setWalking(true);
  EXPECT_EQ(manager->activityType(), CLActivityType::kFitness);
  EXPECT_FALSE(manager->pausesLocationUpdatesAutomatically());
  source->setWalking(false);
  source->setNavigating(false);
  EXPECT_EQ(manager->activityType(), CLActivityType::kOther);
  EXPECT_TRUE(manager->pausesLocationUpdatesAutomatically());

  source->setReadyToStart(false);
  EXPECT_TRUE(source->isReadyToStart());
}

TEST_F(CoreLocationSourceTest, WhileATrackPlaysOnlyItsFixesCount) {
  struct Track : TKVDLocationManager {
    TKVDLocationSourceType tkvd_sourceType() const override { return TKVDLocationSourceType::kTrack; }
  };
  const Track track;
  source->didStartPseudotrackPlayback(track);
  reportFix(0);
  hardware.reportError({kCLErrorDomain, kCLErrorLocationUnknown});
  dispatch::RunUntilIdle();
  EXPECT_TRUE(receiver->locations.empty());
  EXPECT_EQ(receiver->unknown, 0);

  source->managerDidUpdateLocations(track,
                                    {{.coordinate = {50, 8}, .horizontalAccuracy = 5, .timestamp = dispatch::Now()}});
  ASSERT_EQ(receiver->locations.size(), 1);
  EXPECT_TRUE(receiver->locations[0]->synthetic);
  source->didStopPseudotrackPlayback(track);
  reportFix(0);
  EXPECT_EQ(receiver->locations.size(), 2);
}

TEST_F(CoreLocationSourceTest, LosingAuthorisationForgetsTheFix) {
  reportFix(0);
  hardware.setAuthorizationStatus(CLAuthorizationStatus::kDenied);
  dispatch::RunUntilIdle();
  EXPECT_FALSE(source->isAvailable());
  EXPECT_FALSE(source->lastLocation());
}

TEST_F(CoreLocationSourceTest, TheCompassFollowsOnlyOrientationsOfTheInterface) {
  device->setOrientation(CLDeviceOrientation::kLandscapeLeft);
  device->setOrientation(CLDeviceOrientation::kFaceUp);
  EXPECT_EQ(manager->headingOrientation(), CLDeviceOrientation::kLandscapeLeft);
}

TEST_F(CoreLocationSourceTest, StartsFromTheDevicesLastFixUnlessOneCameMeanwhile) {
  reportFix(0);
  const auto fresh =
      TKVDCoreLocationLocationSource::create(TKVx_InjectTKVTimingClock(), CLLocationManager::create(), device);
  dispatch::RunUntilIdle();
  ASSERT_TRUE(fresh->lastLocation());
  EXPECT_EQ(fresh->lastLocation()->coordinate.latitude, 48);

  const auto overtaken =
      TKVDCoreLocationLocationSource::create(TKVx_InjectTKVTimingClock(), CLLocationManager::create(), device);
  overtaken->updateWithExternalLocation({.coordinate = {50, 8}, .horizontalAccuracy = 5, .timestamp = dispatch::Now()});
  dispatch::RunUntilIdle();
  EXPECT_EQ(overtaken->lastLocation()->coordinate.latitude, 50);
}

}  // namespace
