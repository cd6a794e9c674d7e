#pragma once

#include <memory>
#include <typeindex>

#include "navigation/directions/model/location/location.h"
#include "platform/location/location_manager.h"

/// Tells providers apart by their class; each step of the chain listens to the provider with the id before it.
using TKVx_LocationProviderID = std::type_index;

/// Anything that hands locations to the chain. All providers of one class share an id.
class TKVx_LocationProvider {
 public:
  virtual ~TKVx_LocationProvider() = default;
  TKVx_LocationProviderID locationProviderID() const { return typeid(*this); }
};

/// Takes what a location source produces: fixes, and word that the position is unknown.
class TKVx_LocationSourceReceiver {
 public:
  virtual ~TKVx_LocationSourceReceiver() = default;
  virtual void updateLocation(const TKVDLocation::Ptr& location) = 0;
  virtual void receivedUnknownLocation() = 0;
};

/// Whether the user granted full or only reduced location accuracy.
class TKVx_LocationAccuracyAuthorizationProvider {
 public:
  virtual ~TKVx_LocationAccuracyAuthorizationProvider() = default;
  virtual CLAccuracyAuthorization accuracyAuthorization() const = 0;
};

/// Where the pipeline's fixes come from.
class TKVx_LocationSource : public TKVx_LocationProvider, public TKVx_LocationAccuracyAuthorizationProvider {
 public:
  virtual void setReceiver(std::weak_ptr<TKVx_LocationSourceReceiver> receiver) = 0;
  virtual bool isReceiverListening() const = 0;
  virtual void setReceiverListening(bool listening) = 0;

  virtual bool isEnabled() const = 0;
  virtual bool isAvailable() const = 0;
  virtual CLAuthorizationStatus authorizationStatus() const = 0;
};
