#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/directions/model/trips/summary_records.h"
#include "navigation/directions/model/trips/trip_group.h"
#include "navigation/directions/model/waypoints/waypoint_alert.h"
#include "navigation/directions/service/hybrid/response_status.h"
#include "navigation/directions/service/request.h"

class TKVx_PRWDFerrowDirectionsResponseProto;
class TKVx_PRWDResponseReportingParams;
class TKVx_QELVDTripUpdateAction;
class TKVx_QELVDTripUpdateAction_BetterRoutePromptDetails;

/// The transit options that would make a difference to a journey.
struct TKVDRelevantOptions {
  bool preferAccessibleTransitRelevant = false;
  bool preferCheaperTransitRelevant = false;
  std::vector<int32_t> relevantVehicleTypes = {};
  std::vector<int32_t> relevantFareTypes = {};
  std::vector<int32_t> relevantFirstLastMileOptions = {};

  void fields(foundation::Archive& archive);
};

/// The parsed answer of the directions service.
struct TKVDResponse {
  using Ptr = std::shared_ptr<const TKVDResponse>;
  using Waypoints = std::vector<TKVDWaypoint::Ptr>;

  /// Null for reroutes and trip updates.
  TKVx_DirectionsRequest::Ptr request = {};
  /// The request with the places that the server found; null when it changed none.
  TKVx_DirectionsRequest::Ptr serverRefinedRequest = {};

  std::vector<TKVDTrip::Ptr> routes = {};
  /// The route that the server chose, or -1.
  int32_t activeTripIndex = -1;
  std::vector<TKVDTripGroup> tripGroups = {};
  std::vector<TKVDDirectionsSummaryTab> summaryTabs = {};
  std::vector<TKVx_DirectionsNotice::Ptr> notices = {};
  std::optional<TKVDRelevantOptions> relevantOptions = {};

  /// As the server found them, the origin first. The next three lists are empty or run parallel to it.
  Waypoints waypoints = {};
  std::vector<Waypoints> alternativeWaypoints = {};
  std::vector<Waypoints> relatedWaypoints = {};
  std::vector<int32_t> isWaypointCategoricalQueryList = {};
  std::vector<TKVDWaypointAlert> waypointAlerts = {};

  MessagePtr<TKVx_QELVDTripUpdateAction> tripUpdateAction = {};
  /// Not archived.
  MessagePtr<TKVx_QELVDTripUpdateAction_BetterRoutePromptDetails> betterRoutePromptDetails = {};

  bool partialTransitCoverage = false;
  bool extendedTransitSchedules = false;
  bool offlineIgnoredRouteOptions = false;
  bool navigationIntent = false;
  TKVHybridResponseStatus responseStatus = {};
  std::shared_ptr<TKVx_IconDictionary> iconDictionary = {};

  std::optional<std::string> ei = {};
  std::optional<int64_t> enabledChevronPromoEventID = {};
  std::optional<std::string> debugURLString = {};
  MessagePtr<TKVx_PRWDResponseReportingParams> responseReportingParams = {};
  MessagePtr<TKVx_PRWDFerrowDirectionsResponseProto> directionsResponseProto = {};

  static Ptr create(TKVDResponse response) { return std::make_shared<TKVDResponse>(std::move(response)); }

  Ptr copyWithRequest(TKVx_DirectionsRequest::Ptr newRequest) const;
  Ptr responseWithUpdatedRoutes(std::vector<TKVDTrip::Ptr> newRoutes, std::vector<TKVDTripGroup> newTripGroups) const;
  /// Dates the routes `timestampMs`, and clears the traffic of those that are stale at `currentTimestampMs`.
  Ptr responseWithUpdatedTimestamp(int64_t timestampMs, int64_t currentTimestampMs,
                                   double trafficExpirationSeconds) const;
  static TKVDTripGroup updatedTripGroupFromTripGroup(const TKVDTripGroup& group,
                                                     const std::vector<TKVDTrip::Ptr>& originalRoutes,
                                                     const std::vector<TKVDTrip::Ptr>& updatedRoutes);

  /// That of the first route, but a walk offered beside transit counts as transit. Invalid without routes.
  XEJTravelMode travelMode() const;
  bool isOffline() const { return responseStatus.isOfflineResponse; }
  TKVHybridFetchMode hybridFetchMode() const { return responseStatus.fetchMode; }

  // From the reporting parameters.
  int32_t sequenceNumber() const;  ///< -1 when there is none.
  std::optional<std::string> requestID() const;
  std::optional<std::string> extendedSessionID() const;
  bool hasSessionNonce() const;
  uint64_t sessionNonce() const;

  /// Of several alerts for one feature, the last counts.
  std::map<std::string, TKVDWaypointAlert> waypointAlertsByFeatureId() const;
  std::optional<TKVDWaypointAlert> waypointAlertForWaypoint(const TKVDWaypoint& waypoint) const;
  bool hasAmbiguousWaypointAtIndex(size_t index) const;
  bool isWaypointAtIndexCategorical(size_t index) const;

  void fields(foundation::Archive& archive);
};

using TKVx_DirectionsResponse = TKVDResponse;

/// `response` itself when it already has that mode.
TKVDResponse::Ptr DirectionsResponseWithHybridFetchMode(const TKVDResponse::Ptr& response, TKVHybridFetchMode mode);
