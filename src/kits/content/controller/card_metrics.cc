#include "kits/content/controller/card_metrics.h"

#include "kits/tokens/design_system.h"
#include "map_framework/components/support/view_helpers.h"

namespace {

constexpr CGFloat kNarrowScreenMargin = 8;
constexpr CGFloat kSideBySideMargin = 4;
constexpr CGFloat kTabletVerticalMargin = 12;

bool IsWideTablet(UIUserInterfaceSizeClass sizeClass) {
  return TKVx_DRUXIsiPadIdiom() && sizeClass != UIUserInterfaceSizeClass::kCompact;
}

CGFloat SideMargin(DRUXCardInsetType type, UIUserInterfaceSizeClass sizeClass) {
  constexpr CGFloat kMarginsByType[] = {16, 64, 172, 8};
  if (!IsWideTablet(sizeClass)) return kNarrowScreenMargin;
  const auto index = static_cast<size_t>(type);
  return index < std::size(kMarginsByType) ? kMarginsByType[index] : 0;
}

CGFloat VerticalMargin(bool forTablet) { return forTablet ? kTabletVerticalMargin : TKVx_DRUXStyle::pdGeneralV(); }

}  // namespace

void TKVx_DRUXCardMetrics::configureStyleController(Style& style) {
  style.shadowWidth = defaultCardShadowWidth();
  style.borderRadius = defaultCardBorderRadius();
  style.shadowOffset = {0, 1};
  style.shadowColor = UIColor::withWhite(0, 0.2);
  style.borderWidth = defaultCardBorderWidth();
}

UIImage TKVx_DRUXCardMetrics::cardBackgroundForPosition(HWQOrdinalPosition position, const UIColor& backgroundColor) {
  Style style;
  configureStyleController(style);
  style.cellStyle = HWQCellStyle::kCard;
  style.innerBackgroundColor = backgroundColor;
  return style.cellBackgroundImage(position, {});
}

UIEdgeInsets TKVx_DRUXCardMetrics::cardContentInsetsForStyleController(const Style& style, DRUXCardInsetType insetType,
                                                                       UIUserInterfaceSizeClass horizontalSizeClass,
                                                                       bool isFirst, bool isLast) {
  const CGFloat edge = style.borderWidth + style.shadowWidth;
  const CGFloat vertical = VerticalMargin(TKVx_DRUXIsiPadIdiom());
  if (insetType == DRUXCardInsetType::kSideBySide) {
    const CGFloat outer = SideMargin(DRUXCardInsetType::kNarrow, horizontalSizeClass);
    return {vertical, (isFirst ? outer : kSideBySideMargin) - edge, vertical - edge,
            (isLast ? outer : kSideBySideMargin) - edge};
  }
  const CGFloat side = SideMargin(insetType, horizontalSizeClass) - edge;
  return {VerticalMargin(isFirst && IsWideTablet(horizontalSizeClass)), side, isLast ? vertical - edge : 0, side};
}

UIEdgeInsets TKVx_DRUXCardMetrics::nonCardInsetsForInsetType(DRUXCardInsetType insetType,
                                                             UIUserInterfaceSizeClass horizontalSizeClass) {
  const CGFloat side = SideMargin(insetType, horizontalSizeClass) - kNarrowScreenMargin;
  return {.left = side, .right = side};
}

std::shared_ptr<TKVx_HWQCollectionViewStyleController> TKVx_DRUXDefaultCollectionViewStyleController() {
  auto style = std::make_shared<TKVx_HWQCollectionViewStyleController>();
  style->cellDividerHeight = TKVx_DRUXDefaultCellDividerThickness();
  style->cellDividerColor = TKVx_DRUXDefaultCellDividerColor();
  style->innerBackgroundColor = TKVx_InjectWEFColor()->surface();
  TKVx_DRUXCardMetrics::configureStyleController(*style);
  return style;
}
