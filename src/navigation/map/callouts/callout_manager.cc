#include "navigation/map/callouts/callout_manager.h"

#include <algorithm>

#include "map_framework/map_view/map.h"

TKVDCalloutManager::TKVDCalloutManager(std::shared_ptr<TKVMapRendering> map)
    : TKVDCalloutManager(map, map ? map->calloutState() : nullptr) {}

TKVDCalloutManager::TKVDCalloutManager(std::shared_ptr<TKVMapRendering> map, std::shared_ptr<SharedState> calloutState)
    : map_(std::move(map)), calloutState_(std::move(calloutState)) {}

TKVCalloutManager* TKVDCalloutManager::calloutManager() const { return map_ ? &map_->calloutManager() : nullptr; }

bool TKVDCalloutManager::isNightMode() const { return map_ && map_->isNightMode(); }

TKVScreenInfo TKVDCalloutManager::screenInfo() const { return map_ ? map_->screenInfo() : TKVScreenInfo(); }

void TKVDCalloutManager::setCalloutPolylines(const std::vector<tkvcore::model::PolylineSpan2D>& spans,
                                             TKVx_RouteState::Ptr routeState) {
  routeState_ = std::move(routeState);
  if (!calloutState_) return;
  using tkvcore::vector::PolylineSpanCalculator;
  constexpr size_t kLongRouteVertices = 100;
  calloutState_->calculator = PolylineSpanCalculator(spans);
  if (std::ranges::all_of(spans, [](const auto& span) { return span.size() < kLongRouteVertices; })) {
    calloutState_->calculator.set_mode(PolylineSpanCalculator::Mode::kProximity);
  }
  calloutState_->selected_route = routeState_ ? routeState_->selectedRouteIndex() : 0;
}

void TKVDCalloutManager::setWaypoints(const std::vector<TKVDWaypoint::Ptr>& waypoints) {
  if (!calloutState_) return;
  calloutState_->placemarks.clear();
  for (const auto& waypoint : waypoints) {
    calloutState_->placemarks.push_back(TKVPoint2D::MakeWithCoordinate(waypoint->coordinate));
  }
}

void TKVDCalloutManager::updateCalloutStateAndVisibility() {
  // Among callouts of equal rank, the order of adding is the order in which they are given a place.
  if (!wanted_[kSearchResult].empty()) {
    addFeaturesForCallouts(wanted_[kSearchResult], kSearchResult);
    for (const Category hidden : {kManeuver, kRoute, kRouteDecoration, kTrafficJam})
      removeAllFeaturesInCategory(hidden);
    return;
  }
  if (wanted_[kManeuver].empty()) {
    removeAllFeaturesInCategory(kSearchResult);
    removeAllFeaturesInCategory(kManeuver);
  } else {
    addFeaturesForCallouts(wanted_[kManeuver], kManeuver);
    removeAllFeaturesInCategory(kSearchResult);
  }
  for (const Category shown : {kRoute, kRouteDecoration, kTrafficJam}) addFeaturesForCallouts(wanted_[shown], shown);
}

void TKVDCalloutManager::addFeaturesForCallouts(const Callouts& callouts, Category category) {
  if (!calloutState_ || !map_) return;
  map_->calloutManager().removeCallouts(onMap_[category]);
  map_->calloutManager().addCallouts(callouts);
  onMap_[category] = callouts;
}

void TKVDCalloutManager::removeAllFeaturesInCategory(Category category) {
  if (map_) map_->calloutManager().removeCallouts(onMap_[category]);
  onMap_[category].clear();
}
