#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/directions/model/route_state/route_state.h"
#include "navigation/directions/service/errors.h"
#include "navigation/directions/service/response.h"
#include "platform/foundation/error.h"

class TKVx_DirectionsSearchEntry;
class TKVx_PRWDRequestReportingParams;

/// Posted on the default centre when a search has succeeded. The sender is the `TKVDirectionsService`.
inline constexpr char TKVx_kDirectionsServiceDidSearch[] = "kDirectionsServiceDidSearch";
/// A `TKVx_DirectionsRequest::Ptr`.
inline constexpr char kDirectionsServiceDidSearchRequestKey[] = "kDirectionsServiceDidSearchRequestKey";
/// A `TKVDResponse::Ptr`.
inline constexpr char kDirectionsServiceDidSearchResponseKey[] = "kDirectionsServiceDidSearchResponseKey";

/// One caller's interest in a search, by which to abandon it.
struct TKVx_DirectionsSearchToken {
  using Ptr = std::shared_ptr<const TKVx_DirectionsSearchToken>;

  std::weak_ptr<TKVx_DirectionsSearchEntry> directionsEntry = {};
  uint64_t handlerID = 0;
};

/// Its address tells one reroute from another.
struct TKVx_RerouteRequestToken {
  using Ptr = std::shared_ptr<const TKVx_RerouteRequestToken>;
};

/// Its address tells one trip update from another.
struct TKVx_DirectionsUpdateToken {
  using Ptr = std::shared_ptr<const TKVx_DirectionsUpdateToken>;
};

/// What becomes of the route being driven when the server has rebuilt it.
enum class TKVDReconstructedTripUpdateActionType : uint64_t {
  kReplaceRoute = 0,
  /// It keeps its line and steps and takes the new traffic, if the server's line is the same.
  kMergeTraffic = 1,
};

/// What every request made during guidance says about the journey.
struct TKVDJourneyParameters {
  TKVx_RouteState::Ptr routeState = {};
  /// Those still to be visited.
  std::vector<TKVDWaypoint::Ptr> waypoints = {};
  TKVDWaypointOptions waypointOptions = {};
  TKVDSearchOptions options = {};
  MessagePtr<TKVx_PRWDRequestReportingParams> reportingParams = {};
  std::optional<std::string> trafficReportHistoryToken = {};
  MessagePtr<TKVx_QELVCamera> originalCamera = {};
  int32_t veType = TKVx_kDRUXTypeForLoggingNone;

  TKVDTrip::Ptr selectedRoute() const { return routeState ? routeState->selectedRoute() : nullptr; }
};

/// What a trip update says besides.
struct TKVDTripUpdateParameters {
  std::optional<std::string> tripUpdateToken = {};
  bool addMyLocationWaypoint = true;
  TKVDReconstructedTripUpdateActionType reconstructedTripUpdateActionType =
      TKVDReconstructedTripUpdateActionType::kReplaceRoute;
  /// Negative before the start of the token's route.
  double distanceFromStartOfServerRouteMeters = -1;
  TKVDLocation::Ptr currentLocationAsProjectedOnRoute = {};
};

/// How the rest of the library asks for routes. Main thread only. Handlers may be empty, and run on a later turn of the
/// main queue unless noted. An error may come with a response, such as one that lists an ambiguous waypoint's
/// candidates.
class TKVDirectionsService {
 public:
  using Error = std::optional<foundation::Error>;
  /// The request is the one that the server refined, if it did. The token is that of the caller whose request was sent.
  using DirectionsHandler =
      std::function<void(const TKVDResponse::Ptr&, const TKVx_DirectionsRequest::Ptr&, const TKVHybridResponseStatus&,
                         const TKVx_DirectionsSearchToken::Ptr&, const Error&)>;
  using RerouteHandler = std::function<void(const TKVDResponse::Ptr&, const TKVHybridResponseStatus&,
                                            const TKVx_RerouteRequestToken::Ptr&, const Error&)>;
  using DirectionsUpdateHandler = std::function<void(const TKVx_RouteState::Ptr&, const TKVDResponse::Ptr&,
                                                     const TKVx_DirectionsUpdateToken::Ptr&, const Error&)>;

  virtual ~TKVDirectionsService() = default;

  /// Answers from the cache, joins an equal search in flight, or asks. There is no token when nothing need be waited
  /// for. Unless `onlineOnly`, an offline answer may come first and the handler be called twice.
  virtual TKVx_DirectionsSearchToken::Ptr requestDirections(TKVx_DirectionsRequest::Ptr request, bool onlineOnly,
                                                            XEJDistanceUnit distanceUnit,
                                                            DirectionsHandler handler) = 0;
  /// Treats a response obtained elsewhere as the answer to `request`.
  virtual void handleDirectionsResponse(MessagePtr<TKVx_PRWDFerrowDirectionsResponseProto> message, bool cacheable,
                                        TKVx_DirectionsRequest::Ptr request, TKVDLocation::Ptr location,
                                        TKVx_DirectionsSearchToken::Ptr token, DirectionsHandler handler) = 0;
  /// The token's handler will not be called. The request goes on, for other callers and the cache.
  virtual void abandonDirectionsSearch(const TKVx_DirectionsSearchToken::Ptr& token) = 0;

  virtual TKVx_RerouteRequestToken::Ptr requestRerouteWithLocation(TKVDLocation::Ptr location,
                                                                   const TKVDJourneyParameters& journey,
                                                                   const std::optional<std::string>& rerouteToken,
                                                                   RerouteHandler handler) = 0;
  /// Without a trip-update token it calls the handler at once, with an error, and returns null.
  virtual TKVx_DirectionsUpdateToken::Ptr requestDirectionsUpdate(const TKVDJourneyParameters& journey,
                                                                  const TKVDTripUpdateParameters& update,
                                                                  DirectionsUpdateHandler handler) = 0;

  virtual void clearCachedResponseForSearch(const TKVDSearch& search) = 0;
  virtual void clearCache() = 0;
  /// Whether a response obtained at that wall time is recent, and the device has hardly moved since.
  virtual bool cachedDirectionsResponseIsValidForDisplay(const TKVDResponse& response, int64_t timestampMs) const = 0;
};
