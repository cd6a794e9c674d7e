#include <algorithm>
#include <ranges>

#include "map_framework/messages/traffic.pb.h"
#include "navigation/map/routes/routes_entity_provider.h"

using namespace tkvcore::vector;

namespace {

constexpr uint32_t kSelectedRoutePriority = 0xffff;

// Seconds. Each route starts a little before the one ahead of it is complete.
constexpr double kSelectedRevealDuration = 1;
constexpr double kAlternateRevealDuration = 0.64;
constexpr double kFirstAlternateDelay = 0.8;
constexpr double kDelayBetweenAlternates = 0.2;

MarkupPolyline MarkupOf(const TKVx_RoutePresentation& presentation) {
  return {
      .polyline = presentation.polyline, .style = presentation.drawStyle, .fixed_indices = presentation.fixedIndices};
}

}  // namespace

void TKVx_RoutesEntityProvider::refreshRoutePresentations(const std::vector<bool>& isNew,
                                                          bool selectedRevealRestarting) {
  // Alternates that were there before come first.
  std::vector<Reveal> reveals(routeCount());
  int64_t alternates = 0;
  for (const bool restart : {false, true}) {
    for (int64_t i = 0; i < routeCount(); ++i) {
      if (isNew[i] == restart) reveals[i] = {isSelected(i) ? 0 : ++alternates, restart};
    }
  }

  relevantIndoorLevelIDs_.clear();
  uint32_t priority = 0;
  for (int64_t i = 0; i < routeCount(); ++i) {
    MarkupItem item{.polylines = polylinesForRoute(i),
                    .reveal = revealOptions(reveals[i], selectedRevealRestarting),
                    .tappable = sharedOptions().tappable,
                    .priority = isSelected(i) ? kSelectedRoutePriority : ++priority};
    if (item.polylines.empty()) {
      removeItemWithID(std::exchange(routeIDs_[i], kMarkupItemIDNew));
    } else {
      routeIDs_[i] = setPolylines(std::move(item), routeIDs_[i]);
    }
  }
}

RevealOptions TKVx_RoutesEntityProvider::revealOptions(Reveal reveal, bool selectedRevealRestarting) const {
  if (!sharedOptions().animatedReveal) return {};
  if (reveal.routeIndex == 0) return {.duration = kSelectedRevealDuration, .restart = reveal.restart};
  double first = kFirstAlternateDelay;
  if (!selectedRevealRestarting) {
    // After the selected route's reveal, less the overlap; without a selected route there is none to wait for.
    first = selectedRoute()
                ? first + timeBeforeRevealCompletesForItemWithID(routeIDs_[routeState_->selectedRouteIndex()]) -
                      kSelectedRevealDuration
                : 0;
  }
  return {.duration = kAlternateRevealDuration,
          .delay = std::max(0.0, first + (reveal.routeIndex - 1) * kDelayBetweenAlternates),
          .restart = reveal.restart,
          .curve = RevealOptions::Curve::kEaseOut};
}

std::vector<MarkupPolyline> TKVx_RoutesEntityProvider::polylinesForRoute(int64_t index) {
  const TKVDTrip& route = *(*routeState_)[index];
  const auto presentation =
      presentationFromRoute(route, isSelected(index), routeState_->selectedPathIndexOfRouteAtIndex(index));
  if (!presentation) return {};
  if (isSelected(index)) takeTrafficJams(*presentation, route);

  std::vector<MarkupPolyline> polylines = {MarkupOf(*presentation)};
  polylines.front().start_distance = presentation->startDistance;
  if (route.travelMode != XEJTravelMode::kWalking) appendParkingWalks(index, polylines);
  std::ranges::transform(presentationProvider_.extraPresentationsForRoute(route, options_),
                         std::back_inserter(polylines), MarkupOf);
  return polylines;
}

bool TKVx_RoutesEntityProvider::drawsTraffic(const TKVDTrip& route) const {
  return sharedOptions().showTrafficOnRoute && route.trafficData && route.trafficData->speed_reading_size() >= 2;
}

