#pragma once

#include <memory>

#include "map_framework/components/collections/style_controller.h"

/// How far cards keep from the sides of a wide tablet.
enum class DRUXCardInsetType { kNarrow = 0, kMedium = 1, kWide = 2, kSideBySide = 3, kNone = 4 };

/// The measures of cards, for this device.
struct TKVx_DRUXCardMetrics {
  using Style = TKVx_HWQCollectionViewStyleController;

  static CGFloat defaultCardBorderWidth() { return 1 / MainScreenScale(); }
  static constexpr CGFloat defaultCardShadowWidth() { return 2; }
  static constexpr CGFloat defaultCardBorderRadius() { return 2; }
  static constexpr UIEdgeInsets cardBackgroundImageResizableCapinsets() { return UIEdgeInsets::all(12); }

  /// Gives it the default border and shadow.
  static void configureStyleController(Style& style);
  static UIImage cardBackgroundForPosition(HWQOrdinalPosition position, const UIColor& backgroundColor);
  /// Around a card, whose border and shadow count towards its margins.
  static UIEdgeInsets cardContentInsetsForStyleController(const Style& style, DRUXCardInsetType insetType,
                                                          UIUserInterfaceSizeClass horizontalSizeClass, bool isFirst,
                                                          bool isLast);
  static UIEdgeInsets nonCardInsetsForInsetType(DRUXCardInsetType insetType,
                                                UIUserInterfaceSizeClass horizontalSizeClass);
};

/// A new one, for plain rows with hairline dividers.
std::shared_ptr<TKVx_HWQCollectionViewStyleController> TKVx_DRUXDefaultCollectionViewStyleController();
