#pragma once

#include <functional>

#include "platform/views/view.h"

/// A view or controller that stands above what it is in.
class TKVx_FLXElevatable {
 public:
  /// Its own height, in points.
  virtual CGFloat flx_currentElevation() const = 0;

  /// Gets the absolute elevation, after it or something that it is in has moved.
  std::function<void(CGFloat absoluteElevation)> flx_elevationDidChangeBlock;
  /// Unless negative, stands in for the height of all that it is in.
  CGFloat flx_overrideBaseElevation = -1;

 protected:
  ~TKVx_FLXElevatable() = default;
};

/// The summed elevations of the views around this one and of their controllers.
CGFloat TKVx_flx_baseElevation(UIView& view);
/// That and the view's own.
CGFloat TKVx_flx_absoluteElevation(UIView& view);
/// Tells the view and everything in it.
void TKVx_flx_elevationDidChange(UIView& view);