void TKVx_RoutesEntityProvider::takeTrafficJams(const TKVx_RoutePresentation& presentation, const TKVDTrip& route) {
  using enum XEJTravelMode;
  const XEJTravelMode mode = route.travelMode;
  if (mode == kTaxi) return;
  if ((mode == kDriving || mode == kTwoWheeler || mode == kTaxiDriver) && !drawsTraffic(route)) {
    // Without traffic on the line there are no incidents on it either, not even one just reported.
    callouts_.setTrafficJams({}, presentation.polyline);
    return;
  }
  callouts_.setTrafficJams(presentation.trafficJamCalloutModels, presentation.polyline);
  if (mode != kWalking) callouts_.addTrafficIncidentInstantCallout();
}

void TKVx_RoutesEntityProvider::appendParkingWalks(int64_t index, std::vector<MarkupPolyline>& polylines) {
  const TKVDTrip& route = *(*routeState_)[index];
  const bool looksSelected = isSelected(index) && sharedOptions().parkingWalkingRoutesDrawWithSelectedPathStyle;
  const std::vector<TKVDWaypoint::Ptr> destinations = route.destinationWaypoints();
  std::vector<MarkupPolyline> walks;
  int32_t highestPriority = -1;
  for (const TKVDWaypoint::Ptr& destination : std::views::reverse(destinations)) {
    const auto parking = route.parkingDetails.parkingDetailsForWaypoint(destination);
    if (!parking || !parking->walkingRoute) continue;
    // A walk has fewer paths than a trip of several legs.
    const int64_t pathIndex =
        std::min(routeState_->selectedPathIndexOfRouteAtIndex(index), std::ssize(parking->walkingRoute->paths) - 1);
    const auto walk = presentationFromRoute(*parking->walkingRoute, looksSelected, pathIndex);
    if (!walk) continue;
    highestPriority = std::max(highestPriority, walk->drawStyle->highestPriority());
    walks.push_back(MarkupOf(*walk));
  }

  const int32_t shiftBelowRoute = polylines.front().style->lowestPriority() - highestPriority - 1;
  for (MarkupPolyline& walk : walks) {
    if (shiftBelowRoute < 0) walk.style = walk.style->styleByAddingRelativePriority(shiftBelowRoute);
    polylines.push_back(std::move(walk));
  }
}

std::optional<TKVx_RoutePresentation> TKVx_RoutesEntityProvider::presentationFromRoute(const TKVDTrip& route,
                                                                                       bool isSelected,
                                                                                       int64_t selectedPathIndex) {
  using enum XEJTravelMode;
  switch (route.travelMode) {
    case kBicycling:
    case kWalking:
    case kTransit:
    case kBikesharing: {
      const auto map = map_.lock();
      lastVisibleLevelIDs_ = map ? map->indoorState().visibleLevels() : std::set<TKVFeatureID>();
      const auto models = tripIDToPolylineModels_.find(route.tripId);
      auto presentation = presentationProvider_.presentationForRoute(
          route, isSelected, selectedPathIndex, options_,
          models == tripIDToPolylineModels_.end() ? nullptr : &models->second, lastVisibleLevelIDs_);
      relevantIndoorLevelIDs_.insert(presentation.indoorLevelIDs.begin(), presentation.indoorLevelIDs.end());
      return presentation;
    }
    case kDriving:
    case kTwoWheeler:
    case kTaxiDriver:
      if (!drawsTraffic(route)) {
        return presentationProvider_.presentationForRoute(route, isSelected, selectedPathIndex, options_);
      }
      [[fallthrough]];
    case kTaxi:
      return presentationProvider_.presentationForDrivingRoute(route, isSelected, selectedPathIndex, options_);
    default:
      return std::nullopt;
  }
}

void TKVx_RoutesEntityProvider::decorationPresenterDidGeneratePolylineModels(TKVDDecorationPresenter&,
                                                                             const TKVDTripPolylineModels& models,
                                                                             TKVDDecorationModelReason reason) {
  tripIDToPolylineModels_ = models;
  options_.sharedRoutePresentationOptions.animatedReveal = reason == TKVDDecorationModelReason::kDecorationsResolved;
  refreshRoutePresentations(std::vector<bool>(routeCount(), false), false);
}
