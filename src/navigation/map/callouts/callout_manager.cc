#include "navigation/map/callouts/callout_manager.h"

#include <algorithm>

#include "map_framework/map_view/map.h"

TKVDCalloutManager::TKVDCalloutManager(std::shared_ptr<TKVMapRendering> map)
    : map_(std::move(map)), calloutState_(map_ ? map_->calloutState() : nullptr) {}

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
  if (!map_) return;
  const bool searching = !wanted_[kSearchResult].empty();
  // Among callouts of equal rank, this is the order in which they are given a place.
  for (const Category category : {kSearchResult, kManeuver, kRoute, kRouteDecoration, kTrafficJam}) {
    map_->calloutManager().removeCallouts(onMap_[category]);
    onMap_[category] = searching && category != kSearchResult ? Callouts() : wanted_[category];
    map_->calloutManager().addCallouts(onMap_[category]);
  }
}
