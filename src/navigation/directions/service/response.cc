#include "navigation/directions/service/response.h"

#include <algorithm>

#include "kits/style/icons/icon_dictionary.h"
#include "map_framework/messages/directions.pb.h"
#include "navigation/directions/model/archiving.h"

namespace {

const TKVx_PRWDResponseReportingParams& ReportingOf(const TKVDResponse& response) {
  return response.responseReportingParams ? *response.responseReportingParams
                                          : TKVx_PRWDResponseReportingParams::default_instance();
}

}  // namespace

void TKVDRelevantOptions::fields(foundation::Archive& archive) {
  archive("preferAccessibleTransitRelevant", preferAccessibleTransitRelevant);
  archive("preferCheaperTransitRelevant", preferCheaperTransitRelevant);
  archive("relevantVehicleTypes", relevantVehicleTypes);
  archive("relevantFareTypes", relevantFareTypes);
  archive("relevantFirstLastMileOptions", relevantFirstLastMileOptions);
}

TKVDResponse::Ptr TKVDResponse::copyWithRequest(TKVx_DirectionsRequest::Ptr newRequest) const {
  TKVDResponse copy = *this;
  copy.request = std::move(newRequest);
  return create(std::move(copy));
}

TKVDResponse::Ptr TKVDResponse::responseWithUpdatedRoutes(std::vector<TKVDTrip::Ptr> newRoutes,
                                                          std::vector<TKVDTripGroup> newTripGroups) const {
  TKVDResponse copy = *this;
  copy.routes = std::move(newRoutes);
  copy.tripGroups = std::move(newTripGroups);
  return create(std::move(copy));
}

TKVDResponse::Ptr TKVDResponse::responseWithUpdatedTimestamp(int64_t timestampMs, int64_t currentTimestampMs,
                                                             double trafficExpirationSeconds) const {
  std::vector<TKVDTrip::Ptr> newRoutes;
  for (const TKVDTrip::Ptr& route : routes) {
    const TKVDTrip::Ptr updated = route->tripWithUpdatedTime(timestampMs);
    const bool stale = updated->isStaleForTrafficAtTime(currentTimestampMs, trafficExpirationSeconds);
    newRoutes.push_back(stale ? updated->tripByClearingTrafficData() : updated);
  }
  std::vector<TKVDTripGroup> newGroups;
  for (const TKVDTripGroup& group : tripGroups)
    newGroups.push_back(updatedTripGroupFromTripGroup(group, routes, newRoutes));
  return responseWithUpdatedRoutes(std::move(newRoutes), std::move(newGroups));
}

TKVDTripGroup TKVDResponse::updatedTripGroupFromTripGroup(const TKVDTripGroup& group,
                                                          const std::vector<TKVDTrip::Ptr>& originalRoutes,
                                                          const std::vector<TKVDTrip::Ptr>& updatedRoutes) {
  TKVDTripGroup updated = group;
  for (TKVDTrip::Ptr& route : updated.routes) {
    const size_t index = std::ranges::find(originalRoutes, route) - originalRoutes.begin();
    if (index < std::min(originalRoutes.size(), updatedRoutes.size())) route = updatedRoutes[index];
  }
  return updated;
}

XEJTravelMode TKVDResponse::travelMode() const {
  using enum XEJTravelMode;
  if (routes.empty()) return kInvalid;
  const bool hasTransit = std::ranges::any_of(routes, [](const auto& route) { return route->travelMode == kTransit; });
  return routes.front()->travelMode == kWalking && hasTransit ? kTransit : routes.front()->travelMode;
}

int32_t TKVDResponse::sequenceNumber() const {
  return ReportingOf(*this).has_sequence_number() ? ReportingOf(*this).sequence_number() : -1;
}

std::optional<std::string> TKVDResponse::requestID() const {
  return FieldIfPresent(ReportingOf(*this).has_request_id(), ReportingOf(*this).request_id());
}

std::optional<std::string> TKVDResponse::extendedSessionID() const {
  return FieldIfPresent(ReportingOf(*this).has_extended_session_id(), ReportingOf(*this).extended_session_id());
}

bool TKVDResponse::hasSessionNonce() const { return ReportingOf(*this).has_session_nonce(); }

uint64_t TKVDResponse::sessionNonce() const { return ReportingOf(*this).session_nonce(); }

std::map<std::string, TKVDWaypointAlert> TKVDResponse::waypointAlertsByFeatureId() const {
  std::map<std::string, TKVDWaypointAlert> alerts;
  for (const TKVDWaypointAlert& alert : waypointAlerts) {
    if (!alert.waypointFeatureIdString.empty()) alerts[alert.waypointFeatureIdString] = alert;
  }
  return alerts;
}

std::optional<TKVDWaypointAlert> TKVDResponse::waypointAlertForWaypoint(const TKVDWaypoint& waypoint) const {
  const auto alerts = waypointAlertsByFeatureId();
  const auto found = alerts.find(waypoint.featureIDString());
  if (found == alerts.end()) return std::nullopt;
  return found->second;
}

bool TKVDResponse::hasAmbiguousWaypointAtIndex(size_t index) const {
  return index < waypoints.size() && index < alternativeWaypoints.size() && !alternativeWaypoints[index].empty();
}

bool TKVDResponse::isWaypointAtIndexCategorical(size_t index) const {
  return index < isWaypointCategoricalQueryList.size() && isWaypointCategoricalQueryList[index] != 0;
}

void TKVDResponse::fields(foundation::Archive& archive) {
  archive("_iconDictionary", iconDictionary);
  archive("request", request);
  archive("serverRefinedRequest", serverRefinedRequest);
  ArchiveObjects(archive, "routes", routes);
  archive("activeTripIndex", activeTripIndex);
  archive("tripGroups", tripGroups);
  archive("summaryTabs", summaryTabs);
  ArchiveObjects(archive, "notices", notices);
  archive("relevantOptions", relevantOptions);
  ArchiveObjects(archive, "waypoints", waypoints);
  archive("alternativeWaypoints", alternativeWaypoints);
  archive("relatedWaypoints", relatedWaypoints);
  archive("isWaypointCategoricalQueryList", isWaypointCategoricalQueryList);
  archive("waypointAlerts", waypointAlerts);
  archive("tripUpdateAction", tripUpdateAction);
  archive("partialTransitCoverage", partialTransitCoverage);
  archive("extendedTransitSchedules", extendedTransitSchedules);
  archive("offlineIgnoredRouteOptions", offlineIgnoredRouteOptions);
  archive("navigationIntent", navigationIntent);
  archive("responseStatus", responseStatus);
  archive("ei", ei);
  archive("enabledChevronPromoEventID", enabledChevronPromoEventID);
  archive("debugURLString", debugURLString);
  archive("responseReportingParams", responseReportingParams);
  archive("directionsResponseProto", directionsResponseProto);
}

TKVDResponse::Ptr DirectionsResponseWithHybridFetchMode(const TKVDResponse::Ptr& response, TKVHybridFetchMode mode) {
  if (!response || response->hybridFetchMode() == mode) return response;
  TKVDResponse copy = *response;
  copy.responseStatus = {.fetchMode = mode, .isOfflineResponse = response->isOffline()};
  return TKVDResponse::create(std::move(copy));
}
