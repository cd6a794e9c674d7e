#include "navigation/api/routes/route_fetcher.h"

#include <algorithm>

#include <absl/strings/ascii.h>
#include <absl/strings/escaping.h>

#include "map_framework/services/timing_clock.h"
#include "navigation/api/values/conversions.h"
#include "navigation/directions/service/errors.h"
#include "navigation/telemetry/session/set_destinations_metric_logger.h"

namespace {

using Fetcher = TKVNavigationRouteFetcher;
using Query = TKVNavigationRouteFetcherQuery;

constexpr int64_t kMaxLocationAgeMs = 120'000;
constexpr double kLocationTimeoutSeconds = 3;

bool AreNonEmptyAndEqual(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a && !a->empty() && a == b;
}

bool AreSamePlace(const TKVNavigationWaypoint& first, const TKVNavigationWaypoint& second) {
  const TKVDWaypoint& a = *first.waypoint();
  const TKVDWaypoint& b = *second.waypoint();
  return AreNonEmptyAndEqual(a.placeID, b.placeID) || TKVFeatureIDsAreValidAndIdentical(a.featureID, b.featureID) ||
         AreNonEmptyAndEqual(a.singleLineAddress, b.singleLineAddress) ||
         TKVCoordinatesAreValidAndEqual(a.coordinate, b.coordinate);
}

/// Characters that are not Base64 are skipped.
std::optional<std::string> DecodeRouteToken(const std::string& token) {
  std::string text = TKVNavigationBase64StringFromBase64URLString(token);
  std::erase_if(text, [](char c) { return !absl::ascii_isalnum(c) && c != '+' && c != '/'; });
  std::string bytes;
  return absl::Base64Unescape(text, &bytes) ? std::optional(bytes) : std::nullopt;
}

void ApplyRoutingOptions(const TKVNavigationRoutingOptions& routing, TKVDSearchOptions& options) {
  options.tripOrder = TKVDTripOrderFromTKVNavigationRoutingStrategy(routing.routingStrategy);
  if (routing.alternateRoutesStrategy == TKVNavigationAlternateRoutesStrategy::kNone) options.maxTrips = 1;
  if (routing.alternateRoutesStrategy == TKVNavigationAlternateRoutesStrategy::kOne) options.maxTrips = 2;
  if (routing.routingStrategy != TKVNavigationRoutingStrategy::kTargetDistance) return;
  if (const auto meters = routing.usableTargetDistanceMeters()) {
    options.targetDistance = *meters;
  } else {
    options.tripOrder = TKVDTripOrder::kBestFirst;
  }
}

TKVRouteStatus StatusOfAnswer(const TKVDResponse::Ptr& response, const TKVDirectionsService::Error& error) {
  using enum TKVRouteStatus;
  if (!error) return response && !response->waypoints.empty() && !response->routes.empty() ? kOK : kWaypointError;
  if (error->domain.ends_with(kDirectionsResponseBuilderClassName)) {
    const auto code = static_cast<DirectionsResponseError>(error->code);
    if (code == DirectionsResponseError::kNoRoutesFound) return kNoRouteFound;
    if (code == DirectionsResponseError::kWaypointFailure) return kWaypointError;
  }
  return error->domain == foundation::kURLErrorDomain ? kNetworkError : kInternalError;
}

}  // namespace

TKVDSearchOptions Query::directionsSearchOptions() const {
  TKVDSearchOptions options{.allowWalkAsDriveAlternative = false};
  if (precomputedRouteToken) {
    options.precomputedRouteToken = DecodeRouteToken(*precomputedRouteToken);
    options.maxTrips = 1;
    return options;
  }
  options.avoidFerries = avoidances.avoidsFerries();
  options.avoidHighways = avoidances.avoidsHighways();
  options.avoidTolls = avoidances.avoidsTolls();
  if (const auto& plate = avoidances.licensePlateRestriction())
    options.licensePlateRestriction = plate->licensePlateRestriction();
  options.includeTrafficLightNotices = includeTrafficLightNotices;
  options.includeStopSignNotices = includeStopSignNotices;
  if (routingOptions) ApplyRoutingOptions(*routingOptions, options);
  return options;
}

