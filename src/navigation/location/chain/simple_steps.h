#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "navigation/location/chain/location_dispatcher.h"

/// Remembers the last location it was given; as a provider it also passes it on. Thread-safe.
class TKVx_MostRecentLocationListener final : public TKVx_LocationProvider, public TKVx_LocationListener {
 public:
  explicit TKVx_MostRecentLocationListener(bool isProvider) : isProvider_(isProvider) {}

  TKVDLocation::Ptr mostRecentLocation() const;
  bool isProvider() const { return isProvider_; }
  void setIsProvider(bool isProvider) { isProvider_ = isProvider; }

  void updateLocation(const TKVDLocation::Ptr& location, TKVx_LocationDispatcher& dispatcher) override;

 private:
  std::atomic<bool> isProvider_;
  mutable std::mutex mutex_;
  TKVDLocation::Ptr mostRecentLocation_;
};

/// Corrects fixes that will not be snapped: no accuracy better than is credible, and the compass as the bearing until
/// the device has once reported a course.
class TKVx_LocationFixupProvider final : public TKVx_LocationPipelineProvider {
 public:
  static void adjustAccuracy(TKVDMutableLocation& location);
  void setBearingFromCompassIfNoGPSBearing(TKVDMutableLocation& location);

  void updateLocation(const TKVDLocation::Ptr& location, TKVx_LocationDispatcher& dispatcher) override;

 private:
  bool hasSeenValidBearing_ = false;
};

/// Refines a walker's position from what it sees: shown each location, it gives the position to use instead.
class GeoARRefinementDelegate {
 public:
  virtual ~GeoARRefinementDelegate() = default;
  virtual void processPrerefinementLocation(const TKVDLocation::Ptr& location) = 0;
  virtual TKVDLocation::Ptr createRefinedPosition() = 0;
};

/// Lets a delegate that knows better replace a walker's position. Thread-safe.
class TKVx_GeoARRefinementLocationProvider final : public TKVx_LocationPipelineProvider {
 public:
  std::shared_ptr<GeoARRefinementDelegate> delegate() const;
  void setDelegate(std::weak_ptr<GeoARRefinementDelegate> delegate);

  XEJTravelMode travelMode() const override { return XEJTravelMode::kWalking; }
  void updateLocation(const TKVDLocation::Ptr& location, TKVx_LocationDispatcher& dispatcher) override;

 private:
  mutable std::mutex mutex_;
  std::weak_ptr<GeoARRefinementDelegate> delegate_;
};
