#pragma once

#include "kits/content/model/collection_view_model.h"
#include "kits/content/rows/text_content_view_object.h"

UIEdgeInsets PlacesheetSectionHeaderPaddingProvider(const TKVx_DRUXBaseContentViewObject&, const UITraitCollection&);
UIEdgeInsets DRUXTextInsetsForPlacesheetSectionHeader(const TKVx_DRUXBaseContentViewObject&, const UITraitCollection&);

/// Makes a text row look and sound like a heading. Without a provider or an image, its text starts at the margin.
void TKVx_DRUXAdjustTextCVOForSectionHeader(TKVx_DRUXTextContentViewObject& object,
                                            DRUXInsetsProvider textInsetsProvider = nullptr);
std::shared_ptr<TKVx_DRUXTextContentViewObject> DRUXPlacesheetSectionHeaderCVOWithTitle(
    DRUXText title, UIImage image, DRUXInsetsProvider textInsetsProvider, int32_t veType);
/// The start of a section that has such a heading as its first row.
DRUXSectionedArray DRUXPlacesheetSectionHeaderObjectsWithTitle(DRUXText title, UIImage image,
                                                               DRUXInsetsProvider textInsetsProvider, int32_t veType);
