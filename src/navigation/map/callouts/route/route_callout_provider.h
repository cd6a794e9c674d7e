#pragma once

#include <memory>
#include <vector>

#include "navigation/map/callouts/callout_manager.h"
#include "navigation/map/callouts/route/route_callout_renderer.h"
#include "util/listener_set.h"

class TKVDDistanceFormatter;
class TKVNavGuidanceState;
class TKVNPromptModel;
class TKVNRouteCalloutProvider;

/// Tells the callout provider whether the selected route gets a callout, and which prompt is showing.
class TKVNRouteCalloutProviderDelegate {
 public:
  virtual ~TKVNRouteCalloutProviderDelegate() = default;
  virtual bool shouldShowMainRouteCalloutForProvider(const TKVNRouteCalloutProvider& provider) = 0;
  /// Null while no prompt is on the screen.
  virtual std::shared_ptr<const TKVNPromptModel> currentlyVisibleNavPromptModelForCalloutProvider(
      const TKVNRouteCalloutProvider& provider) = 0;
};

/// Chooses what each route's callout says: what remains of the selected route, how the others compare with it, or the
/// labels of a prompt. It also tells the map where callouts may go. Main thread only.
class TKVNRouteCalloutProvider final : public TKVx_RouteCalloutRendererSource {
 public:
  /// Without a manager, what concerns placement is ignored.
  TKVNRouteCalloutProvider(std::shared_ptr<TKVDCalloutManager> calloutManager,
                           std::shared_ptr<TKVDDistanceFormatter> distanceFormatter);

  std::shared_ptr<TKVNRouteCalloutProviderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVNRouteCalloutProviderDelegate> delegate) { delegate_ = std::move(delegate); }

  std::shared_ptr<TKVx_RouteCalloutRenderer> calloutRendererForModel(const TKVDRouteCalloutModel& model) override;
  bool shouldAllowPolylineOverlap() const override { return false; }
  bool shouldAllowUpdateOnCameraMovement() const override { return false; }
  bool shouldAllowOccludedRegionOverlap() const override { return false; }
  bool shouldHideOnRelativeRouteSize() const override { return true; }
  float minDistanceFromOtherPolylines() const override { return 30; }

  /// Asks the delegate again. A prompt hides all times and distances.
  void updateCalloutRendererVisibility();

  // In the map view's points.
  void setCalloutsViewport(const CGRect& viewport) { state_->callout_viewport = viewport; }
  void setExcludedRegions(std::vector<CGRect> regions) { state_->callout_exclusion_frames = std::move(regions); }
  void setOccludedRegions(std::vector<CGRect> regions) { state_->callout_occlusion_frames = std::move(regions); }

  /// Keeps the callouts ahead of the user.
  void updateRouteOffsetsWithNavGuidanceState(const TKVNavGuidanceState& guidanceState,
                                              const TKVDLocation& userLocation);

 private:
  std::shared_ptr<const TKVNPromptModel> visiblePrompt() const;
  bool shouldShowMainRouteCallout() const;

  std::shared_ptr<TKVDCalloutManager> calloutManager_;
  std::shared_ptr<TKVDCalloutManager::SharedState> state_;
  std::shared_ptr<TKVDDistanceFormatter> distanceFormatter_;
  std::weak_ptr<TKVx_RouteCalloutRenderer> mainRenderer_;
  ListenerSet<TKVx_RouteCalloutRenderer> alternateRenderers_;
  std::weak_ptr<TKVNRouteCalloutProviderDelegate> delegate_;
};
