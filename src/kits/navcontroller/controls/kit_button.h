#pragma once

#include <map>

#include "map_framework/components/buttons/ink_button.h"

/// The kit button's outline: a rounded rectangle, or a round floating button of the usual or the mini size.
enum class HWQButtonShape { kRectangular = 0, kFloating = 1, kFloatingMini = 2 };

/// The older kit's button. It rises while touched, and derives its title colour from what it is shown on.
class TKVx_HWQButton : public InkButton {
 public:
  static constexpr CGFloat floatingButtonDefaultDimension() { return 56; }
  static constexpr CGFloat floatingButtonMiniDimension() { return 40; }

  explicit TKVx_HWQButton(const CGRect& frame = {}, HWQButtonShape shape = HWQButtonShape::kRectangular);

  template <std::derived_from<TKVx_HWQButton> T = TKVx_HWQButton>
  static std::shared_ptr<T> buttonWithShape(HWQButtonShape shape) {
    return MakeView<T>(CGRectZero, shape);
  }
  static std::shared_ptr<TKVx_HWQButton> flatButton();
  static std::shared_ptr<TKVx_HWQButton> raisedButton();
  static std::shared_ptr<TKVx_HWQButton> floatingButtonMiniSize(bool mini);

  /// The selected state's elevation is the one that a touch raises the button to.
  CGFloat elevationForState(UIControlState state) const;
  void setElevation(CGFloat elevation, UIControlState state);
  bool shouldRaiseOnTouch() const { return shouldRaiseOnTouch_; }
  void setShouldRaiseOnTouch(bool raises) { shouldRaiseOnTouch_ = raises; }

  /// A button without elevation shows no background unless this is set.
  bool flatButtonHasOpaqueBackground() const { return flatButtonHasOpaqueBackground_; }
  void setFlatButtonHasOpaqueBackground(bool opaque) { setBackgroundSetting(flatButtonHasOpaqueBackground_, opaque); }
  const UIColor& enabledBackgroundColor() const { return enabledBackgroundColor_; }
  void setEnabledBackgroundColor(const UIColor& color) { setBackgroundSetting(enabledBackgroundColor_, color); }
  /// The light one is used on a dark background, the dark one on a light background.
  const UIColor& disabledBackgroundColorLight() const { return disabledLight_; }
  void setDisabledBackgroundColorLight(const UIColor& color) { setBackgroundSetting(disabledLight_, color); }
  const UIColor& disabledBackgroundColorDark() const { return disabledDark_; }
  void setDisabledBackgroundColorDark(const UIColor& color) { setBackgroundSetting(disabledDark_, color); }

  const UIColor& customTitleColor() const { return customTitleColor_; }
  void setCustomTitleColor(const UIColor& color);
  /// What lies behind a button that is not opaque.
  const UIColor& underlyingColor() const { return underlyingColor_; }
  void setUnderlyingColor(const UIColor& color);
  CGFloat disabledAlpha() const { return disabledAlpha_; }
  void setDisabledAlpha(CGFloat alpha);

  void setEnabled(bool enabled) override { setEnabled(enabled, /*animated=*/false); }
  void setEnabled(bool enabled, bool animated);
  void setBackgroundColor(const UIColor& color) override;

  virtual CGFloat cornerRadius() const { return isFloating() ? bounds().width() / 2 : 2; }
  virtual CGPath boundingPath() const;
  CGFloat textBaselineForBounds(const CGRect& bounds) const;

  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize size) const override;

  /// Keeps the shape, backgrounds, elevations and switches, but not the titles.
  std::string archivedData() const;
  /// Null when the bytes cannot be read.
  static std::shared_ptr<TKVx_HWQButton> fromArchivedData(std::string_view bytes);

 protected:
  void pressDidChange(bool pressed) override;

 private:
  struct Record;

  template <typename T>
  void setBackgroundSetting(T& member, const T& value) {
    member = value;
    updateBackgroundColor();
  }
  bool isFloating() const { return shape_ == HWQButtonShape::kFloating || shape_ == HWQButtonShape::kFloatingMini; }
  UIEdgeInsets defaultContentEdgeInsets() const;
  UIColor effectiveBackgroundColor() const;
  void updateBackgroundColor();
  void updateTitleColor();
  void updateDisabledTitleColor();
  void updateAlphaAndBackgroundColor(bool animated);

  HWQButtonShape shape_;
  std::map<UIControlState, float> userElevations_ = {{UIControlStateDisabled, 0}};
  bool flatButtonHasOpaqueBackground_ = false;
  bool shouldRaiseOnTouch_ = true;
  UIColor enabledBackgroundColor_;
  UIColor disabledLight_ = UIColor::withWhite(0.8);
  UIColor disabledDark_ = UIColor::withWhite(0.6);
  UIColor customTitleColor_;
  UIColor underlyingColor_;
  CGFloat disabledAlpha_ = 0.1;
};
