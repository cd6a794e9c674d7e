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

}  // namespace
