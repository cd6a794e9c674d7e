#pragma once

#include <string>

#include "platform/graphics/image.h"

/// The line icons drawn by `TKVx_HWQIcon`.
enum class HWQIconType {
  kCheck = 8,
  kClose = 12,
  kEdit = 13,
  kDelete = 14,
  kEmail = 15,
  kInfo = 17,
  kMore = 21,
  kDisclosure = 30,
  kCheckboxOff = 31,
  kCheckboxOn = 32,
};

/// Line icons, 24 points square. An unknown type has no image and no texts.
struct TKVx_HWQIcon {
  static UIImage imageWithType(HWQIconType type, const UIColor& color);
  static UIImage templateImageWithType(HWQIconType type);
  static std::string identifierForType(HWQIconType type);
  static std::string accessibilityLabelForType(HWQIconType type);
};
