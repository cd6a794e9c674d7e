// The requests of the directions service during guidance: reroutes and trip updates.

#include <utility>

#include "map_framework/services/error_reporter.h"
#include "navigation/directions/model/location_descriptors.h"
#include "navigation/directions/service/building/request_messages.h"
#include "navigation/directions/service/caching_directions_service.h"
#include "util/saturating_cast.h"

namespace {

using UpdateParams = TKVx_PRWDUpdateRouteParamsProto;
using Action = TKVx_QELVDTripUpdateAction;

foundation::Error MakeError(DirectionsServiceError code) {
  return TKVMakeClassError(kDirectionsServiceClassName, static_cast<int64_t>(code));
}

XEJTravelMode TravelModeOf(const TKVDTrip::Ptr& route) { return route ? route->travelMode : XEJTravelMode::kDriving; }

/// What is needed to fit the answer to a trip update onto the journey.
struct TripUpdate {
  TKVx_RouteState::Ptr routeState;
  bool mergeTraffic;
  /// As it was sent.
  int32_t distanceFromStartMeters;
};

TKVDTrip::Ptr MergeTraffic(const TripUpdate& update, const TKVDTrip& rebuilt, const TKVDResponse& response) {
  const TKVDTrip::Ptr current = update.routeState->selectedRoute();
  const auto offset = util::SaturatingCast<int32_t>(static_cast<double>(update.distanceFromStartMeters) +
                                                    current->tripUpdateTokenStartingOffset);
  return current->tripWithTrafficFromTrip(rebuilt, update.routeState->selectedPathIndexOfRoute(current), offset,
                                          response.ei, rebuilt.tripIdForLogging);
}

/// Selects the route that continues the one being driven. Null when the response has none.
TKVx_RouteState::Ptr FitToJourney(const TripUpdate& update, const TKVDResponse::Ptr& response) {
  const TKVDTrip::Ptr current = update.routeState ? update.routeState->selectedRoute() : nullptr;
  if (!current || !response || !response->tripUpdateAction) return nullptr;
  const Action& action = *response->tripUpdateAction;
  if (action.type() != Action::UPDATE_CURRENT_TRIP && action.type() != Action::OFFER_BETTER_TRIP) return nullptr;

  std::vector<TKVDTrip::Ptr> routes = response->routes;
  std::optional<int64_t> selected;
  for (int64_t i = 0; i < std::ssize(routes); ++i) {
    if (!routes[i]->isReconstructedFromTripUpdateToken ||
        routes[i]->recommendedDistanceUnits != current->recommendedDistanceUnits)
      continue;
    selected = i;
    if (update.mergeTraffic && action.polyline_fingerprint_matches())
      routes[i] = MergeTraffic(update, *routes[i], *response);
  }
  if (!selected) return nullptr;
  if (!update.mergeTraffic) return TKVx_RouteState::stateWithRoutes(routes, *selected);
  return TKVx_RouteState::stateWithRoutes(routes, *selected, update.routeState->selectedPathIndicesForRoutes(routes));
}

}  // namespace

TKVx_PRWDFerrowDirectionsRequestProto TKVx_DirectionsService::guidanceRequest(UpdateParams::UpdateType type,
                                                                              TKVx_PRWDOptions options,
                                                                              const TKVDJourneyParameters& journey,
                                                                              bool addMyLocationWaypoint) {
  options.set_include_railroads_in_on_route_traffic_problems_notice(true);
  const auto unit = static_cast<XEJDistanceUnit>(uses_.userDefaults->distanceUnitPreference());
  RequestProto request = TKVx_DirectionsProtoUtil::requestProtoForTripUpdateWithParameters(
      type, std::move(options), journey, addMyLocationWaypoint, unit, *uses_.clientParameters);
  appendAdditionalInformationToRequestForNav(request);
  if (const TKVDLocation::Ptr location = uses_.userLocation())
    *request.mutable_user_location_descriptor() = DirectionsStartLocationDescriptorForLocation(*location);
  logFerrowRequest(request);
  return request;
}

