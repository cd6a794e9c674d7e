#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "navigation/api/values/enums.h"
#include "navigation/api/values/routing_options.h"
#include "navigation/api/values/waypoint.h"
#include "navigation/directions/service/directions_service.h"
#include "navigation/guidance/location_pipeline.h"
#include "platform/dispatch/queue.h"

class TKVNavigationSetDestinationsMetricLogger;
class TKVTimingClock;

/// What routes are wanted, from wherever the device is.
struct TKVNavigationRouteFetcherQuery {
  TKVNavigationWaypoints waypoints = {};
  XEJTravelMode travelMode = XEJTravelMode::kDriving;
  TKVNavigationRouteAvoidances avoidances = {};
  bool includeTrafficLightNotices = false;
  bool includeStopSignNotices = false;
  std::optional<TKVNavigationRoutingOptions> routingOptions = {};
  /// Base64URL text. With it the avoidances, notices and options count for nothing.
  std::optional<std::string> precomputedRouteToken = {};
  std::shared_ptr<TKVNavigationSetDestinationsMetricLogger> metricLogger = {};

  static constexpr bool supportsRouteTokens(XEJTravelMode mode) {
    return mode == XEJTravelMode::kDriving || mode == XEJTravelMode::kTwoWheeler;
  }

  TKVDSearchOptions directionsSearchOptions() const;
  TKVx_DirectionsRequest::Ptr directionsRequest(TKVCoordinate start) const;
};

/// Answers one query at a time: checks it, finds where the device is, and asks the directions service. Main thread
/// only.
class TKVNavigationRouteFetcher {
 public:
  /// The search and the response, which has a route, come only with `kOK`.
  using Callback = std::function<void(TKVRouteStatus, const TKVDSearch::Ptr&, const TKVDResponse::Ptr&)>;

  TKVNavigationRouteFetcher(std::shared_ptr<const TKVTimingClock> clock,
                            std::shared_ptr<TKVDirectionsService> directionsService,
                            std::shared_ptr<GuidanceLocationPipeline> locationPipeline)
      : clock_(std::move(clock)),
        directionsService_(std::move(directionsService)),
        locationPipeline_(std::move(locationPipeline)) {}
  TKVNavigationRouteFetcher(const TKVNavigationRouteFetcher&) = delete;
  TKVNavigationRouteFetcher& operator=(const TKVNavigationRouteFetcher&) = delete;
  ~TKVNavigationRouteFetcher() { cancelRequest(); }

  /// Cancels the pending request. The callback runs once, on a later turn of the main queue, even if the fetcher has
  /// gone. Only a token in an unsupported travel mode is refused at once, and leaves the pending request alone.
  void requestRoute(TKVNavigationRouteFetcherQuery query, Callback callback);
  void cancelRequest();
  bool hasPendingRequest() const { return pending_ != nullptr; }

 private:
  struct Request {
    TKVNavigationRouteFetcherQuery query;
    Callback callback;
    bool sent = false;
    TKVx_DirectionsSearchToken::Ptr token = {};
  };

  /// Whether a route may start from the location: it has a position, and is recent or simulated.
  bool isFresh(const TKVDLocation::Ptr& location) const;
  void waitForLocation();
  void stopWaiting();
  void requestDirections(const TKVDLocation& start);
  void complete(TKVRouteStatus status, TKVDSearch::Ptr search = nullptr, TKVDResponse::Ptr response = nullptr);

  const std::shared_ptr<const TKVTimingClock> clock_;
  const std::shared_ptr<TKVDirectionsService> directionsService_;
  const std::shared_ptr<GuidanceLocationPipeline> locationPipeline_;
  /// Its only owner, so an answer that can still reach it is not out of date.
  std::shared_ptr<Request> pending_;
  Observation locations_;
  dispatch::ScheduledTask locationTimeout_;
};
