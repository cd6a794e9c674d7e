#pragma once

#include <memory>

#include "platform/graphics/geometry.h"

class TKVNavigationUIBoundsProvider;

/// Hears when any navigation view moves or changes size.
class TKVNavigationUIBoundsProviderDelegate {
 public:
  virtual ~TKVNavigationUIBoundsProviderDelegate() = default;
  virtual void navUIBoundsProviderDidUpdateBounds(TKVNavigationUIBoundsProvider& provider) = 0;
};

/// Says where the navigation views lie over the map, in the map view's points. One that is not shown has empty bounds.
class TKVNavigationUIBoundsProvider {
 public:
  virtual ~TKVNavigationUIBoundsProvider() = default;

  /// The free part of the map, in which callouts may be placed.
  virtual CGRect calloutViewport() const = 0;
  virtual CGRect headerExtraBounds() const = 0;
  virtual CGRect recenterButtonBounds() const = 0;
  virtual CGRect speedLimitBounds() const = 0;
  /// The map's compass. It comes and goes as the map turns, which moves no view, so this is its place whether or not
  /// it shows now.
  virtual CGRect compassBounds() const = 0;

  std::shared_ptr<TKVNavigationUIBoundsProviderDelegate> navUIBoundsProviderDelegate() const {
    return boundsDelegate_.lock();
  }
  void setNavUIBoundsProviderDelegate(std::weak_ptr<TKVNavigationUIBoundsProviderDelegate> delegate) {
    boundsDelegate_ = std::move(delegate);
  }

 private:
  std::weak_ptr<TKVNavigationUIBoundsProviderDelegate> boundsDelegate_;
};
