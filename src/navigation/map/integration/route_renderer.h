#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "navigation/api/state/state_dispatcher.h"
#include "navigation/api/values/enums.h"
#include "navigation/map/integration/ui_bounds_provider.h"

class TKVMapView;
class TKVMarker;
class TKVNavGuidanceManager;
class TKVNavigationServices;
class TKVNPromptModel;
class TKVx_LocationPipeline;

/// What the callouts of routes compare. The default follows the routing strategy.
enum class TKVNavigationRouteCalloutFormat : int64_t { kDefault = 0, kTime = 1, kDistance = 2 };

class TKVNavigationRouteRendererDelegate {
 public:
  virtual ~TKVNavigationRouteRendererDelegate() = default;
  virtual void userDidTapRoute(const TKVDTrip::Ptr& route) = 0;
};

/// Keeps the journey's routes, their callouts and a marker for the next stop on one map, while it is enabled.
class TKVNavigationRouteRenderer final : public TKVNavigationGuidanceStateListener,
                                         public TKVNavigationUIBoundsProviderDelegate,
                                         public std::enable_shared_from_this<TKVNavigationRouteRenderer> {
 public:
  /// Starts disabled. The bounds provider and the guidance manager may be null.
  static std::shared_ptr<TKVNavigationRouteRenderer> create(
      const std::shared_ptr<TKVMapView>& mapView, std::shared_ptr<TKVNavigationServices> navigationServices,
      std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider,
      std::shared_ptr<TKVNavigationUIBoundsProvider> navUIBoundsProvider,
      std::shared_ptr<TKVx_LocationPipeline> locationPipeline,
      const std::shared_ptr<TKVNavGuidanceManager>& navGuidanceManager);
  ~TKVNavigationRouteRenderer() override;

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

  void updateCalloutWithAppearedNavPromptModel(std::shared_ptr<TKVNPromptModel> prompt);
  /// Ignored for any but the prompt that appeared last.
  void updateCalloutWithDismissedNavPromptModel(const std::shared_ptr<TKVNPromptModel>& prompt);

  void navUIBoundsProviderDidUpdateBounds(TKVNavigationUIBoundsProvider&) override { updateCalloutRenderer(); }

 private:
  void updateCalloutRenderer();

  bool enabled_ = false;
  bool showsDestinationMarkers_ = true;
  std::weak_ptr<TKVNavigationRouteRendererDelegate> delegate_;
  TKVNavigationLightingMode lightingMode_ = TKVNavigationLightingMode::kNormal;
  TKVNavigationRouteCalloutFormat routeCalloutFormat_ = TKVNavigationRouteCalloutFormat::kDefault;
  std::shared_ptr<TKVMarker> destinationMarker_;
};
