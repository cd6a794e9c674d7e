#include "support/guidance/guided_drive.h"

#include <cmath>

#include "map_framework/services/client_parameters.h"
#include "map_framework/services/timing_clock.h"

TKVx_RerouteRequestToken::Ptr ScriptedDirections::requestRerouteWithLocation(TKVDLocation::Ptr,
                                                                             const TKVDJourneyParameters& journey,
                                                                             const std::optional<std::string>& named,
                                                                             RerouteHandler handler) {
  const auto token = std::make_shared<const TKVx_RerouteRequestToken>();
  rerouteJourneys.push_back(journey);
  rerouteTokens.push_back(named);
  reroutes.push_back(
      [=, this](TKVDResponse::Ptr response, Error error) { handler(response, status, token, std::move(error)); });
  return token;
}

TKVx_DirectionsUpdateToken::Ptr ScriptedDirections::requestDirectionsUpdate(const TKVDJourneyParameters& journey,
                                                                            const TKVDTripUpdateParameters& update,
                                                                            DirectionsUpdateHandler handler) {
  const auto token = std::make_shared<const TKVx_DirectionsUpdateToken>();
  updateJourneys.push_back(journey);
  updates.push_back(update);
  answerUpdate = [=](TKVx_RouteState::Ptr routes, TKVDResponse::Ptr response) { handler(routes, response, token, {}); };
  failUpdate = [=](foundation::Error error) { handler(nullptr, nullptr, token, std::move(error)); };
  return token;
}

GuidedDrive::GuidedDrive()
    : manager(TKVNavGuidanceManager::create(
          {pipeline, service, TKVx_InjectTKVTimingClock(), voice, descriptors, TKVx_InjectTKVClientParameters()})) {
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

TKVDLocation GuidedDrive::fixAt(const TKVDTrip::Ptr& trip, double meters, const Fix& how) {
  constexpr double kMetersPerDegree = 111'195;
  const TKVCoordinate onRoute = CoordinateAlongTrip(*trip, meters);
  const double right = (BearingAlongTrip(*trip, meters) + 90) * M_PI / 180;
  TKVDLocation fix;
  fix.setPosition(onRoute.latitude + how.sidewaysMeters * std::cos(right) / kMetersPerDegree,
                  onRoute.longitude + how.sidewaysMeters * std::sin(right) /
                                          (kMetersPerDegree * std::cos(onRoute.latitude * M_PI / 180)));
  fix.hAccuracy = how.hAccuracy;
  fix.speed = how.speed;
  fix.timestamp = dispatch::WallMillis();
  fix.monotonicTimestamp = dispatch::MonotonicMillis();
  fix.accuracyConfidence = how.confidence;
  fix.roadSnappingStatus = how.snapping;
  if (how.onRouteConfidence) fix.onRouteConfidences[trip->tripId] = *how.onRouteConfidence;
  return fix;
}

void GuidedDrive::start(const TKVx_RouteState::Routes& routes, TKVDSearchOptions options) {
  driveTo(routes.front(), 0);
  manager->setInitialRouteState(TKVx_RouteState::stateWithRoutes(routes), TKVDSearch::create({.options = options}),
                                nullptr);
  manager->startGuidance({.playGuidanceAlerts = true});
}
