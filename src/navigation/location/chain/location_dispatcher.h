#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "kits/style/travel/travel_mode.h"
#include "navigation/location/source/location_source.h"
#include "util/listener_set.h"

class TKVx_LocationDispatcher;

/// Takes the locations of the step before it in the chain, on the main thread.
class TKVx_LocationListener {
 public:
  virtual ~TKVx_LocationListener() = default;
  /// `location` is never null.
  virtual void updateLocation(const TKVDLocation::Ptr& location, TKVx_LocationDispatcher& dispatcher) = 0;
  virtual void receivedUnknownLocation() {}
};

/// A step of the chain: it listens to the step before it and provides for the one after.
class TKVx_LocationPipelineProvider : public TKVx_LocationProvider, public TKVx_LocationListener {
 public:
  virtual XEJTravelMode travelMode() const { return travelMode_; }
  void setTravelMode(XEJTravelMode mode) { travelMode_ = mode; }

 private:
  std::atomic<XEJTravelMode> travelMode_ = XEJTravelMode::kInvalid;
};

/// Passes each provider's locations to its weakly held listeners, on the provider's thread and with no lock held.
/// Must be owned by a shared pointer. Thread-safe.
class TKVx_LocationDispatcher : public std::enable_shared_from_this<TKVx_LocationDispatcher> {
 public:
  /// A new listener gets the provider's last location at once, if that has a position.
  void addListener(const std::shared_ptr<TKVx_LocationListener>& listener, TKVx_LocationProviderID providerID);
  /// Only the named provider's table loses the listener, so one that listens to two providers keeps the other. The
  /// last location of a provider that is left without listeners is forgotten.
  void removeListener(const TKVx_LocationListener* listener, TKVx_LocationProviderID providerID);
  void removeAllListeners();

  void providerDidUpdateToLocation(const TKVx_LocationProvider& provider, TKVDLocation::Ptr location);

 private:
  struct Channel {
    ListenerSet<TKVx_LocationListener> listeners;
    TKVDLocation::Ptr lastLocation;
  };

  std::mutex mutex_;
  std::unordered_map<TKVx_LocationProviderID, Channel> channels_;
};
