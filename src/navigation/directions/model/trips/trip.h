#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/style/travel/license_plate.h"
#include "kits/style/travel/route_feasibility.h"
#include "map_framework/geometry/polyline2d.h"
#include "navigation/directions/model/notices/incident.h"
#include "navigation/directions/model/search/search_options.h"
#include "navigation/directions/model/trips/landmark.h"
#include "navigation/directions/model/trips/parking_details.h"
#include "navigation/directions/model/trips/path.h"
#include "navigation/directions/model/waypoints/waypoint.h"

class TKVx_ETAMap;
class TKVx_QELVDElevationProfile;
class TKVx_QELVDTrafficReportPrompt;
class TKVx_QELVDTrip_WaypointRenderOverride;
class TKVx_QELVSHDDRouteDecorations;

/// 1, 2, 3 and so on across the process. Any thread may call it.
int64_t TKVDGenerateTripId();

/// Cuts the longer list so that one waypoint more than paths remains. There must be a waypoint.
void TKVDFixIncorrectPathAndWaypointCounts(std::vector<TKVDPath::Ptr>& paths,
                                           std::vector<TKVDWaypoint::Ptr>& waypoints);

/// What a trip update brings up to date.
struct TKVDTripConditions {
  int32_t durationFreeFlowSeconds = 0;
  /// 0 when unknown.
  int32_t durationTrafficSeconds = 0;
  /// The server's text for the range of likely durations.
  std::optional<std::string> durationConfidenceInterval;
  /// Seconds since 1970.
  int64_t pessimisticArrivalTime = 0;
  int64_t pessimisticTimeToLeave = 0;
  MessagePtr<TKVx_QELVDTrafficData> trafficData;
  TKVDDelayCategory delayCategory = TKVDDelayCategory::kUnrated;
  XEJDistanceUnit recommendedDistanceUnits = XEJDistanceUnit::kAutomatic;

  std::vector<TKVx_DirectionsNotice::Ptr> notices;
  TKVx_DirectionsNotice::Ptr dominantNotice;
  bool useTrafficProblemNotices = false;
  std::vector<TKVx_DirectionsNotice::Ptr> onRouteTrafficProblemNotices;
  /// Traffic lights, stop signs and the like.
  std::vector<TKVx_DirectionsNotice::Ptr> routeFixtureNotices;
  MessagePtr<TKVx_QELVDTrafficReportPrompt> trafficReportPrompt;
  std::shared_ptr<TKVx_IconDictionary> trafficReportIconDictionary;

  std::optional<std::string> preferredTransitPatternToken;
  std::optional<std::string> tripUpdateToken;
  /// The route was found on the device.
  bool isOffline = false;
  bool containsRoadBeacons = false;
  /// The serialised response that the route came in, and the route's place among its trips.
  std::shared_ptr<const std::string> ferrowDirectionsResponseBytes;
  int32_t tripIndex = 0;
};

/// What a trip is made from. Tokens are bytes that only the server understands.
struct TKVDTripValues : TKVDTripConditions {
  XEJTravelMode travelMode = XEJTravelMode::kDriving;
  /// The origin, then the end of each path.
  std::vector<TKVDWaypoint::Ptr> waypoints;
  std::vector<TKVDPath::Ptr> paths;
  TKVPolyline2D::Ptr polyline;
  int32_t distanceMeters = 0;
  /// Such as the main roads.
  std::string summary;
  UIImage routeIcon;
  std::vector<TKVDLandmark> landmarks;
  std::vector<TKVDIncident> incidents;
  std::vector<std::string> countries;
  MessagePtr<TKVx_QELVDElevationProfile> elevationProfile;
  MessagePtr<TKVx_QELVSHDDRouteDecorations> routeDecorations;
  std::vector<MessagePtr<TKVx_QELVDTrip_WaypointRenderOverride>> waypointRenderOverrides;
  TKVDParkingDetails parkingDetails;

  /// What the route was requested with.
  TKVDSearchOptions options;
  XEJLicensePlateRestriction licensePlateRestriction = XEJLicensePlateRestriction::kNone;
  XEJRouteFeasibility feasibility = XEJRouteFeasibility::kUnknown;
  bool isInitialRequest = false;
  foundation::Value::Dictionary extensions;

  /// Metres along the polyline at which the traffic data begins.
  double trafficDataOffset = 0;
  /// When the route or its traffic was last brought up to date.
  int64_t lastUpdateTimeMs = 0;
  /// Metres of this route that lie before the start of the route that `tripUpdateToken` names.
  int32_t tripUpdateTokenStartingOffset = 0;
  bool isReconstructedFromTripUpdateToken = false;
  std::optional<std::string> rerouteToken;
  std::optional<std::string> searchAlongRouteToken;
  std::optional<std::string> tripTilesToken;

