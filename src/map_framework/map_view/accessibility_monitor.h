#pragma once

#include "platform/graphics/font.h"

/// Whether a piece of map text grows with the user's preferred text size.
enum class TKVDynamicTextMode { kEnabled = 0, kDisabled = 1 };

/// The user's accessibility settings that bear on the map. Main thread only.
class TKVAccessibilityMonitor {
 public:
  static TKVAccessibilityMonitor& sharedInstance() {
    static TKVAccessibilityMonitor monitor;
    return monitor;
  }

  bool isReduceMotionEnabled() const { return reduceMotion_; }
  /// For the host.
  void setReduceMotionEnabled(bool enabled) { reduceMotion_ = enabled; }

  /// Limited, so that text never crowds out the map.
  CGFloat dynamicTextMultiplierWithMode(TKVDynamicTextMode mode) const {
    if (mode == TKVDynamicTextMode::kDisabled) return 1;
    return std::clamp(TextScaleForContentSizeCategory(UITraitCollection::system().preferredContentSizeCategory), 1.0,
                      1.5);
  }

 private:
  bool reduceMotion_ = false;
};
