#include "navigation/telemetry/session/set_destinations_metric_logger.h"

#include <absl/strings/escaping.h>
#include <absl/strings/str_replace.h>

#include "map_framework/services/services.h"
#include "navigation/telemetry/session/performance_metrics.pb.h"
#include "platform/foundation/application.h"
#include "platform/foundation/random.h"

using Logger = TKVNavigationSetDestinationsMetricLogger;
using navsdk::performance_metrics::RoutingOptionsInfo;

namespace {

constexpr int32_t kMetricVEType = 46824;
constexpr int32_t kSetDestinationsSLIEvent = 3000;
constexpr int32_t kRouteStatusOK = 1;
constexpr int32_t kStatusInterrupted = -1;

RoutingOptionsInfo::TravelMode LoggedTravelMode(XEJTravelMode mode) {
  switch (mode) {
    case XEJTravelMode::kDriving:
      return RoutingOptionsInfo::DRIVE;
    case XEJTravelMode::kBicycling:
      return RoutingOptionsInfo::BICYCLE;
    case XEJTravelMode::kWalking:
      return RoutingOptionsInfo::WALK;
    case XEJTravelMode::kTwoWheeler:
      return RoutingOptionsInfo::TWO_WHEELER;
    case XEJTravelMode::kTaxiDriver:
      return RoutingOptionsInfo::TAXICAB;
    default:
      return RoutingOptionsInfo::TRAVEL_MODE_UNDEFINED;
  }
}

}  // namespace

Logger::TKVNavigationSetDestinationsMetricLogger(std::weak_ptr<const TelemetryServices> navigationServices,
                                                 bool avoidsHighways, bool avoidsTolls, XEJTravelMode travelMode,
                                                 size_t waypointCount)
    : services_(std::move(navigationServices)),
      groupID_(foundation::RandomUUID()),
      avoidsHighways_(avoidsHighways),
      avoidsTolls_(avoidsTolls),
      travelMode_(travelMode),
      waypointCount_(waypointCount),
      resignActiveObservation_(foundation::NotificationCenter::defaultCenter().observe(
          UIApplicationWillResignActiveNotification, [this](const auto&) { applicationWillResignActive(); })) {}

void Logger::registerSetDestinationsStart() {
  setDestinationsStart_ = now();
  interrupted_ = false;
}

void Logger::registerSetDestinationsCallbackWithRouteStatus(int32_t routeStatus) {
  const Time elapsed = millisSince(setDestinationsStart_);
  if (!elapsed) return;
  if (routeStatus == kRouteStatusOK) {
    logUE3MetricWithType(Metric::SET_DESTINATIONS_SUCCESS, *elapsed, std::nullopt);
  } else {
    logUE3MetricWithType(Metric::SET_DESTINATIONS_FAILURE, *elapsed, createRequestExtraInfo());
  }
  if (const auto mapServices = TKVServices::sharedServicesIfActive()) {
    mapServices->logger()->addSLIEvent(kSetDestinationsSLIEvent, static_cast<int32_t>(*elapsed),
                                       interrupted_ ? kStatusInterrupted : routeStatus);
  }
}

std::string Logger::createRequestExtraInfo() const {
  navsdk::performance_metrics::SetDestinationsRequestInfo info;
  info.set_num_waypoints(static_cast<int32_t>(waypointCount_));
  RoutingOptionsInfo& options = *info.mutable_routing_options();
  options.set_travel_mode(LoggedTravelMode(travelMode_));
  options.set_avoid_tolls(avoidsTolls_);
  options.set_avoid_highways(avoidsHighways_);
  // Abseil's own URL-safe form would drop the padding.
  return absl::StrReplaceAll(absl::Base64Escape(info.SerializeAsString()), {{"+", "-"}, {"/", "_"}});
}

Logger::Time Logger::now() const {
  const auto services = services_.lock();
  return services ? Time(services->clock->relativeTimeMillis()) : std::nullopt;
}

Logger::Time Logger::millisSince(Time start) const {
  const Time end = now();
  return start && end ? Time(*end - *start) : std::nullopt;
}

void Logger::logTimeSince(Time start, Metric::Type type) const {
  if (const Time elapsed = millisSince(start)) logUE3MetricWithType(type, *elapsed, std::nullopt);
}

void Logger::logUE3MetricWithType(Metric::Type type, int64_t millis, std::optional<std::string> extraInfo) const {
  TKVx_LOGPRWNavigationSDKParams params;
  Metric& metric = *params.mutable_metric();
  metric.set_type(type);
  metric.set_metric_group_id(groupID_);
  metric.set_value(millis);
  if (extraInfo) metric.set_extra_info(std::move(*extraInfo));
  if (const auto services = services_.lock()) services->sendAPICall(kMetricVEType, std::move(params));
}
