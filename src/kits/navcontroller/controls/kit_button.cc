#include "kits/navcontroller/controls/kit_button.h"

#include <cmath>

#include "map_framework/appearance/palettes.h"
#include "map_framework/components/theming/contrast.h"
#include "map_framework/components/theming/typography.h"
#include "platform/graphics/archiving.h"

namespace {

constexpr CGFloat kRaisedElevation = 2;
constexpr CGFloat kFlatTouchedElevation = 8;
constexpr CGFloat kRiseOnTouch = 6;
constexpr CGFloat kTitleAlpha = 0.87;
constexpr double kEnablingSeconds = 0.2;

bool IsTransparent(const UIColor& color) { return color.alpha() == 0; }
bool IsDark(const UIColor& color) { return !IsTransparent(color) && TKVx_XUBLuminanceOfColor(color) < 0.5; }

std::shared_ptr<TKVx_HWQButton> RaisedButton(HWQButtonShape shape) {
  auto button = TKVx_HWQButton::buttonWithShape(shape);
  button->setElevation(kRaisedElevation, UIControlStateNormal);
  return button;
}

}  // namespace

TKVx_HWQButton::TKVx_HWQButton(const CGRect& frame, HWQButtonShape shape)
    : InkButton(frame), shape_(shape), enabledBackgroundColor_(TKVx_NIRQNonDynamicColorPaletteGrey500V052()) {
  updateDisabledTitleColor();
  UIButton::setContentEdgeInsets(defaultContentEdgeInsets());
  layer().setShadowPath(TKVx_HWQButton::boundingPath());
  inkView()->setInkColor(TKVx_NIRQNonDynamicColorPaletteGrey300V052().withAlphaComponent(0.25));
  setExclusiveTouch(true);
}

std::shared_ptr<TKVx_HWQButton> TKVx_HWQButton::flatButton() {
  auto button = buttonWithShape(HWQButtonShape::kRectangular);
  button->setShouldRaiseOnTouch(false);
  return button;
}

std::shared_ptr<TKVx_HWQButton> TKVx_HWQButton::raisedButton() { return RaisedButton(HWQButtonShape::kRectangular); }

std::shared_ptr<TKVx_HWQButton> TKVx_HWQButton::floatingButtonMiniSize(bool mini) {
  return RaisedButton(mini ? HWQButtonShape::kFloatingMini : HWQButtonShape::kFloating);
}

CGFloat TKVx_HWQButton::elevationForState(UIControlState state) const {
  if (const auto entry = userElevations_.find(state); entry != userElevations_.end()) return entry->second;
  if (state != UIControlStateSelected) return 0;
  const CGFloat normal = elevationForState(UIControlStateNormal);
  return normal == 0 ? kFlatTouchedElevation : normal + kRiseOnTouch;
}

void TKVx_HWQButton::setElevation(CGFloat elevation, UIControlState state) {
  userElevations_[state] = static_cast<float>(elevation);
  shadowLayer().setElevation(elevationForState(this->state()));
  if (state != UIControlStateNormal) return;
  updateAlphaAndBackgroundColor(/*animated=*/false);
  updateDisabledTitleColor();
}

void TKVx_HWQButton::pressDidChange(bool pressed) {
  if (!shouldRaiseOnTouch_) return;
  animateShadowToElevation(elevationForState(pressed ? UIControlStateSelected : UIControlStateNormal));
}

void TKVx_HWQButton::setCustomTitleColor(const UIColor& color) {
  customTitleColor_ = color;
  updateTitleColor();
}

void TKVx_HWQButton::setUnderlyingColor(const UIColor& color) {
  underlyingColor_ = color;
  updateDisabledTitleColor();
  updateAlphaAndBackgroundColor(/*animated=*/false);
}

void TKVx_HWQButton::setDisabledAlpha(CGFloat alpha) {
  disabledAlpha_ = alpha;
  updateAlphaAndBackgroundColor(/*animated=*/false);
}

void TKVx_HWQButton::setEnabled(bool enabled, bool animated) {
  InkButton::setEnabled(enabled);
  updateAlphaAndBackgroundColor(animated);
}

void TKVx_HWQButton::setBackgroundColor(const UIColor& color) {
  InkButton::setBackgroundColor(color);
  updateTitleColor();
}

UIColor TKVx_HWQButton::effectiveBackgroundColor() const {
  return backgroundColor().alpha() == 1 ? backgroundColor() : underlyingColor_;
}

void TKVx_HWQButton::updateBackgroundColor() {
  if (elevationForState(UIControlStateNormal) == 0 && !flatButtonHasOpaqueBackground_) return setBackgroundColor({});
  if (isEnabled()) return setBackgroundColor(enabledBackgroundColor_);
  setBackgroundColor(IsDark(effectiveBackgroundColor()) ? disabledLight_ : disabledDark_);
}

