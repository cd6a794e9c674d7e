#pragma once

#include <functional>
#include <memory>

#include "map_framework/components/ink/ink_view.h"

/// Shows ink for the touches on a view, without taking them from it.
class TKVx_FLXInkTouchController {
 public:
  /// Gets a point of the view, and answers null where there is to be no ink.
  using InkViewProvider = std::function<std::shared_ptr<TKVx_FLXInkView>(CGPoint location)>;

  explicit TKVx_FLXInkTouchController(const std::shared_ptr<UIView>& view);
  ~TKVx_FLXInkTouchController();
  TKVx_FLXInkTouchController(const TKVx_FLXInkTouchController&) = delete;
  TKVx_FLXInkTouchController& operator=(const TKVx_FLXInkTouchController&) = delete;

  /// Without a provider, the ink view made by `addInkView` takes every touch.
  void setInkViewProvider(InkViewProvider provider);
  /// Starts to watch the view.
  void addInkView();
  /// Waits a moment before the ink spreads, so that the start of a scroll shows none.
  void setDelaysInkSpread(bool delays);
  /// Lets go of the ink of the present touch.
  void cancelInkTouchProcessing();

 private:
  class Watcher;

  std::weak_ptr<UIView> view_;
  std::shared_ptr<Watcher> watcher_;
};
