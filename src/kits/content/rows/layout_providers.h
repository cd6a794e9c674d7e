#pragma once

#include "kits/content/rows/content_view.h"

// Functions that an owner installs in a text row in place of its metrics. Sizes are asked for with the size of the
// row, whose height is `kCGFloatMax` while it is being measured.

/// Gives the size of a part of the row.
using DRUXSizeProvider = CGSize (*)(const TKVx_DRUXBaseContentViewObject& object, CGSize bounds);
/// Gives one length of the row, such as a spacing.
using DRUXValueProvider = CGFloat (*)(const TKVx_DRUXBaseContentViewObject& object, CGSize bounds);

inline UIEdgeInsets TKVx_DRUXEdgeInsetsZeroProvider(const TKVx_DRUXBaseContentViewObject&, const UITraitCollection&) {
  return {};
}
UIEdgeInsets TKVx_DRUXTextContentViewObjectDefaultPaddingProvider(const TKVx_DRUXBaseContentViewObject&,
                                                                  const UITraitCollection&);
UIEdgeInsets TKVx_DRUXDefaultTextInsets(const TKVx_DRUXBaseContentViewObject&, const UITraitCollection&);
UIEdgeInsets TKVx_DRUXDefaultCardTextInsets(const TKVx_DRUXBaseContentViewObject&, const UITraitCollection&);
UIEdgeInsets TKVx_DRUXPDMainLeftRightTextInsets(const TKVx_DRUXBaseContentViewObject&, const UITraitCollection&);

inline CGSize TKVx_DRUXZeroSizeProvider(const TKVx_DRUXBaseContentViewObject&, CGSize) { return {}; }
inline CGFloat TKVx_DRUXZeroValueProvider(const TKVx_DRUXBaseContentViewObject&, CGSize) { return 0; }
/// The size of the row's image.
CGSize TKVx_DRUXDefaultImageSizeProvider(const TKVx_DRUXBaseContentViewObject& object, CGSize bounds);
/// The same, scaled down to fit the row.
CGSize DRUXFittedImageSizeProvider(const TKVx_DRUXBaseContentViewObject& object, CGSize bounds);

/// Each may be null, which stands for the row's metric or for zero.
struct DRUXTextContentViewObjectLayoutProviders {
  DRUXInsetsProvider textInsetsProvider = nullptr;
  DRUXInsetsProvider imageViewInsetsProvider = nullptr;
  DRUXSizeProvider imageSizeProvider = TKVx_DRUXDefaultImageSizeProvider;
  DRUXSizeProvider accessorySizeProvider = TKVx_DRUXZeroSizeProvider;
  DRUXInsetsProvider accessoryViewInsetsProvider = nullptr;
  DRUXValueProvider accessoryViewVerticalOffsetProvider = TKVx_DRUXZeroValueProvider;
};

// What the text layout uses for an object; zero for one that is not a text row.
UIEdgeInsets TKVx_DRUXTextInsetsFromContentViewObject(const TKVx_DRUXContentViewObject& object);
UIEdgeInsets TKVx_DRUXImageViewInsetsFromContentViewObject(const TKVx_DRUXContentViewObject& object);
UIEdgeInsets TKVx_DRUXAccessoryViewInsetsFromContentViewObject(const TKVx_DRUXContentViewObject& object);
CGSize TKVx_DRUXImageSizeFromContentViewObject(const TKVx_DRUXContentViewObject& object, CGSize bounds);
CGSize TKVx_DRUXAccessorySizeFromContentViewObject(const TKVx_DRUXContentViewObject& object, CGSize bounds);
CGFloat TKVx_DRUXAccessoryViewVerticalOffsetFromContentViewObject(const TKVx_DRUXContentViewObject& object,
                                                                  CGSize bounds);
