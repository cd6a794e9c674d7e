#pragma once

#include "platform/graphics/geometry.h"

// The traits of a `UITraitCollection` below. An unspecified one is left to the traits it is laid over.
enum class UIUserInterfaceStyle { kUnspecified = 0, kLight = 1, kDark = 2 };
enum class UIUserInterfaceLevel { kUnspecified = -1, kBase = 0, kElevated = 1 };
enum class UIAccessibilityContrast { kUnspecified = -1, kNormal = 0, kHigh = 1 };
enum class UILegibilityWeight { kUnspecified = -1, kRegular = 0, kBold = 1 };
enum class UIUserInterfaceSizeClass { kUnspecified = 0, kCompact = 1, kRegular = 2 };
enum class UIUserInterfaceIdiom { kUnspecified = -1, kPhone = 0, kPad = 1, kCarPlay = 3 };
enum class UITraitLayoutDirection { kUnspecified = -1, kLeftToRight = 0, kRightToLeft = 1 };

/// The text size the user prefers, smallest first. `kLarge` is the usual setting.
enum class UIContentSizeCategory {
  kUnspecified,
  kExtraSmall,
  kSmall,
  kMedium,
  kLarge,
  kExtraLarge,
  kExtraExtraLarge,
  kExtraExtraExtraLarge,
  kAccessibilityMedium,
  kAccessibilityLarge,
  kAccessibilityExtraLarge,
  kAccessibilityExtraExtraLarge,
  kAccessibilityExtraExtraExtraLarge,
};

/// The circumstances in which something is shown; dynamic colours and images resolve against them.
struct UITraitCollection {
  UIUserInterfaceStyle userInterfaceStyle = UIUserInterfaceStyle::kUnspecified;
  UIUserInterfaceLevel userInterfaceLevel = UIUserInterfaceLevel::kUnspecified;
  UIAccessibilityContrast accessibilityContrast = UIAccessibilityContrast::kUnspecified;
  UILegibilityWeight legibilityWeight = UILegibilityWeight::kUnspecified;
  UITraitLayoutDirection layoutDirection = UITraitLayoutDirection::kUnspecified;
  UIUserInterfaceSizeClass horizontalSizeClass = UIUserInterfaceSizeClass::kUnspecified;
  UIUserInterfaceSizeClass verticalSizeClass = UIUserInterfaceSizeClass::kUnspecified;
  UIUserInterfaceIdiom userInterfaceIdiom = UIUserInterfaceIdiom::kUnspecified;
  UIContentSizeCategory preferredContentSizeCategory = UIContentSizeCategory::kUnspecified;
  /// Pixels to a point; 0 is unspecified.
  CGFloat displayScale = 0;

  static constexpr UITraitCollection light() { return {.userInterfaceStyle = UIUserInterfaceStyle::kLight}; }
  static constexpr UITraitCollection dark() { return {.userInterfaceStyle = UIUserInterfaceStyle::kDark}; }

  /// The device's settings, as the host last gave them.
  static UITraitCollection system();
  static void setSystem(const UITraitCollection& traits);
  /// The system's traits, overridden by every `ScopedTraitCollection` alive on this thread.
  static UITraitCollection current();

  bool isDark() const { return userInterfaceStyle == UIUserInterfaceStyle::kDark; }
  bool isElevated() const { return userInterfaceLevel == UIUserInterfaceLevel::kElevated; }
  bool isHighContrast() const { return accessibilityContrast == UIAccessibilityContrast::kHigh; }
  bool isRightToLeft() const { return layoutDirection == UITraitLayoutDirection::kRightToLeft; }

  /// These traits with every trait that `overrides` specifies replaced.
  UITraitCollection overriddenBy(const UITraitCollection& overrides) const;
  /// Whether a dynamic colour may resolve differently for `other`.
  bool hasDifferentColorAppearance(const UITraitCollection& other) const;

  bool operator==(const UITraitCollection&) const = default;
};

/// Lays traits over the current ones of this thread for as long as it lives.
class ScopedTraitCollection {
 public:
  explicit ScopedTraitCollection(const UITraitCollection& overrides);
  ~ScopedTraitCollection();
  ScopedTraitCollection(const ScopedTraitCollection&) = delete;
  ScopedTraitCollection& operator=(const ScopedTraitCollection&) = delete;

 private:
  UITraitCollection previous_;
};

/// Pixels to a point on the main screen: the system's display scale, or 2 while that is unspecified.
CGFloat MainScreenScale();
