#include "navigation/map/integration/road_snapped_location_forwarder.h"

#include <gmock/gmock.h>

#include "session_on_map.h"

namespace {

using LocationForwarder = SessionOnMap;

TEST_F(LocationForwarder, MovesTheDotAndRemembersTheLastKnownCourse) {
  const auto provider = std::make_shared<TKVRoadSnappedLocationProvider>(pipeline, state, services->ue3Logger());
  provider->setApplicationActive(true);
  provider->startUpdatingLocation();
  const auto forwarder = TKVNXRoadSnappedLocationForwarder::create(provider);
  mapView->setExternalMyLocationProvider(forwarder);
  reportFix(TripBuilder::kOrigin, 30);
  dispatch::RunFor(2);
  EXPECT_TRUE(TKVCoordinatesAreClose(mapView->map()->gestureHandlerView()->animatingUserPosition(),
                                     TripBuilder::kOrigin, 1e-6));

  forwarder->locationProviderDidUpdateLocation(*provider, {.coordinate = {1, 1}, .course = -1});
  forwarder->setEnabled(false);
  forwarder->locationProviderDidUpdateLocation(*provider, {.coordinate = {2, 2}, .course = 50});
  EXPECT_EQ(forwarder->lastLocation()->coordinate.latitude, 1);
  EXPECT_EQ(forwarder->lastDeviceHeading(), 30);
}

TEST_F(LocationForwarder, PassesAnUnknownCourseOnButKeepsTheLastKnownOne) {
  struct Map : TKVMyLocationProviderDelegate {
    void locationProviderDidUpdateLocation(TKVMyLocationProvider&, const CLLocation&, double heading) override {
      headings.push_back(heading);
    }
    std::vector<double> headings;
  };
  const auto provider = std::make_shared<TKVRoadSnappedLocationProvider>(pipeline, state, services->ue3Logger());
  const auto forwarder = TKVNXRoadSnappedLocationForwarder::create(provider);
  const auto map = std::make_shared<Map>();
  forwarder->setDelegate(map);
  EXPECT_EQ(forwarder->lastDeviceHeading(), 0);
  EXPECT_FALSE(forwarder->lastLocation());
  for (const auto& [course, kept] : {std::pair(-1.0, 0.0), {120.0, 120.0}, {-1.0, 120.0}, {0.0, 0.0}}) {
    forwarder->locationProviderDidUpdateLocation(*provider, {.coordinate = {1, 1}, .course = course});
    EXPECT_EQ(forwarder->lastDeviceHeading(), kept) << course;
  }
  EXPECT_THAT(map->headings, testing::ElementsAre(-1, 120, -1, 0));
}

}  // namespace
