#pragma once

#include <memory>
#include <vector>

#include "map_framework/map_view/callouts/callout.h"
#include "map_framework/map_view/entities/entity_provider.h"
#include "map_framework/map_view/scene.h"

/// Holds a map's callouts and finds each a free place. One that has none is left out of the frame.
class TKVCalloutManager : public TKVMapContent {
 public:
  const std::shared_ptr<tkvcore::vector::CalloutSharedState>& state() const { return state_; }
  const std::vector<TKVCallout::Ptr>& callouts() const { return callouts_; }
  void addCallouts(const std::vector<TKVCallout::Ptr>& callouts);
  void removeCallouts(const std::vector<TKVCallout::Ptr>& callouts);

  /// Places the callouts among everything else in `scene`.
  std::vector<TKVSceneCallout> place(const TKVMapScene& scene, CGFloat screenScale);
  /// Whether a callout's content or visibility, or the room for it, has changed since the last placement.
  bool needsPlacement() const;

 private:
  std::vector<CGRect> frames() const;

  std::shared_ptr<tkvcore::vector::CalloutSharedState> state_ = std::make_shared<tkvcore::vector::CalloutSharedState>();
  std::vector<TKVCallout::Ptr> callouts_;
  std::vector<CGRect> placedFrames_;
  bool placedNightMode_ = false;
};
