#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "map_framework/geometry/angles.h"
#include "map_framework/services/analytics.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/location/source/location_manager_delegate.h"
#include "navigation/location/source/location_source.h"
#include "platform/location/device.h"

TKVDAccuracyConfidence TKVDAccuracyConfidenceFromHorizontalAccuracy(double meters);

/// The device's orientation when its bit is set in `mask`, else unknown.
CLDeviceOrientation TKVDGetCurrentMaskedCLDeviceOrientation(const UIDevice& device, unsigned mask);

/// The head of the pipeline: runs the device's location manager and turns its fixes into location records. While a
/// track is loaded into it, the track's events take the place of the device's. Main thread only.
class TKVDCoreLocationLocationSource final : public TKVx_LocationSource,
                                             public CLLocationManagerDelegate,
                                             public TKVDLocationManagerDelegate,
                                             public std::enable_shared_from_this<TKVDCoreLocationLocationSource> {
 public:
  static std::shared_ptr<TKVDCoreLocationLocationSource> create(std::shared_ptr<TKVTimingClock> timingClock,
                                                                std::shared_ptr<CLLocationManager> locationManager,
                                                                std::shared_ptr<UIDevice> device,
                                                                bool reducedLocationOptimization = false);
  ~TKVDCoreLocationLocationSource() override;

  /// The receiver gets the last fix on a later turn of the main queue.
  void setReceiver(std::weak_ptr<TKVx_LocationSourceReceiver> receiver) override;
  bool isAvailable() const override;
  CLAuthorizationStatus authorizationStatus() const override { return authorizationStatus_; }
  CLAccuracyAuthorization accuracyAuthorization() const override { return manager_->accuracyAuthorization(); }

  bool isEnabled() const override { return enabled_; }
  void setEnabled(bool enabled) { setSwitch(enabled_, enabled); }
  bool isReceiverListening() const override { return receiverListening_; }
  void setReceiverListening(bool listening) override { setSwitch(receiverListening_, listening); }
  bool isBackground() const { return background_; }
  void setBackground(bool background) { setSwitch(background_, background); }
  bool isCompassMode() const { return compassMode_; }
  void setCompassMode(bool compassMode) { setSwitch(compassMode_, compassMode); }
  bool isWalking() const { return walking_; }
  void setWalking(bool walking) { setSwitch(walking_, walking); }
  /// While navigating, location updates that have started are never stopped.
  bool isNavigating() const { return navigating_; }
  void setNavigating(bool navigating) { setSwitch(navigating_, navigating); }
  bool backgroundUpdatesEnabled() const { return backgroundUpdatesEnabled_; }
  void setBackgroundUpdatesEnabled(bool enabled) { setSwitch(backgroundUpdatesEnabled_, enabled); }
  /// A latch: once ready, the source stays ready.
  bool isReadyToStart() const { return readyToStart_; }
  void setReadyToStart(bool ready);
  void setDeviceOrientation(CLDeviceOrientation orientation);

  const std::optional<CLLocation>& lastLocation() const { return lastLocation_; }
  int64_t lastLocationMonotonicTimestamp() const { return lastLocationMonotonicTimestamp_; }
  double lastHeading() const { return lastHeading_; }
  double lastHeadingAccuracy() const { return lastHeadingAccuracy_; }
  bool initialAuthorizationStatusRequestInProgress() const { return initialAuthorizationStatusRequestInProgress_; }
  bool playingPseudotrack() const { return playingPseudotrack_; }

  /// Takes and sends the fix, unless it is a little older than the last one.
  void updateWithExternalLocation(const CLLocation& location) { offer(location, /*replayed=*/false); }
  void updateWithLocationIfChanged(const std::optional<CLLocation>& location);
  void sendLocationUpdate() { sendLocationUpdateWithHAccuracyDelta(0); }
  void sendLocationUpdateWithHAccuracyDelta(double meters);

  void locationManagerDidUpdateLocations(CLLocationManager&, const std::vector<CLLocation>& locations) override;
  void locationManagerDidUpdateHeading(CLLocationManager&, const CLHeading& heading) override;
  void locationManagerDidFailWithError(CLLocationManager&, const foundation::Error& error) override;
  void locationManagerDidChangeAuthorizationStatus(CLLocationManager&, CLAuthorizationStatus status) override;

  void managerDidUpdateLocations(const TKVDLocationManager& manager, const std::vector<CLLocation>& locations) override;
  void managerDidUpdateHeading(const TKVDLocationManager& manager, const CLHeading& heading) override;
  void managerDidFailWithError(const TKVDLocationManager& manager, const foundation::Error& error) override;
  void didStartPseudotrackPlayback(const TKVDLocationManager&) override { playingPseudotrack_ = true; }
  void didStopPseudotrackPlayback(const TKVDLocationManager&) override { playingPseudotrack_ = false; }

 private:
  enum class Updates { kUnknown = -1, kStopped = 0, kRunning = 1 };

  TKVDCoreLocationLocationSource(std::shared_ptr<TKVTimingClock> timingClock,
                                 std::shared_ptr<CLLocationManager> locationManager, std::shared_ptr<UIDevice> device);
  void configure(bool reducedLocationOptimization);
  void readInitialLocation(CLAuthorizationStatus status);
  void takeInitialLocation(const std::optional<CLLocation>& location);
  void didChangeOrientation();

  void setSwitch(bool& stored, bool value);
  void updateManagerSettings();
  void setUpdatingLocation(bool updating);
  void setUpdatingHeading(bool updating);
  void forgetHeading();

  bool blockLocationManagerUpdate(const TKVDLocationManager& manager) const;
  void offer(const CLLocation& location, bool replayed);
  void setLastCLLocation(const std::optional<CLLocation>& location, bool replayed = false);

  const std::shared_ptr<TKVTimingClock> timingClock_;
  const std::shared_ptr<CLLocationManager> manager_;
  const std::shared_ptr<UIDevice> currentDevice_;
  std::weak_ptr<TKVx_LocationSourceReceiver> receiver_;
  TKVAnalyticsTimer locationReadOnStartupTime_;
  Observation orientationObservation_;

  Updates updatingLocation_ = Updates::kUnknown;
  Updates updatingHeading_ = Updates::kUnknown;
  bool compassMode_ = false;
  bool background_ = false;
  bool enabled_ = false;
  bool walking_ = false;
  bool navigating_ = false;
  bool readyToStart_ = false;
  bool receiverListening_ = false;
  bool backgroundUpdatesEnabled_ = false;
  bool initialAuthorizationStatusRequestInProgress_ = true;
  bool playingPseudotrack_ = false;
  CLAuthorizationStatus authorizationStatus_ = CLAuthorizationStatus::kNotDetermined;

  std::optional<CLLocation> lastLocation_;
  bool lastLocationWasReplayed_ = false;
  int64_t lastLocationMonotonicTimestamp_ = 0;
  double lastHeading_ = kTKVAngleInvalid;
  double lastHeadingAccuracy_ = 0;
};
