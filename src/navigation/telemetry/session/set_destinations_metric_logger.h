#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kits/style/travel/travel_mode.h"
#include "navigation/telemetry/session/telemetry_services.h"
#include "util/signal.h"

/// Times one request to set destinations, and its parts. An end without a start logs nothing. Main thread only.
class TKVNavigationSetDestinationsMetricLogger {
 public:
  TKVNavigationSetDestinationsMetricLogger(std::weak_ptr<const TelemetryServices> navigationServices,
                                           bool avoidsHighways, bool avoidsTolls, XEJTravelMode travelMode,
                                           size_t waypointCount);
  TKVNavigationSetDestinationsMetricLogger(const TKVNavigationSetDestinationsMetricLogger&) = delete;
  TKVNavigationSetDestinationsMetricLogger& operator=(const TKVNavigationSetDestinationsMetricLogger&) = delete;

  void registerSetDestinationsStart();
  void registerSetDestinationsReturn() { logTimeSince(setDestinationsStart_, Metric::SET_DESTINATIONS_RETURN); }
  /// Takes the number of a public route status.
  void registerSetDestinationsCallbackWithRouteStatus(int32_t routeStatus);

  void registerDirectionsFetchStart() { directionsFetchStart_ = now(); }
  void registerDirectionsFetchEnd() { logTimeSince(directionsFetchStart_, Metric::DIRECTIONS_FETCH); }
  void registerDeviceLocationFetchStart() { deviceLocationFetchStart_ = now(); }
  void registerDeviceLocationFetchEnd() { logTimeSince(deviceLocationFetchStart_, Metric::DEVICE_LOCATION_FETCH); }

  /// Marks the request as interrupted; called when the application stops being active.
  void applicationWillResignActive() { interrupted_ = true; }

  using Metric = TKVx_LOGPRWNavigationSDKMetric;
  /// Logs one duration under this request's group as an API call and sends it at once.
  void logUE3MetricWithType(Metric::Type type, int64_t millis, std::optional<std::string> extraInfo) const;
  /// The request's options, as a message in URL-safe Base64.
  std::string createRequestExtraInfo() const;
  /// Whether the application has stopped being active since the start.
  bool isSetDestinationSLIInterrupted() const { return interrupted_; }

 private:
  using Time = std::optional<int64_t>;

  /// Nothing once the services are gone.
  Time now() const;
  Time millisSince(Time start) const;
  void logTimeSince(Time start, Metric::Type type) const;

  const std::weak_ptr<const TelemetryServices> services_;
  const std::string groupID_;
  const bool avoidsHighways_;
  const bool avoidsTolls_;
  const XEJTravelMode travelMode_;
  const size_t waypointCount_;
  bool interrupted_ = false;
  Time setDestinationsStart_;
  Time directionsFetchStart_;
  Time deviceLocationFetchStart_;
  Observation resignActiveObservation_;
};
