#pragma once

#include <memory>

#include "platform/foundation/notification_center.h"
#include "platform/location/location_manager.h"

/// Posted on the default centre, with the device as sender.
inline constexpr char UIDeviceOrientationDidChangeNotification[] = "UIDeviceOrientationDidChangeNotification";

/// How the device is held, as the host reports it; unknown until the host says. Main thread only.
class UIDevice {
 public:
  static const std::shared_ptr<UIDevice>& currentDevice() {
    static const auto device = std::make_shared<UIDevice>();
    return device;
  }

  CLDeviceOrientation orientation() const { return orientation_; }
  void setOrientation(CLDeviceOrientation orientation) {
    if (orientation == orientation_) return;
    orientation_ = orientation;
    foundation::NotificationCenter::defaultCenter().post(UIDeviceOrientationDidChangeNotification, this);
  }

  /// A bit for each orientation that the host's interface turns to. At first, all but upside down.
  unsigned supportedInterfaceOrientations() const { return supportedOrientations_; }
  void setSupportedInterfaceOrientations(unsigned mask) { supportedOrientations_ = mask; }

 private:
  CLDeviceOrientation orientation_ = CLDeviceOrientation::kUnknown;
  unsigned supportedOrientations_ = 0b11010;
};
