#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "navigation/api/state/state_dispatcher.h"
#include "navigation/api/values/enums.h"
#include "navigation/guidance/navigation_events.h"
#include "navigation/map/callouts/route/route_callout_provider.h"
#include "navigation/map/integration/ui_bounds_provider.h"
#include "navigation/map/routes/routes_entity_provider.h"

class TKVMapView;
class TKVMarker;
class TKVNavigationServices;
class TKVx_LocationPipeline;

/// What the callouts of routes compare. The default follows the routing strategy.
enum class TKVNavigationRouteCalloutFormat : int64_t { kDefault = 0, kTime = 1, kDistance = 2 };

/// Hears which route the user tapped on the map.
class TKVNavigationRouteRendererDelegate {
 public:
  virtual ~TKVNavigationRouteRendererDelegate() = default;
  virtual void userDidTapRoute(const TKVDTrip::Ptr& route) = 0;
};

/// Keeps the journey's routes, their callouts and a marker for the next stop on one map, while it is enabled.
class TKVNavigationRouteRenderer final : public TKVNavigationGuidanceStateListener,
                                         public TKVNavigationUIBoundsProviderDelegate,
                                         public RoutesEntityProviderDelegate,
                                         public TKVNRouteCalloutProviderDelegate,
                                         public std::enable_shared_from_this<TKVNavigationRouteRenderer> {
 public:
  /// Starts disabled, with callouts and routes of its own on the map view's map. The bounds provider, state provider,
  /// location pipeline and the source of navigation events (the guidance manager) may be null; the routes hear that
  /// source's events for as long as the renderer lives.
  static std::shared_ptr<TKVNavigationRouteRenderer> create(
      const std::shared_ptr<TKVMapView>& mapView, std::shared_ptr<TKVNavigationServices> navigationServices,
      std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider,
      std::shared_ptr<TKVNavigationUIBoundsProvider> navUIBoundsProvider,
      std::shared_ptr<TKVx_LocationPipeline> locationPipeline,
      const std::shared_ptr<TKVNavEventDispatcher>& navGuidanceManager);
  /// Starts disabled and draws through the objects given. It becomes the delegate of the callout provider and of the
  /// bounds provider; the routes keep the delegate they were made with, and hear no navigation events from here.
  static std::shared_ptr<TKVNavigationRouteRenderer> create(
      const std::shared_ptr<TKVMapView>& mapView, std::shared_ptr<TKVNavigationServices> navigationServices,
      std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider,
      std::shared_ptr<TKVNavigationUIBoundsProvider> navUIBoundsProvider,
      std::shared_ptr<TKVx_LocationPipeline> locationPipeline, std::shared_ptr<TKVDCalloutManager> calloutManager,
      std::shared_ptr<TKVNRouteCalloutProvider> routeCalloutProvider,
      std::shared_ptr<TKVx_RoutesEntityProvider> routesEntityProvider);
  ~TKVNavigationRouteRenderer() override;

  std::shared_ptr<TKVNavigationRouteRendererDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVNavigationRouteRendererDelegate> delegate) { delegate_ = std::move(delegate); }

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool showsDestinationMarkers() const { return showsDestinationMarkers_; }
  void setShowsDestinationMarkers(bool shows);
  TKVNavigationLightingMode lightingMode() const { return lightingMode_; }
  void setLightingMode(TKVNavigationLightingMode mode);
  TKVNavigationRouteCalloutFormat routeCalloutFormat() const { return routeCalloutFormat_; }
  void setRouteCalloutFormat(TKVNavigationRouteCalloutFormat format);
  const std::shared_ptr<TKVMarker>& destinationMarker() const { return destinationMarker_; }
  /// Puts the marker on the map in place of the one shown, unless both stand at the same place. Null removes it.
  void setDestinationMarker(std::shared_ptr<TKVMarker> marker);
  /// A new marker on the next stop, which is the first of the remaining waypoints; null when none remain.
  static std::shared_ptr<TKVMarker> destinationMarkerFromRouteState(const TKVx_RouteState& routeState);
  RoutePresentationOptions routePresentationOptions() const;

  void updateCalloutWithAppearedNavPromptModel(std::shared_ptr<const TKVNPromptModel> prompt);
  /// Ignored for any but the prompt that appeared last.
  void updateCalloutWithDismissedNavPromptModel(const std::shared_ptr<const TKVNPromptModel>& prompt);

  void stateProviderDidChangeJourneyPlan(Provider&, const TKVNavigationJourneyPlan::Ptr&) override {
    refreshRoutePresentation();
  }
  void stateProviderDidChangeGuidanceActive(Provider&, bool) override { refreshRoutePresentation(); }
  void stateProviderDidChangeNavigationState(Provider&, const TKVNavGuidanceState::Ptr&) override {
    updateCalloutRouteOffsetsAndUserLocation();
  }
  void stateProviderDidChangeRoutingOptions(Provider&, const std::optional<TKVNavigationRoutingOptions>&) override {
    refreshOptions();
  }
  void navUIBoundsProviderDidUpdateBounds(TKVNavigationUIBoundsProvider&) override { updateCalloutRenderer(); }
  void routesEntityProviderDidTapRoute(TKVx_RoutesEntityProvider&, const TKVDTrip::Ptr& route) override;
  bool shouldShowMainRouteCalloutForProvider(const TKVNRouteCalloutProvider&) override { return !isGuidanceActive(); }
  std::shared_ptr<const TKVNPromptModel> currentlyVisibleNavPromptModelForCalloutProvider(
      const TKVNRouteCalloutProvider&) override {
    return navPromptModel_;
  }

 private:
  TKVNavigationRouteRenderer() = default;

  void adopt(std::shared_ptr<TKVNavigationServices> navigationServices,
             std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider,
             std::shared_ptr<TKVNavigationUIBoundsProvider> navUIBoundsProvider,
             std::shared_ptr<TKVx_LocationPipeline> locationPipeline);
  void createProviders(const std::shared_ptr<TKVMapRendering>& map);
  /// What the state provider and the pipeline say; nothing without them.
  bool isGuidanceActive() const { return stateProvider_ && stateProvider_->isGuidanceActive(); }
  TKVDLocation::Ptr lastLocation() const;
  int64_t effectiveCalloutFormat() const;
  void refreshRoutePresentation();
  void refreshOptions() { routesEntityProvider_->refreshRoutesWithOptions(routePresentationOptions()); }
  void updateCalloutRenderer();
  void updateCalloutRouteOffsetsAndUserLocation();

  std::weak_ptr<TKVMapView> mapView_;
  std::shared_ptr<TKVNavigationServices> navigationServices_;
  std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider_;
  std::shared_ptr<TKVNavigationUIBoundsProvider> navUIBoundsProvider_;
  std::shared_ptr<TKVx_LocationPipeline> locationPipeline_;
  std::shared_ptr<TKVDCalloutManager> calloutManager_;
  std::shared_ptr<TKVNRouteCalloutProvider> routeCalloutProvider_;
  std::shared_ptr<TKVx_RoutesEntityProvider> routesEntityProvider_;
  std::weak_ptr<TKVNavEventDispatcher> navGuidanceManager_;
  std::shared_ptr<const TKVNPromptModel> navPromptModel_;
  bool routesEntityProviderAdded_ = false;
  bool enabled_ = false;
  bool showsDestinationMarkers_ = true;
  std::weak_ptr<TKVNavigationRouteRendererDelegate> delegate_;
  TKVNavigationLightingMode lightingMode_ = TKVNavigationLightingMode::kNormal;
  TKVNavigationRouteCalloutFormat routeCalloutFormat_ = TKVNavigationRouteCalloutFormat::kDefault;
  std::shared_ptr<TKVMarker> destinationMarker_;
};
