#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "navigation/map/callouts/callout_manager.h"
#include "navigation/map/callouts/incident/traffic_incident_callout_model.h"
#include "navigation/map/callouts/route/route_callout_renderer.h"
#include "navigation/map/decorations/callout_model.h"

class TKVUserEvent3Logger;

/// The callout half of the routes entity provider: fills a callout manager's route, maneuver, traffic-jam and
/// decoration categories. All but the last are made lazily: a category is left alone until someone empties it.
/// Main thread only.
class RouteCallouts {
 public:
  using Callouts = TKVDCalloutManager::Callouts;

  /// What is being presented.
  struct Routes {
    /// Null for no routes.
    TKVx_RouteState::Ptr routeState = {};
    TKVDLocation::Ptr location = {};
    /// Without one there are no route and no traffic-jam callouts.
    std::weak_ptr<TKVx_RouteCalloutRendererSource> rendererSource = {};
    TKVDRouteCalloutFormat routeCalloutFormat = TKVDRouteCalloutFormat::kTime;
    bool showTransitStationCallouts = false;
    bool nightMode = false;
    /// The seconds until the route at an index starts to be revealed.
    std::function<double(int64_t)> revealDelay = {};
  };

  /// The logger may be null.
  RouteCallouts(std::weak_ptr<TKVDCalloutManager> calloutManager, std::shared_ptr<TKVUserEvent3Logger> ue3Logger,
                bool navKV8Enabled, TKVDCalloutColorPalette palette)
      : manager_(std::move(calloutManager)),
        logger_(std::move(ue3Logger)),
        navKV8Enabled_(navKV8Enabled),
        palette_(palette) {}

  // These four take effect at the next update.
  void setRoutes(Routes routes) { routes_ = std::move(routes); }
  /// The problems on the selected route, and the line whose vertices they count, which may be null.
  void setTrafficJams(std::vector<TKVDTrafficIncidentCalloutModel::Ptr> models, TKVPolyline2D::Ptr polyline);
  /// While set, these stand in for the selected route's own.
  void setLiveTripsManeuverCallouts(std::optional<Callouts> callouts) {
    liveTripsManeuverCallouts_ = std::move(callouts);
  }
  void setDecorationModels(TKVDTripCalloutModels models) { decorationModels_ = std::move(models); }

  // After these the caller has the manager `updateCalloutStateAndVisibility`.
  void updateAllFeatures();
  /// Route and maneuver callouts.
  void updateRouteCalloutFeatures();
  void updateRouteDecorationCalloutFeatures();
  void updateTrafficJamCalloutFeatures();

  /// Makes all callouts afresh and shows them.
  void refreshRouteCallouts();
  /// Updates the times and distances in the route callouts that exist.
  void refreshRoutesWithLocation(const TKVDLocation::Ptr& location);

  /// Shows an instant callout at once, in place of the one before.
  void showTrafficIncidentCallout(TKVDTrafficIncidentCalloutModel::Ptr model);
  /// Puts the instant callout, if there is one, among the traffic jams.
  void addTrafficIncidentInstantCallout();
  void clearInstantCallout() { instantModel_ = nullptr; }

 private:
  void updateCalloutSharedState(TKVDCalloutManager& manager) const;
  Callouts routeDurationTimeCallouts(TKVx_RouteCalloutRendererSource& source, const TKVDCalloutManager& manager) const;
  std::shared_ptr<tkvcore::vector::CalloutStrategy> strategyForRoute(const TKVDRouteCalloutModel& model,
                                                                     const TKVx_RouteCalloutRendererSource& source,
                                                                     const TKVDCalloutManager& manager) const;
  TKVCallout::Ptr calloutForTrafficJamCalloutModel(const TKVDTrafficIncidentCalloutModel::Ptr& model,
                                                   const TKVScreenInfo& screenInfo) const;

  std::weak_ptr<TKVDCalloutManager> manager_;
  std::shared_ptr<TKVUserEvent3Logger> logger_;
  bool navKV8Enabled_;
  TKVDCalloutColorPalette palette_;
  Routes routes_;
  std::vector<TKVDTrafficIncidentCalloutModel::Ptr> jamModels_;
  TKVPolyline2D::Ptr jamPolyline_;
  TKVDTrafficIncidentCalloutModel::Ptr instantModel_;
  std::optional<Callouts> liveTripsManeuverCallouts_;
  TKVDTripCalloutModels decorationModels_;
};
