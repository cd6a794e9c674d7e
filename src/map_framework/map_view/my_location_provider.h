#pragma once

#include <memory>
#include <optional>

#include "platform/location/location.h"

class TKVMyLocationProvider;

/// Hears each new position of the user, with the heading the device faces.
class TKVMyLocationProviderDelegate {
 public:
  virtual ~TKVMyLocationProviderDelegate() = default;
  /// The heading is in degrees, and negative when unknown.
  virtual void locationProviderDidUpdateLocation(TKVMyLocationProvider& provider, const CLLocation& location,
                                                 double deviceHeading) = 0;
};

/// Tells a map that is not navigating where to show the user.
class TKVMyLocationProvider {
 public:
  virtual ~TKVMyLocationProvider() = default;

  virtual std::optional<CLLocation> lastLocation() const = 0;
  virtual double lastDeviceHeading() const = 0;

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  std::shared_ptr<TKVMyLocationProviderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVMyLocationProviderDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  bool enabled_ = true;
  std::weak_ptr<TKVMyLocationProviderDelegate> delegate_;
};
