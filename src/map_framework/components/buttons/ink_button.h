#pragma once

#include <map>

#include "map_framework/components/ink/ink_view.h"
#include "map_framework/components/shadows/shadow_layer.h"
#include "platform/views/controls/button.h"

/// What both families of buttons share: a shadow layer, ink under the finger, an adjustable touch area, and titles
/// that are shown in capitals but spoken as they were given.
class InkButton : public UIButton {
 public:
  TKVx_FLXShadowLayer& shadowLayer() const { return static_cast<TKVx_FLXShadowLayer&>(layer()); }

  /// Null for no ink. Replacing it leaves the subviews alone.
  const std::shared_ptr<TKVx_FLXInkView>& inkView() const { return inkView_; }
  void setInkView(std::shared_ptr<TKVx_FLXInkView> view) { inkView_ = std::move(view); }

  /// On at first. It holds for the titles that are set afterwards.
  bool isUppercaseTitle() const { return uppercaseTitle_; }
  virtual void setUppercaseTitle(bool uppercase) { uppercaseTitle_ = uppercase; }

  /// Negative insets enlarge the touch area.
  const UIEdgeInsets& hitAreaInsets() const { return hitAreaInsets_; }
  void setHitAreaInsets(const UIEdgeInsets& insets) { hitAreaInsets_ = insets; }

  void setTitle(const std::string& title, UIControlState state = UIControlStateNormal) override;
  void setAttributedTitle(const NSAttributedString& title, UIControlState state = UIControlStateNormal) override;

  bool pointInside(CGPoint point) const override { return bounds().inset(hitAreaInsets_).contains(point); }
  void touchesBegan(const UITouch& touch) override;
  void touchesMoved(const UITouch& touch) override;
  std::string accessibilityLabel() const override;
  UIAccessibilityTraits accessibilityTraits() const override {
    return UIButton::accessibilityTraits() | UIAccessibilityTraitButton;
  }

 protected:
  explicit InkButton(const CGRect& frame);

  /// The finger has come onto the button, or has left it.
  virtual void pressDidChange(bool /*pressed*/) {}
  /// Sets every title again, in the present case.
  void recaseTitles();
  /// Changes the shadow over a moment, during which the button still takes touches.
  void animateShadowToElevation(CGFloat elevation);

 private:
  void press();
  void release();

  std::shared_ptr<TKVx_FLXInkView> inkView_;
  std::map<UIControlState, std::string> givenTitles_;
  std::map<UIControlState, NSAttributedString> givenAttributedTitles_;
  UIControlStateValues<std::string> spokenTitles_;
  UIEdgeInsets hitAreaInsets_;
  CGPoint touchLocation_;
  bool uppercaseTitle_ = true;
};
