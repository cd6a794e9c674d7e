#pragma once

#include <any>
#include <optional>

#include "kits/navcontroller/controls/kit_button.h"
#include "kits/style/appearance/control_state.h"
#include "map_framework/components/activity_indicator.h"
#include "map_framework/components/buttons/floating_button.h"
#include "map_framework/services/logging/visual_elements.h"

/// For a button of either family.
template <std::derived_from<InkButton> Button>
void TKVx_XEJButtonConfigureForElevationCategory(Button& button, XEJElevationCategory category) {
  for (const UIControlState state : {UIControlStateNormal, UIControlStateHighlighted})
    button.setElevation(TKVx_XEJElevationForCategory(category, state), state);
}

/// A button as usage logs know it.
class XEJLoggedButton : public TKVVisualElement {
 public:
  int32_t veType() const override { return veType_; }
  void setVeType(int32_t type) { veType_ = type; }

 private:
  int32_t veType_ = TKVx_kDRUXTypeForLoggingNone;
};

/// What the kit adds to a button of either family: the caller's data, a choice of touch feedback and a spinner.
class XEJButtonExtras : public XEJLoggedButton {
 public:
  std::any userData;

  uint64_t splashType() const { return splashType_; }
  bool isLoading() const { return spinner_ != nullptr; }
  std::string description() const;

 protected:
  /// Returns whether that changed it.
  bool storeSplashType(uint64_t type) { return std::exchange(splashType_, type) != type; }
  /// Disables the button, and shows a spinner in its middle in place of the image and, if asked, the title.
  TKVx_FLXActivityIndicator& beginLoading(UIButton& button, const UIColor& spinnerColor, bool hidesTitle);
  void endLoading(UIButton& button);

 private:
  std::shared_ptr<TKVx_FLXActivityIndicator> spinner_;
  UIColor disabledTitleColorBeforeLoading_;
  uint64_t splashType_ = 0;
};

/// The kit's button. It runs in the interface's direction, whatever it is in.
class TKVx_XEJButton : public TKVx_HWQButton, public XEJButtonExtras {
 public:
  explicit TKVx_XEJButton(const CGRect& frame = {}, HWQButtonShape shape = HWQButtonShape::kRectangular);

  template <std::derived_from<TKVx_XEJButton> T = TKVx_XEJButton>
  static std::shared_ptr<T> raisedButton() {
    return raised<T>(HWQButtonShape::kRectangular);
  }
  template <std::derived_from<TKVx_XEJButton> T = TKVx_XEJButton>
  static std::shared_ptr<T> floatingButtonWithMiniSize(bool mini) {
    return raised<T>(mini ? HWQButtonShape::kFloatingMini : HWQButtonShape::kFloating);
  }

  /// Nothing to do: the shadow is always drawn along the button's outline.
  void enableOptimizedShadows() {}
  /// Any change turns the ink off.
  void setSplashType(uint64_t type);
  void setLoading(bool loading, const UIColor& spinnerColor = {});
  UIColor borderColor() const { return borderColor_; }
  void setBorderColor(const UIColor& color) { layer().setBorderColor(borderColor_ = color); }

 private:
  template <typename T>
  static std::shared_ptr<T> raised(HWQButtonShape shape) {
    auto button = buttonWithShape<T>(shape);
    TKVx_XEJButtonConfigureForElevationCategory(*button, XEJElevationCategory::kLow);
    return button;
  }

  UIColor borderColor_;
};

/// The classic button, without a background at first.
class TKVx_XEJFLXButton : public TKVx_FLXButton, public XEJButtonExtras {
 public:
  explicit TKVx_XEJFLXButton(const CGRect& frame = {});
  static std::shared_ptr<TKVx_XEJFLXButton> raisedButton();

  /// Any change removes the ink.
  void setSplashType(uint64_t type);
  /// With a text, the spinner takes the image's place and the text, unless empty, the title's.
  void setLoading(bool loading, const std::optional<std::string>& loadingText = {}, const UIColor& spinnerColor = {});

 private:
  std::string titleBeforeLoading_;
};

/// A round floating button in the house style, whose taps the usage logs can name.
class TKVx_XEJFloatingButton : public TKVx_FLXFloatingButton, public XEJLoggedButton {
 public:
  explicit TKVx_XEJFloatingButton(const CGRect& frame = {}, Shape shape = Shape::kDefault);
};

/// For the button's present size. Null is allowed.
void TKVx_XEJConfigureHitAreaInsetsForMinimumTappability(InkButton* button);

/// Outlines a button that lies over the map, in the dark only.
void XEJConfigureMapOverlayElementForDynamicColorScheme(TKVx_FLXButton& element, const UITraitCollection& traits);