void TKVx_HWQButton::updateTitleColor() {
  if (customTitleColor_) return setTitleColor(customTitleColor_);
  const UIColor background = effectiveBackgroundColor();
  if (IsTransparent(background)) return;
  const bool large = TKVx_FLXTypography::isLargeForContrastRatios(titleLabel()->font());
  setTitleColor(TKVx_XUBTextColorOnColorWithTextAlpha(background, large, kTitleAlpha));
}

void TKVx_HWQButton::updateDisabledTitleColor() {
  setTitleColor(IsDark(effectiveBackgroundColor()) ? UIColor::whiteColor() : UIColor::blackColor(),
                UIControlStateDisabled);
}

void TKVx_HWQButton::updateAlphaAndBackgroundColor(bool animated) {
  const auto update = [this] {
    setAlpha(isEnabled() ? 1 : disabledAlpha_);
    updateBackgroundColor();
  };
  animated ? animate({.duration = kEnablingSeconds}, update) : update();
}

UIEdgeInsets TKVx_HWQButton::defaultContentEdgeInsets() const {
  if (!isFloating()) return {8, 16, 8, 16};
  return UIEdgeInsets::all(shape_ == HWQButtonShape::kFloating ? 16 : 8);
}

CGPath TKVx_HWQButton::boundingPath() const {
  return isFloating() ? CGPath::withEllipse(bounds()) : CGPath::withRoundedRect(bounds(), cornerRadius());
}

CGFloat TKVx_HWQButton::textBaselineForBounds(const CGRect& bounds) const {
  return titleRectForContentRect(contentRectForBounds(bounds)).maxY() + titleLabel()->font().descender();
}

void TKVx_HWQButton::layoutSubviews() {
  InkButton::layoutSubviews();
  layer().setShadowPath(boundingPath());
  layer().setCornerRadius(cornerRadius());
  if (inkView()) inkView()->setCustomInkCenter(contentRectForBounds(bounds()).center());
}

CGSize TKVx_HWQButton::sizeThatFits(CGSize size) const {
  if (!isFloating()) return InkButton::sizeThatFits(size);
  const CGFloat side =
      shape_ == HWQButtonShape::kFloating ? floatingButtonDefaultDimension() : floatingButtonMiniDimension();
  return {side, side};
}

/// What an archive holds; a key that it lacks leaves the button's default.
struct TKVx_HWQButton::Record {
  void fields(foundation::Archive& archive) {
    archive("kHWQButtonEnabledBackgroundColorKey", enabledBackground);
    archive("kHWQButtonDisabledBackgroundColorLightKey", disabledLight);
    archive("kHWQButtonDisabledBackgroundColorDarkKey", disabledDark);
    archive("kHWQButtonFlatButtonHasOpaqueBackground", opaqueWhenFlat);
    archive("kHWQButtonShouldRaiseOnTouchKey", raisesOnTouch);
    archive("kHWQButtonUppercaseTitleKey", uppercaseTitle);
    archive("kHWQButtonUnderlyingColorKey", underlying);
    archive("kHWQButtonShapeKey", shape);
    archive("kHWQButtonUserElevationsKey", elevations);
    if (!archive.isDecoding()) return;
    std::map<UIControlState, float> exponents;  // How older archives give elevations.
    archive("kHWQButtonUserZIndicesKey", exponents);
    for (const auto& [state, exponent] : exponents) elevations[state] = std::exp2(exponent);
  }

  HWQButtonShape shape = HWQButtonShape::kRectangular;
  UIColor enabledBackground, disabledLight, disabledDark, underlying;
  bool opaqueWhenFlat = false;
  bool raisesOnTouch = true;
  bool uppercaseTitle = true;
  std::map<UIControlState, float> elevations = {{UIControlStateDisabled, 0}};
};

std::string TKVx_HWQButton::archivedData() const {
  return foundation::ArchiveObject(Record{shape_, enabledBackgroundColor_, disabledLight_, disabledDark_,
                                          underlyingColor_, flatButtonHasOpaqueBackground_, shouldRaiseOnTouch_,
                                          isUppercaseTitle(), userElevations_});
}

std::shared_ptr<TKVx_HWQButton> TKVx_HWQButton::fromArchivedData(std::string_view bytes) {
  const auto record = foundation::UnarchiveObject<Record>(bytes);
  if (!record.ok()) return nullptr;
  auto button = buttonWithShape(record->shape);
  if (record->enabledBackground) button->setEnabledBackgroundColor(record->enabledBackground);
  if (record->disabledLight) button->setDisabledBackgroundColorLight(record->disabledLight);
  if (record->disabledDark) button->setDisabledBackgroundColorDark(record->disabledDark);
  button->setFlatButtonHasOpaqueBackground(record->opaqueWhenFlat);
  button->setShouldRaiseOnTouch(record->raisesOnTouch);
  button->setUppercaseTitle(record->uppercaseTitle);
  if (record->underlying) button->setUnderlyingColor(record->underlying);
  button->userElevations_ = record->elevations;
  return button;
}
