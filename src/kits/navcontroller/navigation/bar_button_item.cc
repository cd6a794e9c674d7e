#include "kits/navcontroller/navigation/bar_button_item.h"

#include "kits/navcontroller/resources/dialog_resources.h"
#include "map_framework/components/support/kit_resources.h"
#include "map_framework/components/support/view_helpers.h"
#include "map_framework/components/theming/contrast.h"
#include "platform/graphics/context.h"
#include "platform/views/controls/button.h"

namespace {

// The clear image of the bar's bundle: a cross in a circle, drawn here.
UIImage ClearImage() {
  static const UIImage* image = new UIImage(RenderImage({24, 24}, 0, [](CGContext& context) {
    context.setFillColor(UIColor::blackColor());
    context.fillEllipse({2, 2, 20, 20});
    context.setStrokeColor(UIColor::whiteColor());
    context.setLineWidth(2);
    CGPath cross;
    cross.moveTo({8, 8});
    cross.addLineTo({16, 16});
    cross.moveTo({16, 8});
    cross.addLineTo({8, 16});
    context.strokePath(cross);
  }));
  return *image;
}

UIImage ImageForType(XUBUIBarButtonItemType type) {
  const auto name = TKVx_XUBUIBarButtonItem::imageNameForBarButtonItemType(type);
  if (!name) return {};
  const UIImage bundled = TKVx_XUBResources::imageWithResourceName(*name, kXUBBarButtonItemsBundleName);
  return bundled ? bundled : ClearImage();
}

}  // namespace

TKVx_XUBUIBarButtonItem::TKVx_XUBUIBarButtonItem(const UIImage& image, Action action) {
  setImage(image);
  setAction(std::move(action));
}

TKVx_XUBUIBarButtonItem::TKVx_XUBUIBarButtonItem(std::shared_ptr<UIView> customView) { setCustomView(customView); }

void TKVx_XUBUIBarButtonItem::setAction(Action action) {
  actionObservation_ = action ? tapped.observe(std::move(action)) : Observation();
}

std::shared_ptr<TKVx_XUBUIBarButtonItem> TKVx_XUBUIBarButtonItem::itemWithType(XUBUIBarButtonItemType type,
                                                                               Action action) {
  const UIImage image = ImageForType(type);
  const auto button = MakeView<UIButton>();
  button->setImage(TKVx_xub_imageByApplyingAlpha(0.6, image), UIControlStateNormal);
  button->setImage(TKVx_xub_imageByApplyingAlpha(0.9, image), UIControlStateHighlighted);
  button->setAccessibilityIdentifier(accessibilityIdentifierForBarButtonItemType(type).value_or(""));
  if (action) button->observe(button->tapped, std::move(action));
  button->sizeToFit();
  return std::make_shared<TKVx_XUBUIBarButtonItem>(button);
}

std::shared_ptr<TKVx_XUBUIBarButtonItem> TKVx_XUBUIBarButtonItem::headerBarButtonItemWithType(
    XUBUIBarButtonItemType type, Action action) {
  return std::make_shared<TKVx_XUBUIBarButtonItem>(ImageForType(type), std::move(action));
}

std::shared_ptr<TKVx_XUBUIBarButtonItem> TKVx_XUBUIBarButtonItem::barButtonItemWithImage(const UIImage& image,
                                                                                         Action action) {
  return std::make_shared<TKVx_XUBUIBarButtonItem>(image, std::move(action));
}

std::shared_ptr<TKVx_XUBUIBarButtonItem> TKVx_XUBUIBarButtonItem::withIcon(HWQIconType type, const UIImage& image,
                                                                           Action action) {
  auto item = barButtonItemWithImage(image, std::move(action));
  item->setAccessibilityIdentifier(TKVx_HWQIcon::identifierForType(type));
  item->setAccessibilityLabel(TKVx_HWQIcon::accessibilityLabelForType(type));
  applyLayoutInsetsForType(type, *item);
  return item;
}

std::shared_ptr<TKVx_XUBUIBarButtonItem> TKVx_XUBUIBarButtonItem::barButtonItemWithTemplatedType(HWQIconType type,
                                                                                                 Action action) {
  return withIcon(type, TKVx_HWQIcon::templateImageWithType(type), std::move(action));
}

std::shared_ptr<TKVx_XUBUIBarButtonItem> TKVx_XUBUIBarButtonItem::barButtonItemWithType(HWQIconType type,
                                                                                        const UIColor& color,
                                                                                        Action action) {
  return withIcon(type, TKVx_HWQIcon::imageWithType(type, color), std::move(action));
}

std::shared_ptr<TKVx_XUBUIBarButtonItem> TKVx_XUBUIBarButtonItem::barButtonItemWithTypeOnBackgroundColor(
    HWQIconType type, const UIColor& background, Action action) {
  return barButtonItemWithType(
      type, TKVx_HWQColorGroup::textColorOnColor(background, 1, TKVx_kHWQColorGroupTextLargeFont), std::move(action));
}

std::optional<std::string> TKVx_XUBUIBarButtonItem::imageNameForBarButtonItemType(XUBUIBarButtonItemType type) {
  if (type == XUBUIBarButtonItemType::kClear) return "system_icons/clear";
  return std::nullopt;
}

void TKVx_XUBUIBarButtonItem::applyLayoutInsetsForType(HWQIconType type, TKVx_XUBUIBarButtonItem& item) {
  if (type != HWQIconType::kMore) return;
  item.layoutInsets = {0, -3, 0, TKVx_XUBIsPad() ? -11.0 : -7.0};
}
