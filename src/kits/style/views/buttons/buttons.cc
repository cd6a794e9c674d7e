#include "kits/style/views/buttons/buttons.h"

#include <absl/strings/str_format.h>

#include "kits/style/rtl/layout_direction.h"
#include "kits/tokens/design_system.h"
#include "map_framework/components/support/view_helpers.h"

namespace {

void FollowInterfaceDirection(UIView& view) {
  view.setSemanticContentAttribute(TKVx_XEJUseRTL() ? UISemanticContentAttribute::kForceRightToLeft
                                                    : UISemanticContentAttribute::kForceLeftToRight);
}

}  // namespace

std::string XEJButtonExtras::description() const {
  return absl::StrFormat("<Button: %p; veType = %d>", static_cast<const void*>(this), veType());
}

TKVx_FLXActivityIndicator& XEJButtonExtras::beginLoading(UIButton& button, const UIColor& spinnerColor,
                                                         bool hidesTitle) {
  button.setEnabled(false);
  disabledTitleColorBeforeLoading_ = button.titleColorForState(UIControlStateDisabled);
  if (hidesTitle) button.setTitleColor(TKVx_InjectWEFColor()->transparentSurface(), UIControlStateDisabled);
  spinner_ = TKVx_FLXActivityIndicator::drux_activityIndicator();
  spinner_->setCenter(button.bounds().center());
  // A button that is laid out only later, or resized, keeps its spinner in the middle.
  spinner_->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
                                UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
  if (spinnerColor) spinner_->setCycleColors({spinnerColor});
  button.addSubview(spinner_);
  spinner_->startAnimating();
  button.imageView()->setHidden(true);
  return *spinner_;
}

void XEJButtonExtras::endLoading(UIButton& button) {
  spinner_->stopAnimating();
  std::exchange(spinner_, nullptr)->removeFromSuperview();
  button.imageView()->setHidden(false);
  button.setTitleColor(std::exchange(disabledTitleColorBeforeLoading_, {}), UIControlStateDisabled);
  button.setEnabled(true);
}

TKVx_XEJButton::TKVx_XEJButton(const CGRect& frame, HWQButtonShape shape) : TKVx_HWQButton(frame, shape) {
  FollowInterfaceDirection(*this);
}

void TKVx_XEJButton::setSplashType(uint64_t type) {
  if (storeSplashType(type)) setInkView(nullptr);
}

void TKVx_XEJButton::setLoading(bool loading, const UIColor& spinnerColor) {
  if (loading == isLoading()) return;
  if (!loading) return endLoading(*this);
  beginLoading(*this, spinnerColor, /*hidesTitle=*/true);
}

TKVx_XEJFLXButton::TKVx_XEJFLXButton(const CGRect& frame) : TKVx_FLXButton(frame) {
  setBackgroundColor({}, UIControlStateNormal);
}

std::shared_ptr<TKVx_XEJFLXButton> TKVx_XEJFLXButton::raisedButton() {
  auto button = MakeView<TKVx_XEJFLXButton>();
  TKVx_XEJButtonConfigureForElevationCategory(*button, XEJElevationCategory::kLow);
  return button;
}

void TKVx_XEJFLXButton::setSplashType(uint64_t type) {
  if (!storeSplashType(type) || !inkView()) return;
  inkView()->removeFromSuperview();
  setInkView(nullptr);
}

void TKVx_XEJFLXButton::setLoading(bool loading, const std::optional<std::string>& loadingText,
                                   const UIColor& spinnerColor) {
  if (loading == isLoading()) return;
  if (!loading) {
    setTitle(std::exchange(titleBeforeLoading_, {}));
    return endLoading(*this);
  }
  const bool showsText = loadingText && !loadingText->empty();
  titleBeforeLoading_ = titleLabel()->text();
  TKVx_FLXActivityIndicator& spinner = beginLoading(*this, spinnerColor, /*hidesTitle=*/!showsText);
  if (showsText) {
    spinner.setRadius(imageView()->frame().width() / 3);
    setTitle(*loadingText);
    layoutIfNeeded();  // The new title moves the image.
  }
  if (loadingText) spinner.setCenter(imageView()->center() - CGPoint{imageEdgeInsets().left, imageEdgeInsets().top});
}

TKVx_XEJFloatingButton::TKVx_XEJFloatingButton(const CGRect& frame, Shape shape)
    : TKVx_FLXFloatingButton(frame, shape) {
  FollowInterfaceDirection(*this);
  setBackgroundColor(TKVx_InjectWEFColor()->surface(), UIControlStateNormal);
  TKVx_XEJButtonConfigureForElevationCategory(*this, XEJElevationCategory::kLow);
  setEnableFillLayer(true);
}

void TKVx_XEJConfigureHitAreaInsetsForMinimumTappability(InkButton* button) {
  if (button) button->setHitAreaInsets(TKVx_DRUXFrameInsetsForMinimumTappability(*button));
}

void XEJConfigureMapOverlayElementForDynamicColorScheme(TKVx_FLXButton& element, const UITraitCollection& traits) {
  for (const UIControlState state : {UIControlStateNormal, UIControlStateHighlighted}) {
    element.setBorderColor(TKVx_DRUXDynamicPalette::sharedInstance().grey950(), state);
    element.setBorderWidth(traits.isDark() ? 1 : 0, state);
  }
}
