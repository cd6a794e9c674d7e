#pragma once

#include "map_framework/map_view/map_view.h"
#include "map_framework/services/services.h"
#include "navigation/api/services.h"
#include "navigation/api/state/state_dispatcher.h"
#include "navigation/location/chain/location_descriptor_manager.h"
#include "navigation/location/pipeline/location_pipeline.h"
#include "navigation/location/road_graph/snaptile_graph_provider.h"
#include "navigation/location/source/core_location_source.h"
#include "platform/dispatch/run_loop.h"
#include "support/trips/trip_builder.h"
#include "support/views/test_window.h"

/// A map view, and the state and locations of a session, which the test sets by hand.
class SessionOnMap : public ViewTest {
 protected:
  void plan(TKVx_RouteState::Routes routes) {
    state->setJourneyPlan(
        TKVNavigationJourneyPlan::create({.routeState = TKVx_RouteState::stateWithRoutes(std::move(routes))}));
  }

  void startGuidance() {
    const TKVx_RouteState::Ptr routes = state->journeyPlan()->routeState;
    state->setNavGuidanceState(
        TKVNavMutableGuidanceState{.routeState = routes,
                                   .currentStep = trip->allSteps()[1],
                                   .segmentIndicesForAllRoutes = std::vector<int32_t>(routes->count())}
            .copy());
  }

  void reportFix(TKVCoordinate place, double bearing, double heading = -1) {
    dispatch::RunFor(1);
    TKVDLocation fix;
    fix.setPosition(place.latitude, place.longitude);
    fix.hAccuracy = 3;
    fix.bearing = bearing;
    fix.heading = heading;
    fix.speed = 10;
    fix.timestamp = services->clock()->currentTimeMillis();
    pipeline->updateLocation(fix.copy());
    dispatch::RunUntilIdle();
  }

  std::shared_ptr<TKVNavigationServices> services = TKVNavigationServices::sharedNavigationServicesSync();
  std::shared_ptr<TKVMapView> mapView = screen.show(MakeView<TKVMapView>(), {0, 0, 390, 844});
  std::shared_ptr<TKVNavigationGuidanceStateDispatcher> state =
      std::make_shared<TKVNavigationGuidanceStateDispatcher>();
  /// It does not snap, so it needs no roads.
  std::shared_ptr<TKVx_LocationPipeline> pipeline = TKVx_LocationPipeline::create(
      services->clock(),
      TKVNXSnaptileGraphProviderMake(services->clock(), *services->clientParameters(), services->connection()),
      services->clientParameters(), services->locationDescriptorManager(),
      TKVDCoreLocationLocationSource::create(services->clock(), CLLocationManager::create(), UIDevice::currentDevice()),
      nullptr, XEJTravelMode::kWalking);
  TKVDTrip::Ptr trip = TownTrip().build();
};
