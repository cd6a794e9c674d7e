#pragma once

#include <memory>
#include <optional>

#include "map_framework/map_view/my_location_provider.h"
#include "navigation/api/road_snapped_location_provider.h"

/// Makes road-snapped locations the source of a map's my-location dot.
class TKVNXRoadSnappedLocationForwarder final : public TKVMyLocationProvider,
                                                public TKVRoadSnappedLocationProviderListener {
 public:
  static std::shared_ptr<TKVNXRoadSnappedLocationForwarder> create(
      std::shared_ptr<TKVRoadSnappedLocationProvider> locationProvider);

  const std::shared_ptr<TKVRoadSnappedLocationProvider>& locationProvider() const { return locationProvider_; }
  std::optional<CLLocation> lastLocation() const override { return lastLocation_; }
  /// The last course that was known.
  double lastDeviceHeading() const override { return lastDeviceHeading_; }

  void locationProviderDidUpdateLocation(TKVRoadSnappedLocationProvider&, const CLLocation& location) override;

 private:
  TKVNXRoadSnappedLocationForwarder() = default;

  double lastDeviceHeading_ = 0;
  std::optional<CLLocation> lastLocation_;
  std::shared_ptr<TKVRoadSnappedLocationProvider> locationProvider_;
};
