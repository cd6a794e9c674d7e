#include "kits/content/accessories/accessory_button.h"

#include <cmath>

#include "kits/navcontroller/controls/kit_button.h"
#include "kits/style/appearance/color_mixing.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/appearance/text.h"
#include "map_framework/components/buttons/button.h"
#include "map_framework/components/support/text_measuring.h"

using Object = TKVx_DRUXAccessoryButtonContentViewObject;
using View = TKVx_DRUXAccessoryButtonContentView;

namespace {

UIColor PlainInkColor() { return TKVx_DRUXDynamicPalette::sharedInstance().grey50().withAlphaComponent(0.25); }

UIColor ThemeInkColor() {
  return WEFInkColor(TKVx_InjectWEFColor()->primaryContainer(), TKVx_InjectWEFColor()->onPrimaryContainer());
}

UIColor TitleColor(const Object& row) {
  return row.accessoryButtonTextColor ? row.accessoryButtonTextColor : TKVx_InjectWEFColor()->onPrimaryContainer();
}

void Paint(TKVx_HWQButton& button, const UIColor& background, const UIColor& ink) {
  button.setEnabledBackgroundColor(background);
  if (button.inkView()) button.inkView()->setInkColor(ink);
}

CGSize AccessoryButtonSizeMetric(const TKVx_DRUXBaseContentViewObject& object, CGSize /*bounds*/) {
  const auto* row = dynamic_cast<const Object*>(&object);
  if (!row) return {};
  if (row->accessoryButtonText.empty())
    return row->accessoryButtonImage ? TKVx_DRUXAccessoryButtonImageSize(row->accessoryButtonImage) : CGSizeZero;
  const CGSize text =
      TKVx_drux_sizeWithFont(TKVx_DRUXUppercaseString(row->accessoryButtonText), row->accessoryButtonFont);
  const UIEdgeInsets& insets = row->accessoryButtonTextInsets;
  return {std::ceil(text.width + insets.horizontal()), std::ceil(text.height + insets.vertical())};
}

void ShowContent(InkButton& button, const Object& row) {
  const bool hasText = !row.accessoryButtonText.empty();
  button.setEnabled(!row.accessoryButtonTarget.expired() && row.accessoryButtonAction);
  button.setHidden(row.accessoryButtonHidden());
  button.setUppercaseTitle(row.accessoryButtonTextIsUppercase);
  button.setTitle(row.accessoryButtonText);
  button.titleLabel()->setFont(row.accessoryButtonFont);
  button.setTitleEdgeInsets(hasText ? row.accessoryButtonTextInsets : UIEdgeInsetsZero);
  button.setImage(hasText ? UIImage() : row.accessoryButtonImage);
}

void ShowLook(TKVx_FLXButton& button, const Object& row) {
  const auto colors = TKVx_InjectWEFColor();
  if (row.accessoryButtonText.empty()) {
    button.setInkColor(PlainInkColor());
  } else {
    button.setElevation(row.accessoryButtonElevation, UIControlStateNormal);
    button.setTitleColor(TitleColor(row));
    if (!row.accessoryButtonTextColor) {
      button.setBackgroundColor(colors->primaryContainer());
      button.setInkColor(ThemeInkColor());
    }
  }
  button.setEnableRippleBehavior(true);
  button.setRippleStyle(FLXRippleStyle::kUnbounded);
  button.setRippleMaximumRadius(row.accessoryButtonMaxRippleRadius);
}

void ShowLook(TKVx_HWQButton& button, const Object& row) {
  const auto colors = TKVx_InjectWEFColor();
  if (row.accessoryButtonText.empty()) {
    Paint(button, colors->surface(), PlainInkColor());
  } else {
    button.setElevation(row.accessoryButtonElevation, UIControlStateNormal);
    button.setCustomTitleColor(TitleColor(row));
    if (!row.accessoryButtonTextColor) Paint(button, colors->primaryContainer(), ThemeInkColor());
  }
  if (button.inkView()) button.inkView()->setMaxRippleRadius(row.accessoryButtonMaxRippleRadius);
}

void CleanLook(TKVx_HWQButton& button) {
  button.setElevation(0, UIControlStateNormal);
  Paint(button, TKVx_InjectWEFColor()->surface(), PlainInkColor());
}

void CleanLook(TKVx_FLXButton& button) {
  button.setElevation(0, UIControlStateNormal);
  button.setBackgroundColor(UIColor());
  button.setInkColor(PlainInkColor());
}

}  // namespace

