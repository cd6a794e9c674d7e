#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "map_framework/map_view/callouts/callout.h"
#include "map_framework/map_view/screen_info.h"
#include "navigation/directions/model/route_state/route_state.h"
#include "navigation/map/callouts/route/route_callout_model.h"

class TKVCalloutManager;
class TKVCoreClientParameters;
class TKVMapRendering;

/// Owns the callouts that the route presentation puts on a map, by category, and decides which categories show.
/// Setting a category takes effect at `updateCalloutStateAndVisibility`. Main thread only.
class TKVDCalloutManager {
 public:
  using Callouts = std::vector<TKVCallout::Ptr>;
  using SharedState = tkvcore::vector::CalloutSharedState;
  /// Where a callout goes; the values index the manager's lists.
  enum Category { kManeuver = 0, kRoute = 1, kSearchResult = 2, kTrafficJam = 3, kRouteDecoration = 4 };

  /// Uses the map's shared state. Without a map nothing is shown, and there is no shared state.
  explicit TKVDCalloutManager(std::shared_ptr<TKVMapRendering> map);
  /// Without a shared state no callout is added to the map.
  TKVDCalloutManager(std::shared_ptr<TKVMapRendering> map, std::shared_ptr<SharedState> calloutState);

  const std::shared_ptr<SharedState>& calloutState() const { return calloutState_; }
  bool isNightMode() const;
  TKVScreenInfo screenInfo() const;
  /// The map's, or null without a map.
  TKVCalloutManager* calloutManager() const;

  /// The lines that callouts point at and keep clear of, one for each route. The route state may be null.
  void setCalloutPolylines(const std::vector<tkvcore::model::PolylineSpan2D>& spans, TKVx_RouteState::Ptr routeState);
  const TKVx_RouteState::Ptr& routeState() const { return routeState_; }
  /// No callout covers these.
  void setWaypoints(const std::vector<TKVDWaypoint::Ptr>& waypoints);

  const Callouts& maneuverCallouts() const { return wanted_[kManeuver]; }
  void setManeuverCallouts(Callouts callouts) { wanted_[kManeuver] = std::move(callouts); }
  const Callouts& routeCallouts() const { return wanted_[kRoute]; }
  void setRouteCallouts(Callouts callouts) { wanted_[kRoute] = std::move(callouts); }
  /// While there are any, they hide all others.
  const Callouts& searchResultCallouts() const { return wanted_[kSearchResult]; }
  void setSearchResultCallouts(Callouts callouts) { wanted_[kSearchResult] = std::move(callouts); }
  const Callouts& trafficJamCallouts() const { return wanted_[kTrafficJam]; }
  void setTrafficJamCallouts(Callouts callouts) { wanted_[kTrafficJam] = std::move(callouts); }
  const Callouts& routeDecorationCallouts() const { return wanted_[kRouteDecoration]; }
  void setRouteDecorationCallouts(Callouts callouts) { wanted_[kRouteDecoration] = std::move(callouts); }

  /// Puts the wanted categories on the map: search results alone while there are any, else maneuvers (if any), routes,
  /// decorations and traffic jams. Each category shown is put on again, whether or not it changed.
  void updateCalloutStateAndVisibility();
  /// Replaces what the map shows for `category` with `callouts`.
  void addFeaturesForCallouts(const Callouts& callouts, Category category);
  void removeAllFeaturesInCategory(Category category);

 private:
  static constexpr size_t kCategoryCount = 5;

  std::shared_ptr<TKVMapRendering> map_;
  std::shared_ptr<SharedState> calloutState_;
  TKVx_RouteState::Ptr routeState_;
  std::array<Callouts, kCategoryCount> wanted_;
  std::array<Callouts, kCategoryCount> onMap_;
};

/// The colour palette of callouts for the server's parameters. Every client draws callouts in the standard one for now.
inline TKVDCalloutColorPalette TKVDCalloutColorPaletteFromClientParameters(
    const TKVCoreClientParameters* /*parameters*/) {
  return TKVDCalloutColorPalette::kStandard;
}
