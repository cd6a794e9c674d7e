#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/image.h"
#include "platform/views/collections/index_path.h"

/// How the cells of a section are drawn: edge to edge, in a grouped block, or as separate cards.
enum class HWQCellStyle { kPlain = 0, kGrouped = 1, kCard = 2 };

/// Where a cell stands in its section. The only one is both first and last.
enum class HWQOrdinalPosition { kUnknown = 0, kFirst = 1, kMiddle = 2, kLast = 4, kOnly = 5 };

constexpr bool IsFirstInSection(HWQOrdinalPosition position) {
  return position == HWQOrdinalPosition::kFirst || position == HWQOrdinalPosition::kOnly;
}
constexpr bool IsLastInSection(HWQOrdinalPosition position) {
  return position == HWQOrdinalPosition::kLast || position == HWQOrdinalPosition::kOnly;
}

/// Varies the style within a collection. No answer leaves it to the style controller.
class TKVx_HWQCollectionViewStyleDelegate {
 public:
  virtual ~TKVx_HWQCollectionViewStyleDelegate() = default;
  virtual std::optional<HWQCellStyle> cellStyleForSection(int /*section*/) const { return {}; }
  virtual std::optional<UIColor> innerBackgroundColorAtIndexPath(NSIndexPath) const { return {}; }
};

/// The look of a collection's cards and dividers.
struct TKVx_HWQCollectionViewStyleController {
  std::weak_ptr<TKVx_HWQCollectionViewStyleDelegate> delegate;
  HWQCellStyle cellStyle = HWQCellStyle::kPlain;
  UIColor innerBackgroundColor = UIColor::whiteColor();
  CGFloat cellDividerHeight = 1;
  UIColor cellDividerColor;
  CGFloat borderWidth = 0;
  CGFloat borderRadius = 0;
  UIColor borderColor = UIColor::withLightAndDark(UIColor::withWhite(0, 0.12), UIColor::withWhite(1, 0.12));
  /// The room left around a card for its shadow.
  CGFloat shadowWidth = 0;
  CGSize shadowOffset;
  UIColor shadowColor;

  bool isCardStyleAtSectionIndex(int section) const;
  std::optional<UIColor> delegatedBackgroundColor(NSIndexPath path) const;
  /// An image to stretch over a cell: its slice of the section's card, or else just the inner colour.
  UIImage cellBackgroundImage(HWQOrdinalPosition position, NSIndexPath path,
                              const UITraitCollection& traits = UITraitCollection::current()) const;
};
