#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "map_framework/services/network/connection.h"
#include "navigation/directions/model/location_descriptors.h"
#include "navigation/location/chain/location_dispatcher.h"

/// Keeps its listeners supplied with the descriptors that tell servers where the device is: the current location, then
/// the start of the route being followed. Shared by all sessions. Thread-safe.
class TKVx_LocationDescriptorManager final : public TKVx_LocationProvider, public TKVx_LocationListener {
 public:
  using Descriptor = TKVx_LOCULocationDescriptor;

  static Descriptor locationDescriptorForLocation(const TKVDLocation& location) {
    return LocationDescriptorForLocation(location);
  }
  static Descriptor routeSnappedLocationDescriptorForLocation(const TKVDLocation& location) {
    return RouteSnappedLocationDescriptorForLocation(location);
  }
  static Descriptor directionsStartLocationDescriptorForLocation(const TKVDLocation& location) {
    return DirectionsStartLocationDescriptorForLocation(location);
  }

  /// Listeners are held weakly.
  void addListener(const std::shared_ptr<TKVLocationDescriptorListener>& listener);
  void removeListener(const TKVLocationDescriptorListener* listener);

  std::optional<Descriptor> directionsStartLocationDescriptor() const;
  void setDirectionsStartLocationDescriptor(std::optional<Descriptor> descriptor);

  void updateLocation(const TKVDLocation::Ptr& location, TKVx_LocationDispatcher& dispatcher) override;
  void receivedUnknownLocation() override;

 private:
  /// Releases the lock before it calls them.
  void updateListeners(std::unique_lock<std::mutex> lock);

  mutable std::mutex mutex_;
  ListenerSet<TKVLocationDescriptorListener> listeners_;
  TKVDLocation::Ptr lastLocation_;
  std::optional<Descriptor> directionsStart_;
};
