#include "map_framework/components/buttons/ink_button.h"

#include "map_framework/appearance/text.h"
#include "map_framework/components/theming/typography.h"

namespace {

constexpr double kShadowSeconds = 0.2;

/// Run by run, since a capital may be longer than its small letter.
NSAttributedString Uppercased(const NSAttributedString& text) {
  NSAttributedString result;
  for (const auto& run : text.runs())
    result.append(TKVx_DRUXUppercaseString(text.substring(run.range).string()), run.attributes);
  return result;
}

}  // namespace

InkButton::InkButton(const CGRect& frame)
    : UIButton(frame, std::make_shared<TKVx_FLXShadowLayer>()), inkView_(MakeView<TKVx_FLXInkView>(bounds())) {
  setAdjustsImageWhenHighlighted(false);
  titleLabel()->setFont(TKVx_FLXTypography::buttonFont());
  insertSubviewBelow(inkView_, imageView().get());
  for (const Signal<>* arrival : {&touchDown, &touchDragEnter}) observe(*arrival, [this] { press(); });
  for (const Signal<>* departure : {&tapped, &touchUpOutside, &touchDragExit, &touchCancel})
    observe(*departure, [this] { release(); });
}

void InkButton::setTitle(const std::string& title, UIControlState state) {
  givenTitles_[state] = title;
  spokenTitles_.set(state, title);
  UIButton::setTitle(uppercaseTitle_ ? TKVx_DRUXUppercaseString(title) : title, state);
}

void InkButton::setAttributedTitle(const NSAttributedString& title, UIControlState state) {
  givenAttributedTitles_[state] = title;
  spokenTitles_.set(state, title.string());
  UIButton::setAttributedTitle(uppercaseTitle_ ? Uppercased(title) : title, state);
}

void InkButton::recaseTitles() {
  for (const auto& [state, title] : givenTitles_) InkButton::setTitle(title, state);
  for (const auto& [state, title] : givenAttributedTitles_) InkButton::setAttributedTitle(title, state);
}

std::string InkButton::accessibilityLabel() const {
  if (!uppercaseTitle_ || !UIControl::accessibilityLabel().empty()) return UIButton::accessibilityLabel();
  const std::string title = spokenTitles_.get(state());
  return title.empty() ? UIButton::accessibilityLabel() : title;
}

void InkButton::touchesBegan(const UITouch& touch) {
  touchLocation_ = touch.locationInView(this);
  UIButton::touchesBegan(touch);
}

void InkButton::touchesMoved(const UITouch& touch) {
  touchLocation_ = touch.locationInView(this);
  UIButton::touchesMoved(touch);
}

void InkButton::press() {
  if (inkView_) inkView_->startTouchBeganAnimationAtPoint(touchLocation_ - inkView_->frame().origin);
  pressDidChange(true);
}

void InkButton::release() {
  if (inkView_) inkView_->startTouchEndedAnimation();
  pressDidChange(false);
}

void InkButton::animateShadowToElevation(CGFloat elevation) {
  if (elevation == shadowLayer().elevation()) return;
  animate({.duration = kShadowSeconds, .allowUserInteraction = true}, [&] { shadowLayer().setElevation(elevation); });
}
