#pragma once

#include "platform/graphics/geometry.h"
#include "platform/graphics/traits.h"

/// The classes of screen for which layouts keep their own measures.
enum class DRUXDeviceStyle {
  kSmall = 0,   ///< A phone.
  kMedium = 1,  ///< A tablet on its side.
  kLarge = 2,   ///< An upright tablet.
};

/// A length for each device style.
struct DRUXStyledCGFloatMetric {
  CGFloat small = 0;
  CGFloat medium = 0;
  CGFloat large = 0;

  static constexpr DRUXStyledCGFloatMetric constant(CGFloat value) { return {value, value, value}; }
  constexpr CGFloat valueFor(DRUXDeviceStyle style) const {
    return style == DRUXDeviceStyle::kSmall ? small : style == DRUXDeviceStyle::kMedium ? medium : large;
  }
  bool operator==(const DRUXStyledCGFloatMetric&) const = default;
};

/// Insets whose every side has a length for each device style.
struct DRUXStyledUIEdgeInsetsMetric {
  DRUXStyledCGFloatMetric top = {};
  DRUXStyledCGFloatMetric left = {};
  DRUXStyledCGFloatMetric bottom = {};
  DRUXStyledCGFloatMetric right = {};

  constexpr UIEdgeInsets valueFor(DRUXDeviceStyle style) const {
    return {top.valueFor(style), left.valueFor(style), bottom.valueFor(style), right.valueFor(style)};
  }
  bool operator==(const DRUXStyledUIEdgeInsetsMetric&) const = default;
};

inline constexpr DRUXStyledCGFloatMetric TKVx_DRUXStyledCGFloatMetricZero;
inline constexpr CGFloat TKVx_DRUXMinimumTapDimension = 44;

/// One pixel of the main screen.
inline CGFloat TKVx_DRUXDefaultCellDividerThickness() { return 1 / MainScreenScale(); }

/// Whether a controller of this size, either way up, is on one of the narrowest phones.
constexpr bool TKVIsSmallViewControllerBoundsSize(CGSize size) { return std::min(size.width, size.height) < 375; }

bool TKVx_DRUXIsiPadIdiom();
/// While the override is set, a tablet is laid out like a phone.
bool TKVx_DRUXDeviceStyleGetOverrideToAlwaysBeSmall();
void TKVx_DRUXDeviceStyleSetOverrideToAlwaysBeSmall(bool alwaysSmall);
DRUXDeviceStyle DRUXDeviceStyleForOrientation(bool isPortrait);

/// The paddings that lists, cards and navigation views share.
struct TKVx_DRUXStyle {
  /// From the edge of the screen to any content.
  static constexpr DRUXStyledCGFloatMetric pdMainMetric() { return {16, 24, 24}; }
  /// From the edge of the screen, or of a card, to text that follows an icon.
  static constexpr DRUXStyledCGFloatMetric pdContentMetric() { return {72, 80, 80}; }
  static constexpr DRUXStyledCGFloatMetric pdCardContentMetric() { return {64, 72, 72}; }
  static constexpr CGFloat pdGeneralV() { return 8; }

  static constexpr CGFloat pdMainForDeviceStyle(DRUXDeviceStyle style) { return pdMainMetric().valueFor(style); }
  static constexpr CGFloat pdContentForDeviceStyle(DRUXDeviceStyle style) { return pdContentMetric().valueFor(style); }
  /// For this device; a tablet has the same padding either way up.
  static CGFloat pdMain() { return pdMainForDeviceStyle(DRUXDeviceStyleForOrientation(true)); }
  static CGFloat pdContent() { return pdContentForDeviceStyle(DRUXDeviceStyleForOrientation(true)); }
};
