#pragma once

#include <functional>
#include <optional>

#include "map_framework/components/buttons/ink_button.h"
#include "map_framework/components/shadows/elevation.h"
#include "map_framework/components/theming/shapes.h"

/// The classic button: blue with a white title at first. Its colours, font, border and elevation are given for each
/// control state and fall back to the normal state's; an empty colour or font clears a state's own.
/// Whether a ripple is cut to the button's outline.
enum class FLXRippleStyle { kBounded = 0, kUnbounded = 1 };

class TKVx_FLXButton : public InkButton, public TKVx_FLXElevatable {
 public:
  explicit TKVx_FLXButton(const CGRect& frame = {});

  UIColor backgroundColor() const override { return backgroundColorForState(state()); }
  void setBackgroundColor(const UIColor& color) override { setBackgroundColor(color, UIControlStateNormal); }
  UIColor backgroundColorForState(UIControlState state) const { return backgroundColors_.get(state); }
  void setBackgroundColor(const UIColor& color, UIControlState state) { set(backgroundColors_, state, color); }
  UIColor imageTintColorForState(UIControlState state) const { return imageTintColors_.get(state); }
  void setImageTintColor(const UIColor& color, UIControlState state) { set(imageTintColors_, state, color); }
  UIColor borderColorForState(UIControlState state) const { return borderColors_.get(state); }
  void setBorderColor(const UIColor& color, UIControlState state) { set(borderColors_, state, color); }
  CGFloat borderWidthForState(UIControlState state) const { return borderWidths_.get(state).value_or(0); }
  void setBorderWidth(CGFloat width, UIControlState state) { set(borderWidths_, state, width); }
  UIColor shadowColorForState(UIControlState state) const { return shadowColors_.get(state); }
  void setShadowColor(const UIColor& color, UIControlState state) { set(shadowColors_, state, color); }
  CGFloat elevationForState(UIControlState state) const { return elevations_.get(state).value_or(0); }
  void setElevation(CGFloat elevation, UIControlState state);
  UIFont titleFontForState(UIControlState state) const;
  void setTitleFont(const UIFont& font, UIControlState state) { set(titleFonts_, state, font); }
  /// On at first. While it is off, the title label's font is the caller's.
  bool enableTitleFontForState() const { return enableTitleFontForState_; }
  void setEnableTitleFontForState(bool enable) { enableTitleFontForState_ = enable; }

  UIColor inkColor() const { return inkColor_; }
  void setInkColor(const UIColor& color) { updateInk(inkColor_, color); }
  /// With ripple behaviour, a ripple colour is shown in place of the ink colour.
  UIColor rippleColor() const { return rippleColor_; }
  void setRippleColor(const UIColor& color) { updateInk(rippleColor_, color); }
  bool enableRippleBehavior() const { return enableRippleBehavior_; }
  void setEnableRippleBehavior(bool enable) { updateInk(enableRippleBehavior_, enable); }
  /// With ripple behaviour, an unbounded ripple spreads past the outline, up to the maximum radius when one is set.
  FLXRippleStyle rippleStyle() const { return rippleStyle_; }
  void setRippleStyle(FLXRippleStyle style) { updateInk(rippleStyle_, style); }
  CGFloat rippleMaximumRadius() const { return rippleMaximumRadius_; }
  void setRippleMaximumRadius(CGFloat radius) { updateInk(rippleMaximumRadius_, radius); }
  void setInkMaxRippleRadius(CGFloat radius);

  CGFloat disabledAlpha() const { return disabledAlpha_; }
  void setDisabledAlpha(CGFloat alpha);

  /// Limits on the fitted size; 0 is none.
  CGSize minimumSize() const { return minimumSize_; }
  void setMinimumSize(CGSize size) { updateLayout(minimumSize_, size); }
  CGSize maximumSize() const { return maximumSize_; }
  void setMaximumSize(CGSize size) { updateLayout(maximumSize_, size); }
  /// In a larger frame the button is drawn at its fitted size, in the middle, and all of the frame takes touches.
  bool centerVisibleArea() const { return centerVisibleArea_; }
  void setCenterVisibleArea(bool centers) { updateLayout(centerVisibleArea_, centers); }
  /// Takes the place of the layer's corner radius.
  const std::optional<TKVx_FLXRectangleShapeGenerator>& shapeGenerator() const { return shapeGenerator_; }
  void setShapeGenerator(std::optional<TKVx_FLXRectangleShapeGenerator> shape) { updateLayout(shapeGenerator_, shape); }

  /// Fills the button's outline through a layer of its own, under the ink, even where the outline is the whole
  /// bounds; the button's own layer then stays clear, so that only the outline casts the shadow.
  bool enableFillLayer() const { return enableFillLayer_; }
  void setEnableFillLayer(bool enable) { updateLayout(enableFillLayer_, enable); }

  std::function<void(TKVx_FLXButton&, const UITraitCollection& previous)> traitCollectionDidChangeBlock;

  /// Also changes the case of the titles that it has.
  void setUppercaseTitle(bool uppercase) override;
  void setEnabled(bool enabled) override;
  CGFloat flx_currentElevation() const override { return elevationForState(state()); }
  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize size) const override;

 protected:
  void stateDidChange() override;
  void traitCollectionDidChange(const UITraitCollection& previous) override;
  /// The size before the limits are applied.
  virtual CGSize naturalSize(CGSize size) const { return UIButton::sizeThatFits(size); }

 private:
  template <typename T>
  void set(UIControlStateValues<T>& values, UIControlState state, const std::type_identity_t<T>& value) {
    values.set(state, value);
    applyLook();
  }
  template <typename T>
  void updateInk(T& member, const T& value) {
    member = value;
    TKVx_FLXInkView* ink = inkView().get();
    if (!ink) return;
    ink->setInkColor(enableRippleBehavior_ && rippleColor_ ? rippleColor_ : inkColor_);
    if (!enableRippleBehavior_) return;
    const bool unbounded = rippleStyle_ == FLXRippleStyle::kUnbounded;
    ink->setUnbounded(unbounded);
    if (unbounded) ink->setMaxRippleRadius(rippleMaximumRadius_);
  }
  void applyLook();
  /// Empty while the layer's own rounded bounds are the shape.
  CGPath customShape() const;

  std::shared_ptr<CAShapeLayer> shapeLayer_ = std::make_shared<CAShapeLayer>();
  UIControlStateValues<UIColor> backgroundColors_;
  UIControlStateValues<UIColor> imageTintColors_;
  UIControlStateValues<UIColor> borderColors_;
  UIControlStateValues<UIColor> shadowColors_;
  UIControlStateValues<std::optional<CGFloat>> borderWidths_;
  UIControlStateValues<std::optional<CGFloat>> elevations_;
  UIControlStateValues<UIFont> titleFonts_;
  std::optional<TKVx_FLXRectangleShapeGenerator> shapeGenerator_;
  UIColor inkColor_;
  UIColor rippleColor_;
  CGFloat disabledAlpha_ = 0.4;
  CGSize minimumSize_;
  CGSize maximumSize_;
  bool enableTitleFontForState_ = true;
  bool enableFillLayer_ = false;
  bool showsStateFont_ = false;
  bool enableRippleBehavior_ = false;
  FLXRippleStyle rippleStyle_ = FLXRippleStyle::kBounded;
  CGFloat rippleMaximumRadius_ = 0;
  bool centerVisibleArea_ = false;
};
