#include "kits/content/rows/section_headers.h"

#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"

UIEdgeInsets PlacesheetSectionHeaderPaddingProvider(const TKVx_DRUXBaseContentViewObject&, const UITraitCollection&) {
  return {.top = 16};
}

UIEdgeInsets DRUXTextInsetsForPlacesheetSectionHeader(const TKVx_DRUXBaseContentViewObject&, const UITraitCollection&) {
  return {.left = TKVx_DRUXStyle::pdMain()};
}

void TKVx_DRUXAdjustTextCVOForSectionHeader(TKVx_DRUXTextContentViewObject& object,
                                            DRUXInsetsProvider textInsetsProvider) {
  object.paddingProvider = PlacesheetSectionHeaderPaddingProvider;
  if (!textInsetsProvider && !object.image) textInsetsProvider = DRUXTextInsetsForPlacesheetSectionHeader;
  if (textInsetsProvider) object.layoutProviders.textInsetsProvider = textInsetsProvider;
  object.textFont = TKVx_InjectWEFFont()->headlineSmall();
  object.textColor = TKVx_DRUXDynamicPalette::sharedInstance().grey900();
  object.cellDividerPolicy = DRUXCellDividerPolicy::kCustom;
  object.cellDividerType = DRUXCellDividerType::kNone;
  object.setAccessibilityTraits(object.accessibilityTraits() | UIAccessibilityTraitHeader);
}

std::shared_ptr<TKVx_DRUXTextContentViewObject> DRUXPlacesheetSectionHeaderCVOWithTitle(
    DRUXText title, UIImage image, DRUXInsetsProvider textInsetsProvider, int32_t veType) {
  auto header = std::make_shared<TKVx_DRUXTextContentViewObject>(std::move(title), DRUXText(), std::move(image));
  header->veType = veType;
  TKVx_DRUXAdjustTextCVOForSectionHeader(*header, textInsetsProvider);
  return header;
}

DRUXSectionedArray DRUXPlacesheetSectionHeaderObjectsWithTitle(DRUXText title, UIImage image,
                                                               DRUXInsetsProvider textInsetsProvider, int32_t veType) {
  return {std::string(),
          DRUXPlacesheetSectionHeaderCVOWithTitle(std::move(title), std::move(image), textInsetsProvider, veType)};
}
