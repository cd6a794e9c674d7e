#include "navigation/location/chain/location_dispatcher.h"

void TKVx_LocationDispatcher::addListener(const std::shared_ptr<TKVx_LocationListener>& listener,
                                          TKVx_LocationProviderID providerID) {
  std::unique_lock lock(mutex_);
  Channel& channel = channels_[providerID];
  if (!channel.listeners.add(listener)) return;
  const TKVDLocation::Ptr last = channel.lastLocation;
  lock.unlock();
  if (last && last->hasPosition()) listener->updateLocation(last, *this);
}

void TKVx_LocationDispatcher::removeListener(const TKVx_LocationListener* listener,
                                             TKVx_LocationProviderID providerID) {
  const std::lock_guard lock(mutex_);
  Channel& channel = channels_[providerID];
  channel.listeners.remove(listener);
  if (channel.listeners.empty()) channel.lastLocation = nullptr;
}

void TKVx_LocationDispatcher::removeAllListeners() {
  const std::lock_guard lock(mutex_);
  channels_.clear();
}

void TKVx_LocationDispatcher::providerDidUpdateToLocation(const TKVx_LocationProvider& provider,
                                                          TKVDLocation::Ptr location) {
  if (!location) return;
  std::unique_lock lock(mutex_);
  Channel& channel = channels_[provider.locationProviderID()];
  channel.lastLocation = location;
  const auto listeners = channel.listeners.snapshot();
  lock.unlock();
  for (const auto& listener : listeners) listener->updateLocation(location, *this);
}