  /// From `TKVDGenerateTripId`. Derived trips keep it.
  int64_t tripId = 0;
  /// The server's ids of the route, of its response and of its visual element, for logging.
  std::optional<std::string> tripIdForLogging;
  std::optional<std::string> ei;
  std::optional<std::string> ved;
};

/// One route of a directions response: immutable, and told apart by identity. A change gives a new trip that shares
/// the paths, steps and polyline; for any that has no method here, edit `values()` and call `create`.
class TKVDTrip : public TKVDTripValues {
 public:
  using Ptr = std::shared_ptr<const TKVDTrip>;

  /// Matches the numbers of paths and waypoints, links the steps of each path and estimates the times along the way.
  static Ptr create(TKVDTripValues values);
  TKVDTripValues values() const { return *this; }

  /// This trip under the conditions of `update`, the server's trip for what remains from path `selectedPathIndex` on.
  Ptr tripWithTrafficFromTrip(const TKVDTrip& update, int64_t selectedPathIndex, int32_t routeOffsetFromStartMeters,
                              std::optional<std::string> updateEi,
                              std::optional<std::string> updateTripIdForLogging) const;
  Ptr tripByClearingTrafficData() const;
  Ptr tripWithUpdatedTime(int64_t timeMs) const;
  /// Paths beyond the last of the destinations are dropped.
  Ptr tripWithDestinationWaypoints(const std::vector<TKVDWaypoint::Ptr>& destinations) const;
  Ptr tripWithUpdatedExtensions(foundation::Value::Dictionary newExtensions) const;
  /// For tests: this trip with other arrival estimates.
  Ptr tripWithETAMap(std::shared_ptr<const TKVx_ETAMap> map) const;

  /// From the traffic's speed readings where possible, else from the steps; null when neither will do.
  const std::shared_ptr<const TKVx_ETAMap>& etaMap() const { return etaMap_; }
  const TKVx_DirectionsNotice::Ptr& onRouteTrafficTrendNotice() const { return onRouteTrafficTrendNotice_; }

  const std::vector<TKVDStep::Ptr>& allSteps() const { return allSteps_; }
  const std::vector<TKVDStep::Ptr>& allStepsToNextDestination() const {
    return paths.empty() ? allSteps_ : paths.front()->steps;
  }
  const std::vector<TKVDStepGroup::Ptr>& allStepGroups() const { return allStepGroups_; }

  TKVDWaypoint::Ptr fromWaypoint() const { return waypoints.empty() ? nullptr : waypoints.front(); }
  TKVDWaypoint::Ptr toWaypoint() const { return waypoints.empty() ? nullptr : waypoints.back(); }
  std::vector<TKVDWaypoint::Ptr> destinationWaypoints() const;
  TKVCoordinate fromCoordinate() const { return paths.empty() ? TKVCoordinate() : paths.front()->fromCoordinate(); }
  TKVCoordinate toCoordinate() const { return paths.empty() ? TKVCoordinate() : paths.back()->toCoordinate(); }

  int32_t durationSeconds() const {
    return durationTrafficSeconds != 0 ? durationTrafficSeconds : durationFreeFlowSeconds;
  }
  bool hasTrafficData() const { return delayCategory != TKVDDelayCategory::kUnknown; }
  bool isStaleForTrafficAtTime(int64_t timeMs, double trafficExpirationSeconds) const;
  bool shouldSuppressIndeterminatePolylinesForWaypointIndex(int64_t index) const;
  /// The step's first event at its maneuver, or null.
  TKVDGuidanceEvent::Ptr actEventForStep(const TKVDStep& step) const;
  /// Links each step to the next and back.
  static void chainSteps(const std::vector<TKVDStep::Ptr>& steps);

  std::string description() const;

 private:
  friend class foundation::ArchiveAccess;

  TKVDTrip() = default;
  explicit TKVDTrip(TKVDTripValues values);
  /// Everything derived that an archive does not hold.
  void indexContents();
  std::shared_ptr<const TKVx_ETAMap> makeETAMap() const;
  void fields(foundation::Archive& archive);

  std::shared_ptr<const TKVx_ETAMap> etaMap_;
  TKVx_DirectionsNotice::Ptr onRouteTrafficTrendNotice_;
  std::vector<TKVDStep::Ptr> allSteps_;
  std::vector<TKVDStepGroup::Ptr> allStepGroups_;
};