TKVx_RerouteRequestToken::Ptr TKVx_DirectionsService::requestRerouteWithLocation(
    TKVDLocation::Ptr location, const TKVDJourneyParameters& journey, const std::optional<std::string>& rerouteToken,
    RerouteHandler handler) {
  const RequestProto request =
      guidanceRequest(UpdateParams::REROUTE,
                      journey.options.optionsProtoForRerouteWithTravelMode(
                          TravelModeOf(journey.selectedRoute()), rerouteToken, journey.trafficReportHistoryToken),
                      journey, /*addMyLocationWaypoint=*/true);
  const TKVx_PRWDOptions& options = request.request().options();
  const bool onlineOnly = options.travel_mode_options().preferred_travel_mode() != TKVx_QELVDTravelMode::DRIVE;
  const TKVx_RerouteRequestToken::Ptr token = std::make_shared<TKVx_RerouteRequestToken>();

  Builder::Input input = {.originalWaypoints = journey.waypoints,
                          .options = TKVDSearchOptions::withOptionsProto(options),
                          .userLocation = std::move(location)};
  // An offline answer gets this far only when it is a success.
  auto receive = [self = shared_from_this(), input = std::move(input), token, handler = std::move(handler)](
                     const MessagePtr<ResponseProto>& message, const TKVHybridResponseStatus& status,
                     const Error& error) mutable {
    if (error) {
      if (handler) handler(nullptr, status, token, error);
      return;
    }
    input.message = message;
    input.responseStatus = status;
    self->buildRerouteResponse(input, token, handler);
  };
  uses_.hybridDirectionsService->hybridDirectionsWithRequest(
      request, onlineOnly ? TKVHybridFetchMode::kOnlineOnly : TKVHybridFetchMode::kOnlineOrOffline,
      dispatch::MainQueue(), std::move(receive));
  return token;
}

void TKVx_DirectionsService::buildRerouteResponse(Builder::Input input, const TKVx_RerouteRequestToken::Ptr& token,
                                                  const RerouteHandler& handler) {
  if (input.message) logFerrowResponse(*input.message);
  if (!handler) return;
  // The status is the built response's; one that failed to build has none, whatever the transport said.
  resolveDirectionsFromResponseProto(std::move(input), [token, handler](const Builder& builder) {
    const TKVDResponse::Ptr& response = builder.response();
    const TKVHybridResponseStatus status = response ? response->responseStatus : TKVHybridResponseStatus{};
    handler(builder.error() ? nullptr : response, status, token, builder.error());
  });
}

TKVx_DirectionsUpdateToken::Ptr TKVx_DirectionsService::requestDirectionsUpdate(const TKVDJourneyParameters& journey,
                                                                                const TKVDTripUpdateParameters& update,
                                                                                DirectionsUpdateHandler handler) {
  if (!handler) handler = [](const auto&...) {};
  if (!update.tripUpdateToken) {
    handler(journey.routeState, nullptr, nullptr, MakeError(DirectionsServiceError::kNoTripUpdateToken));
    return nullptr;
  }
  const TKVDTrip::Ptr route = journey.selectedRoute();
  const RequestProto request =
      guidanceRequest(route && route->isOffline ? UpdateParams::OFFLINE_TRIP_UPDATE : UpdateParams::TRIP_UPDATE,
                      journey.options.optionsProtoForTripUpdateWithTravelMode(
                          TravelModeOf(route), update.tripUpdateToken, update.distanceFromStartOfServerRouteMeters,
                          journey.trafficReportHistoryToken),
                      journey, update.addMyLocationWaypoint);
  const TKVx_DirectionsUpdateToken::Ptr token = std::make_shared<TKVx_DirectionsUpdateToken>();

  const TripUpdate pending = {
      journey.routeState,
      update.reconstructedTripUpdateActionType == TKVDReconstructedTripUpdateActionType::kMergeTraffic,
      request.request().options().trip_update_input().distance_from_start_meters()};
  const auto complete = [pending, token, handler](const Builder& builder) {
    const TKVx_RouteState::Ptr state = FitToJourney(pending, builder.response());
    if (!state) return handler(nullptr, nullptr, token, MakeError(DirectionsServiceError::kTripNotReconstructed));
    handler(state, builder.response(), token, std::nullopt);
  };
  Builder::Input input = {.originalWaypoints = journey.waypoints,
                          .options = route ? route->options : TKVDSearchOptions(),
                          .userLocation = update.currentLocationAsProjectedOnRoute};
  TKVRPC call = uses_.kelvoryDirectionsService->RPCToGetDirectionsWithRequest(
      request, [=, self = shared_from_this()](MessagePtr<ResponseProto> message, const Error& error) mutable {
        if (error) return handler(pending.routeState, nullptr, token, error);
        if (message) self->logFerrowResponse(*message);
        input.message = std::move(message);
        self->resolveDirectionsFromResponseProto(std::move(input), complete);
      });
  if (const auto& location = update.currentLocationAsProjectedOnRoute)
    call.addLocationDescriptorOverride(RouteSnappedLocationDescriptorForLocation(*location));
  call.start();
  return token;
}
