#pragma once

#include <array>

#include "navigation/guidance/speed_limit/speed_limit_info.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"

inline UIFont SpeedValueFont(CGFloat size) { return UIFont::withName("AvenirNextCondensed-DemiBold", size); }
inline UIFont SpeedUnitFont(CGFloat size) { return UIFont::withName("AvenirNextCondensed-Medium", size); }

/// The colours that the host has chosen for minor and major speeding, by day and by night.
class SpeedingColors {
 public:
  /// No colour where the host has chosen none, and for the other speeding types.
  UIColor get(TKVNSpeedingType type, bool nightMode) const {
    return isSpeeding(type) ? colors_[index(type, nightMode)] : UIColor();
  }
  /// Ignores the other speeding types.
  void set(const UIColor& color, TKVNSpeedingType type, bool nightMode) {
    if (isSpeeding(type)) colors_[index(type, nightMode)] = color;
  }

 private:
  static bool isSpeeding(TKVNSpeedingType type) {
    return type == TKVNSpeedingType::kMinor || type == TKVNSpeedingType::kMajor;
  }
  static size_t index(TKVNSpeedingType type, bool nightMode) {
    return (type == TKVNSpeedingType::kMajor ? 2 : 0) + (nightMode ? 1 : 0);
  }

  std::array<UIColor, 4> colors_;
};
