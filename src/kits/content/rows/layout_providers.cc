#include "kits/content/rows/layout_providers.h"

#include "kits/content/rows/text_content_view_object.h"

namespace {

using Row = TKVx_DRUXBaseContentViewObject;
using TextRow = TKVx_DRUXTextContentViewObject;
using Providers = DRUXTextContentViewObjectLayoutProviders;

UIEdgeInsets TextInsetsAfter(DRUXStyledCGFloatMetric left) {
  return DRUXStyledUIEdgeInsetsMetric{.left = left, .right = TKVx_DRUXStyle::pdMainMetric()}.valueFor(
      DRUXCurrentDeviceStyle());
}

UIEdgeInsets ResolveInsets(const TKVx_DRUXContentViewObject& object, DRUXInsetsProvider Providers::* which,
                           DRUXStyledUIEdgeInsetsMetric TextRow::* metric) {
  const auto* row = dynamic_cast<const TextRow*>(&object);
  if (!row) return {};
  if (const auto provider = row->layoutProviders.*which) return provider(*row, row->traitCollection);
  return metric ? (row->*metric).valueFor(DRUXCurrentDeviceStyle()) : UIEdgeInsetsZero;
}

template <typename T>
T Resolve(const TKVx_DRUXContentViewObject& object, T (*Providers::*which)(const Row&, CGSize), CGSize bounds) {
  const auto* row = dynamic_cast<const TextRow*>(&object);
  const auto provider = row ? row->layoutProviders.*which : nullptr;
  return provider ? provider(*row, bounds) : T();
}

}  // namespace

UIEdgeInsets TKVx_DRUXTextContentViewObjectDefaultPaddingProvider(const Row&, const UITraitCollection&) {
  return {.top = 16, .bottom = 16};
}
UIEdgeInsets TKVx_DRUXDefaultTextInsets(const Row&, const UITraitCollection&) {
  return TextInsetsAfter(TKVx_DRUXStyle::pdContentMetric());
}
UIEdgeInsets TKVx_DRUXDefaultCardTextInsets(const Row&, const UITraitCollection&) {
  return TextInsetsAfter(TKVx_DRUXStyle::pdCardContentMetric());
}
UIEdgeInsets TKVx_DRUXPDMainLeftRightTextInsets(const Row&, const UITraitCollection&) {
  return TextInsetsAfter(TKVx_DRUXStyle::pdMainMetric());
}

CGSize TKVx_DRUXDefaultImageSizeProvider(const Row& object, CGSize /*bounds*/) {
  const auto* row = dynamic_cast<const TextRow*>(&object);
  return row ? row->image.size() : CGSizeZero;
}

CGSize DRUXFittedImageSizeProvider(const Row& object, CGSize bounds) {
  const CGSize size = TKVx_DRUXDefaultImageSizeProvider(object, bounds);
  if (size.isEmpty()) return size;
  const CGFloat factor = std::min({1.0, bounds.width / size.width, bounds.height / size.height});
  return {size.width * factor, size.height * factor};
}

UIEdgeInsets TKVx_DRUXTextInsetsFromContentViewObject(const TKVx_DRUXContentViewObject& object) {
  return ResolveInsets(object, &Providers::textInsetsProvider, &TextRow::textInsets);
}

UIEdgeInsets TKVx_DRUXImageViewInsetsFromContentViewObject(const TKVx_DRUXContentViewObject& object) {
  return ResolveInsets(object, &Providers::imageViewInsetsProvider, &TextRow::imageViewInsets);
}

UIEdgeInsets TKVx_DRUXAccessoryViewInsetsFromContentViewObject(const TKVx_DRUXContentViewObject& object) {
  return ResolveInsets(object, &Providers::accessoryViewInsetsProvider, nullptr);
}

CGSize TKVx_DRUXImageSizeFromContentViewObject(const TKVx_DRUXContentViewObject& object, CGSize bounds) {
  return Resolve(object, &Providers::imageSizeProvider, bounds);
}

CGSize TKVx_DRUXAccessorySizeFromContentViewObject(const TKVx_DRUXContentViewObject& object, CGSize bounds) {
  return Resolve(object, &Providers::accessorySizeProvider, bounds);
}

CGFloat TKVx_DRUXAccessoryViewVerticalOffsetFromContentViewObject(const TKVx_DRUXContentViewObject& object,
                                                                  CGSize bounds) {
  return Resolve(object, &Providers::accessoryViewVerticalOffsetProvider, bounds);
}
