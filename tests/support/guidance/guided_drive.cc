#include "support/guidance/guided_drive.h"

#include "map_framework/services/client_parameters.h"
#include "map_framework/services/timing_clock.h"

TKVx_RerouteRequestToken::Ptr ScriptedDirections::requestRerouteWithLocation(TKVDLocation::Ptr,
                                                                             const TKVDJourneyParameters&,
                                                                             const std::optional<std::string>&,
                                                                             RerouteHandler handler) {
  const auto token = std::make_shared<const TKVx_RerouteRequestToken>();
  reroutes.push_back([=](TKVDResponse::Ptr response, Error error) { handler(response, {}, token, error); });
  return token;
}

TKVx_DirectionsUpdateToken::Ptr ScriptedDirections::requestDirectionsUpdate(const TKVDJourneyParameters&,
                                                                            const TKVDTripUpdateParameters& update,
                                                                            DirectionsUpdateHandler handler) {
  const auto token = std::make_shared<const TKVx_DirectionsUpdateToken>();
  updates.push_back(update);
  answerUpdate = [=](TKVx_RouteState::Ptr routes, TKVDResponse::Ptr response) { handler(routes, response, token, {}); };
  return token;
}

GuidedDrive::GuidedDrive()
    : manager(TKVNavGuidanceManager::create(
          {pipeline, service, TKVx_InjectTKVTimingClock(), voice, nullptr, TKVx_InjectTKVClientParameters()})) {
  manager->addNavigationEventListener(recorder);
  manager->setPromptDelegate(recorder);
}

TKVDTrip::Ptr GuidedDrive::fresh(TripBuilder trip) {
  const auto stamp = [](TKVDTripValues& values) {
    values.lastUpdateTimeMs = dispatch::WallMillis();
    values.tripUpdateToken = "token";
  };
  return trip.edit(stamp).build();
}

TKVDLocation GuidedDrive::fixAt(const TKVDTrip::Ptr& trip, double meters) {
  TKVDLocation fix;
  fix.setPoint(trip->polyline->interpolatedPointAtMetersAlongPolyline(meters));
  fix.hAccuracy = 5;
  fix.speed = 10;
  fix.timestamp = dispatch::WallMillis();
  fix.monotonicTimestamp = dispatch::MonotonicMillis();
  fix.accuracyConfidence = TKVDAccuracyConfidence::kHigh;
  fix.roadSnappingStatus = TKVDRoadSnappingStatus::kOnRoad;
  return fix;
}

void GuidedDrive::start(const TKVx_RouteState::Routes& routes, TKVDSearchOptions options) {
  driveTo(routes.front(), 0);
  manager->setInitialRouteState(TKVx_RouteState::stateWithRoutes(routes), TKVDSearch::create({.options = options}),
                                nullptr);
  manager->startGuidance({.playGuidanceAlerts = true});
}
