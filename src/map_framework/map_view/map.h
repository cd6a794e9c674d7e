#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "map_framework/map_view/base_map/base_map.h"
#include "map_framework/map_view/callouts/callout_manager.h"
#include "map_framework/map_view/entities/entity_provider.h"
#include "map_framework/map_view/entities/indoor_state.h"
#include "map_framework/map_view/entities/labels_provider.h"
#include "map_framework/map_view/entities/points_provider.h"
#include "map_framework/map_view/marker.h"
#include "map_framework/map_view/scene.h"
#include "map_framework/map_view/screen_info.h"
#include "platform/dispatch/queue.h"
#include "util/signal.h"

class CGContext;
class CGContext;
class MapRenderer;
class TKVGestureHandlerView;
class UIView;

/// Everything that is on one map, and the renderer that draws it. Main thread only, frames included.
class TKVMapRendering : public std::enable_shared_from_this<TKVMapRendering> {
 public:
  /// Made by its map view, which is the host.
  explicit TKVMapRendering(std::shared_ptr<const TKVBaseMap> baseMap);
  ~TKVMapRendering();

  const std::shared_ptr<TKVGestureHandlerView>& gestureHandlerView() const { return gestureHandlerView_; }
  /// The map view; null once that is gone.
  UIView* hostView() const;
  TKVScreenInfo screenInfo() const { return {}; }

  const std::shared_ptr<const TKVBaseMap>& baseMap() const { return baseMap_; }
  void setBaseMap(std::shared_ptr<const TKVBaseMap> baseMap) { change(baseMap_, std::move(baseMap)); }
  bool isNightMode() const { return nightMode_; }
  void setNightMode(bool night) { change(nightMode_, night); }
  /// While navigating, the user is a chevron rather than a dot.
  bool isNavigating() const { return navigating_; }
  void setNavigating(bool navigating) { change(navigating_, navigating); }
  /// Whether the user is shown at all.
  bool myLocationAvailable() const { return myLocationAvailable_; }
  void setMyLocationAvailable(bool available) { change(myLocationAvailable_, available); }

  /// The map holds a provider until it is removed, and tells it of the renderer at once if there is one.
  void addEntityProvider(std::shared_ptr<TKVEntityProvider> provider);
  void removeEntityProvider(std::shared_ptr<TKVEntityProvider> provider);
  TKVLabelsEntityProvider& labelsEntityProvider() { return labels_; }
  TKVClientVectorOpsEntityProvider& clientVectorOpsEntityProvider() { return clientVectorOps_; }
  TKVPointsEntityProvider& pointsEntityProvider() { return points_; }
  TKVIndoorState& indoorState() { return indoorState_; }
  TKVCalloutManager& calloutManager() { return calloutManager_; }
  const std::shared_ptr<tkvcore::vector::CalloutSharedState>& calloutState() const { return calloutManager_.state(); }
  const std::vector<std::shared_ptr<TKVMarker>>& markers() const { return markers_; }

  /// Hands over the style table from the main queue.
  void loadStyleTable(std::function<void(TKVStyleTable::Ptr)> handler) const;

  /// `behavior` runs before every frame for as long as the token lives.
  Observation addBehavior(std::function<void()> behavior) const {
    return willRenderFrame_.observe(std::move(behavior));
  }

  // Without a renderer there are no frames and nothing is drawn. Each does nothing when repeated.
  void createRenderer();
  void destroyRenderer();

  /// Runs a frame and answers what it shows.
  TKVMapScene scene();

  /// Sent when night mode, or anything else that is set above, changes.
  Signal<> didChange;

 private:
  friend class TKVMapView;
  friend class TKVMarker;

  template <typename T>
  void change(T& member, T value) {
    if (member == value) return;
    member = std::move(value);
    setNeedsDisplay();
    didChange.emit();
  }
  void setNeedsDisplay();
  void updateCamera();
  void runFrame();
  void tick();
  void paint(CGContext& context);
  /// Offers a tap to the providers, the topmost first.
  void tapEntities(CGPoint point);

  std::shared_ptr<TKVGestureHandlerView> gestureHandlerView_;
  std::shared_ptr<const TKVBaseMap> baseMap_;
  bool nightMode_ = false;
  bool navigating_ = false;
  bool myLocationAvailable_ = false;
  bool wasAnimating_ = false;

  std::vector<std::shared_ptr<TKVEntityProvider>> providers_;  // By rising pass.
  std::vector<std::shared_ptr<TKVMarker>> markers_;
  TKVLabelsEntityProvider labels_;
  TKVClientVectorOpsEntityProvider clientVectorOps_;
  TKVPointsEntityProvider points_;
  TKVIndoorState indoorState_;
  TKVCalloutManager calloutManager_;
  /// The map view's controls that show over the map, which its writing keeps clear of.
  std::vector<CGRect> controlFrames_;

  std::unique_ptr<MapRenderer> renderer_;
  std::shared_ptr<tkvcore::vector::Camera> camera_ = std::make_shared<tkvcore::vector::Camera>();
  dispatch::ScheduledTask frames_;
  Signal<> willRenderFrame_;
};
