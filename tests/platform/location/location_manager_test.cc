#include <gmock/gmock.h>

#include "platform/location/location_device.h"
#include "support/platform/test_platform.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Recorder : CLLocationManagerDelegate {
  void locationManagerDidUpdateLocations(CLLocationManager&, const std::vector<CLLocation>& locations) override {
    events.push_back("fix " + std::to_string(static_cast<int>(locations.back().coordinate.latitude)));
  }
  void locationManagerDidUpdateHeading(CLLocationManager&, const CLHeading&) override { events.push_back("heading"); }
  void locationManagerDidFailWithError(CLLocationManager&, const foundation::Error& error) override {
    events.push_back("error " + std::to_string(error.code));
  }
  void locationManagerDidChangeAuthorizationStatus(CLLocationManager&, CLAuthorizationStatus status) override {
    events.push_back(CLIsAuthorized(status) ? "authorized" : "denied");
  }

  std::vector<std::string> events;
};

class LocationManager : public PlatformTest {
 protected:
  LocationManager() { manager_->setDelegate(recorder_); }

  static CLLocation fix(double latitude, double secondsFromNow = 0) {
    return {.coordinate = {latitude, 0}, .timestamp = dispatch::Now() + absl::Seconds(secondsFromNow)};
  }

  std::vector<std::string> eventsAfter(double seconds) {
    dispatch::RunFor(seconds);
    return std::exchange(recorder_->events, {});
  }

  LocationDevice& device_ = LocationDevice::shared();
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
  std::shared_ptr<CLLocationManager> manager_ = CLLocationManager::create();
};

TEST_F(LocationManager, DeliversAScriptOnlyWhileUpdating) {
  EXPECT_THAT(recorder_->events, IsEmpty());
  device_.play({fix(1, 1), fix(2, 2), fix(3, 3), fix(4, 4)});
  device_.reportHeading({});
  EXPECT_THAT(eventsAfter(1), ElementsAre("authorized"));
  manager_->startUpdatingLocation();
  manager_->startUpdatingHeading();
  device_.reportHeading({});
  EXPECT_THAT(eventsAfter(2), ElementsAre("fix 1", "heading", "fix 2", "fix 3"));
  manager_->stopUpdatingLocation();
  EXPECT_THAT(eventsAfter(2), IsEmpty());
  EXPECT_EQ(manager_->location()->coordinate.latitude, 4);
}

TEST_F(LocationManager, ASingleRequestSkipsAStaleFixAndIsAnsweredOnce) {
  device_.reportLocation(fix(1, -60));
  manager_->requestLocation();
  device_.play({fix(2, 1), fix(3, 2)});
  EXPECT_THAT(eventsAfter(5), ElementsAre("authorized", "fix 2"));
}

TEST_F(LocationManager, WithholdsFixesOnceDenied) {
  eventsAfter(0);
  device_.setAuthorizationStatus(CLAuthorizationStatus::kDenied);
  manager_->startUpdatingLocation();
  device_.reportLocation(fix(1));
  EXPECT_THAT(eventsAfter(1), ElementsAre("denied", "error 1"));
  EXPECT_FALSE(manager_->location());
}

TEST(Location, MeasuresAcrossTheDateLine) {
  EXPECT_NEAR((CLLocation{.coordinate = {60, 179.5}}.distanceFromLocation({.coordinate = {60, -179.5}})), 55'597, 5);
}

}  // namespace
