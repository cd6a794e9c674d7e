#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/location/location_manager.h"

/// Tells roughly where the device is, as an S2 cell some two kilometres wide. It never asks for permission.
class TKVNavigationS2CellIDService : public CLLocationManagerDelegate {
 public:
  using Callback = std::function<void(uint64_t cellID)>;

  static std::shared_ptr<TKVNavigationS2CellIDService> sharedInstance();
  /// Answers on the main queue, with 0 when no location can be had.
  static void cellIDWithCallback(Callback callback);
  static void setLocationManager(std::shared_ptr<CLLocationManager> manager);

  /// Made at the first request, unless one was set.
  const std::shared_ptr<CLLocationManager>& locationManager() const { return locationManager_; }
  /// Those waiting for the next answer, in the order they asked.
  const std::vector<Callback>& callbacks() const { return callbacks_; }

  void locationManagerDidUpdateLocations(CLLocationManager& manager, const std::vector<CLLocation>& locations) override;
  void locationManagerDidFailWithError(CLLocationManager&, const foundation::Error&) override {
    triggerCallbacksWithCellID(0);
  }
  /// Answers everyone waiting, in order, and forgets them.
  void triggerCallbacksWithCellID(uint64_t cellID);

 private:
  std::shared_ptr<CLLocationManager> locationManager_;
  std::vector<Callback> callbacks_;
};