TKVx_DirectionsRequest::Ptr Query::directionsRequest(TKVCoordinate start) const {
  TKVDSearch search{
      .startingPoint = TKVDWaypoint::waypointWithCoordinate(start, std::nullopt, TKVDWaypointSource::kMyLocation),
      .travelMode = travelMode,
      .options = directionsSearchOptions()};
  for (const TKVNavigationWaypoint& waypoint : waypoints) {
    search.waypoints.push_back(waypoint.waypoint());
    search.waypointOptions.setWaypointQueryOptions(TKVDWaypointQueryOptionsFromTKVNavigationWaypoint(waypoint),
                                                   waypoint.waypoint());
  }
  return TKVx_DirectionsRequest::create({.search = TKVDSearch::create(std::move(search))});
}

void Fetcher::requestRoute(Query query, Callback callback) {
  if (query.precomputedRouteToken && !Query::supportsRouteTokens(query.travelMode))
    return callback(TKVRouteStatus::kTravelModeUnsupported, nullptr, nullptr);
  cancelRequest();
  pending_ = std::make_shared<Request>(Request{std::move(query), std::move(callback)});

  const TKVNavigationWaypoints& waypoints = pending_->query.waypoints;
  if (waypoints.empty()) return complete(TKVRouteStatus::kNoWaypoints);
  if (std::ranges::adjacent_find(waypoints, AreSamePlace) != waypoints.end())
    return complete(TKVRouteStatus::kDuplicateWaypoints);
  if (const auto location = locationPipeline_->lastLocation(); isFresh(location)) return requestDirections(*location);
  waitForLocation();
}

void Fetcher::cancelRequest() {
  if (!pending_) return;
  if (pending_->token) directionsService_->abandonDirectionsSearch(pending_->token);
  complete(TKVRouteStatus::kCancelled);
}

bool Fetcher::isFresh(const TKVDLocation::Ptr& location) const {
  return location && location->hasPosition() &&
         (location->synthetic || location->timestamp >= clock_->currentTimeMillis() - kMaxLocationAgeMs);
}

void Fetcher::waitForLocation() {
  if (const auto& metrics = pending_->query.metricLogger) metrics->registerDeviceLocationFetchStart();
  // Completing ends both of these, and so does destruction.
  locationTimeout_ = clock_->scheduleTaskAfterTimeInterval(kLocationTimeoutSeconds, [this] {
    if (const auto location = locationPipeline_->lastLocation(); location && location->hasPosition()) {
      return requestDirections(*location);
    }
    complete(TKVRouteStatus::kLocationUnavailable);
  });
  locations_ = locationPipeline_->observeOutput([this](const TKVDLocation::Ptr& location) {
    if (!pending_ || pending_->sent || !isFresh(location)) return;
    if (const auto& metrics = pending_->query.metricLogger) metrics->registerDeviceLocationFetchEnd();
    requestDirections(*location);
  });
}

void Fetcher::stopWaiting() {
  locationTimeout_.cancel();
  locations_.reset();
}

void Fetcher::requestDirections(const TKVDLocation& start) {
  // Held here too: a service may answer, and so end the request, before it returns.
  const std::shared_ptr<Request> request = pending_;
  request->sent = true;
  if (request->query.metricLogger) request->query.metricLogger->registerDirectionsFetchStart();
  const auto answer = [this, weak = std::weak_ptr(request)](
                          const TKVDResponse::Ptr& response, const TKVx_DirectionsRequest::Ptr& refined,
                          const auto& /*status*/, const auto& /*token*/, const TKVDirectionsService::Error& error) {
    if (weak.expired()) return;
    if (pending_->query.metricLogger) pending_->query.metricLogger->registerDirectionsFetchEnd();
    const TKVRouteStatus status = StatusOfAnswer(response, error);
    if (status != TKVRouteStatus::kOK) return complete(status);
    complete(status, refined->search, response);
  };
  auto token = directionsService_->requestDirections(
      request->query.directionsRequest(start.coordinate()), /*onlineOnly=*/true,
      TKVx_XEJConcreteDistanceUnitForLocale(foundation::Locale::current()), answer);
  if (request != pending_) return;
  request->token = std::move(token);
  stopWaiting();
}

void Fetcher::complete(TKVRouteStatus status, TKVDSearch::Ptr search, TKVDResponse::Ptr response) {
  dispatch::MainQueue().async([callback = std::move(pending_->callback), status, search = std::move(search),
                               response = std::move(response)] { callback(status, search, response); });
  pending_ = nullptr;
  stopWaiting();
}