CGSize TKVx_DRUXAccessoryButtonImageSize(const UIImage& image) {
  return {std::max(image.size().width, TKVx_DRUXMinimumTapDimension),
          std::max(image.size().height, TKVx_DRUXMinimumTapDimension)};
}

Object::TKVx_DRUXAccessoryButtonContentViewObject(DRUXText title, DRUXText subtitle, UIImage image)
    : TKVx_DRUXTextContentViewObject(std::move(title), std::move(subtitle), std::move(image)),
      accessoryButtonFont(TKVx_InjectWEFFont()->titleSmall()) {
  layoutProviders.accessorySizeProvider = AccessoryButtonSizeMetric;
}

const ContentViewClass& Object::contentViewClass() const { return ContentViewClass::of<View>(); }

void Object::updateShown(bool& flag, bool value) {
  if (std::exchange(flag, value) == value) return;
  if (const auto view = contentView.lock()) view->updateViewWithObject(shared_from_this());
}

void Object::didTapOnButton() {
  const auto self = weak_from_this().lock();
  const auto target = accessoryButtonTarget.lock();
  if (const auto action = accessoryButtonAction; action && target) action(*this);
}

std::vector<UIAccessibilityCustomAction> Object::accessibilityCustomActions() const {
  auto actions = TKVx_DRUXTextContentViewObject::accessibilityCustomActions();
  if (hidden_ || !interactionEnabled_ || accessoryButtonAccessibilityLabel.empty()) return actions;
  actions.push_back({accessoryButtonAccessibilityLabel, [weak = weak_from_this()] {
                       const auto row = std::const_pointer_cast<Object>(weak.lock());
                       if (row) row->didTapOnButton();
                       return row != nullptr;
                     }});
  return actions;
}

void View::setUp() {
  TKVx_DRUXTextContentView::setUp();
  const auto* button = dynamic_cast<InkButton*>(accessoryView().get());
  if (!button) return;
  observe(button->tapped, [this] {
    if (Object* row = objectAs<Object>()) row->didTapOnButton();
  });
}

std::shared_ptr<UIView> View::createAccessoryView() {
  auto button = MakeView<TKVx_FLXButton>();
  CleanLook(*button);
  button->setContentEdgeInsets({});
  return button;
}

void View::updateViewWithObject(const ContentViewObjectPtr& object) {
  leaveObject();
  TKVx_DRUXTextContentView::updateViewWithObject(object);
  Object* row = objectAs<Object>();
  if (!row) return;
  row->contentView = shared(this);
  if (!accessoryView()) return;
  accessoryView()->setUserInteractionEnabled(row->accessoryButtonInteractionEnabled());
  if (auto* button = dynamic_cast<InkButton*>(accessoryView().get())) ShowContent(*button, *row);
  if (auto* button = dynamic_cast<TKVx_FLXButton*>(accessoryView().get())) ShowLook(*button, *row);
  if (auto* button = dynamic_cast<TKVx_HWQButton*>(accessoryView().get())) ShowLook(*button, *row);
}

void View::cleanAccessoryView() {
  if (accessoryView()) accessoryView()->setUserInteractionEnabled(true);
  if (auto* button = dynamic_cast<InkButton*>(accessoryView().get())) {
    button->setTitle({});
    button->setImage({});
    button->setTitleEdgeInsets({});
    button->titleLabel()->setFont({});
    button->setUppercaseTitle(true);
  }
  if (auto* button = dynamic_cast<TKVx_FLXButton*>(accessoryView().get())) CleanLook(*button);
  if (auto* button = dynamic_cast<TKVx_HWQButton*>(accessoryView().get())) CleanLook(*button);
}

void View::leaveObject() {
  if (Object* row = objectAs<Object>(); row && row->contentView.lock().get() == this) row->contentView.reset();
}

void View::prepareForReuse() {
  TKVx_DRUXTextContentView::prepareForReuse();
  cleanAccessoryView();
  leaveObject();
  setIsAccessibilityElement(true);
}

void View::layoutSubviews() {
  TKVx_DRUXTextContentView::layoutSubviews();
  MirrorIfExactClass(*this);
}
