#include "kits/navcontroller/modal/action_sheet.h"

#include <algorithm>
#include <cmath>

#include "kits/navcontroller/resources/dialog_resources.h"
#include "map_framework/components/support/icons.h"
#include "map_framework/components/support/keyboard_watcher.h"
#include "platform/views/accessibility.h"
#include "platform/views/controls/label.h"

TKVx_XUBActionSheet::~TKVx_XUBActionSheet() = default;

void TKVx_XUBActionSheet::setUp() {
  TKVx_XUBModalView::setUp();
  configureView();
  verticalMargin_ = kDefaultVerticalMargin;
  keyboardObservation_ = TKVx_FLXKeyboardWatcher::observe(
      kFLXAllKeyboardNotifications, guarded([this](const UIKeyboardChange& change) { keyboardStateChanged(change); }));
}

void TKVx_XUBActionSheet::configureView() {
  setBackgroundColor(UIColor::clearColor());
  TKVx_XUBDialogView& dialog = *dialogView();
  dialog.applyActionSheetLayout(kDefaultButtonHeight);
  setShouldDismissOnBackgroundTap(true);
  applyContainerShadowToLayer(dialog.layer());
}

void TKVx_XUBActionSheet::layoutSubviews() {
  TKVx_XUBModalView::layoutSubviews();
  if (!dialogView()) return;
  const CGRect bounds = dialogView()->bounds();
  dialogView()->layer().setShadowPath(bounds.isEmpty() ? CGPath() : CGPath::withRect(bounds));
}

// Actions.

void TKVx_XUBActionSheet::addTitleWithCancelAction(const std::string& title, std::string_view identifier,
                                                   std::function<void()> action) {
  addTitle(title, XUBDialogResources::dialogCancelIconImage(), XUBDialogActionStyle::kCancel, identifier,
           std::move(action));
}

void TKVx_XUBActionSheet::addTitleWithCancelSelector(const std::string& title, std::string_view identifier,
                                                     XUBModalViewSelector selector) {
  addTitleWithSelector(title, XUBDialogResources::dialogCancelIconImage(), XUBDialogActionStyle::kCancel, identifier,
                       std::move(selector));
}

void TKVx_XUBActionSheet::addTitleWithDestructiveAction(const std::string& title, std::string_view identifier,
                                                        std::function<void()> action) {
  addTitle(title, XUBDialogResources::dialogDeleteIconImage(), XUBDialogActionStyle::kDestructive, identifier,
           std::move(action));
}

void TKVx_XUBActionSheet::addTitleWithDestructiveSelector(const std::string& title, std::string_view identifier,
                                                          XUBModalViewSelector selector) {
  addTitleWithSelector(title, XUBDialogResources::dialogDeleteIconImage(), XUBDialogActionStyle::kDestructive,
                       identifier, std::move(selector));
}

void TKVx_XUBActionSheet::addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                                   std::string_view identifier, UIAccessibilityTraits traits,
                                   std::function<void()> action) {
  if (verticalMargin_ == 0)
    return TKVx_XUBModalView::addTitle(title, icon, style, identifier, traits, std::move(action));
  TKVx_XUBModalViewAction added{.title = title,
                                .iconImage = icon,
                                .style = style,
                                .automationIdentifier = std::string(identifier),
                                .hasCancelIdentifier = isCancelIdentifier(identifier),
                                .traits = traits,
                                .block = std::move(action)};
  // The first row gets the margin above it once a second one comes; the last waits for `show`.
  if (lastAddedAction_) {
    addPendingAction(*lastAddedAction_, lastAddedAction_->insets);
  } else {
    added.insets = {verticalMargin_, 0, 0, 0};
  }
  lastAddedAction_ = std::move(added);
}

void TKVx_XUBActionSheet::addPendingAction(const TKVx_XUBModalViewAction& action, const UIEdgeInsets& insets) {
  addTitleWithInsets(action.title, action.iconImage, action.style,
                     action.hasCancelIdentifier ? std::string_view(TKVx_kXUBDialogViewCancelButtonAutomationIdentifier)
                                                : std::string_view(action.automationIdentifier),
                     action.traits, insets, action.block);
}

void TKVx_XUBActionSheet::addTitleWithInsets(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                                             std::string_view identifier, UIAccessibilityTraits traits,
                                             const UIEdgeInsets& insets, std::function<void()> action) {
  TKVx_XUBModalView::addTitle(title, icon, style, identifier, traits, insets, style == XUBDialogActionStyle::kCancel,
                              std::move(action));
}

// Showing and hiding.

void TKVx_XUBActionSheet::showWithCancelButton(bool withCancelButton, std::function<void()> cancelAction) {
  if (!dialogView()) return;  // A sheet is shown once.
  if (lastAddedAction_) addPendingAction(*lastAddedAction_, {});
  if (withCancelButton) {
    addTitleWithInsets(XUBDialogResources::dialogCancelString(), cancelButtonIconImage(), XUBDialogActionStyle::kCancel,
                       TKVx_kXUBDialogViewCancelButtonAutomationIdentifier, UIAccessibilityTraitNone, {},
                       std::move(cancelAction));
  }
  lastAddedAction_.reset();
  prepareToShow();
  becomeFirstResponder();
  revealDialog();
  presenting_ = true;
  UIAccessibility::shared().post({.kind = UIAccessibilityNotification::Kind::kScreenChanged,
                                  .element = accessibilityElementForVoiceOverPresentation()});
}

void TKVx_XUBActionSheet::showPointingAtView(const std::shared_ptr<UIView>& /*view*/, CGSize /*offset*/,
                                             unsigned /*arrowDirections*/) {
  showWithCancelButton(false);
}

void TKVx_XUBActionSheet::showPointingAtView(const std::shared_ptr<UIView>& /*view*/, const CGRect& /*rect*/,
                                             unsigned /*arrowDirections*/) {
  showWithCancelButton(false);
}

UIImage TKVx_XUBActionSheet::cancelButtonIconImage() const {
  if (colorizeActionButtons() && actionButtonIconColor()) {
    return TKVx_HWQIcon::imageWithType(HWQIconType::kClose, actionButtonIconColor());
  }
  return XUBDialogResources::dialogCancelIconImage();
}

void TKVx_XUBActionSheet::dismissWithCancelAction(bool cancel) {
  presenting_ = false;
  const auto delegate = delegate_.lock();
  if (delegate) delegate->actionSheetWillDisappear(*this);
  const auto self = std::static_pointer_cast<TKVx_XUBActionSheet>(UIView::shared(this));
  std::vector<UIViewKeyframe> slideOut = {{.relativeStart = 0, .relativeDuration = 1, .changes = [self] {
                                             if (self->dialogView())
                                               self->dialogView()->setFrame(self->frameForOffscreenDialog());
                                           }}};
  dismissWithAnimations(std::move(slideOut), [self, delegate, cancel](bool) {
    self->removeFromSuperview();
    if (self->dialogView()) self->dialogView()->removeFromSuperview();
    self->setDialogView(nullptr);
    if (delegate) {
      delegate->actionSheetDidDisappear(*self);
      delegate->actionSheetDidDisappear(*self, cancel);
    }
    UIAccessibility::shared().post({.kind = UIAccessibilityNotification::Kind::kScreenChanged});
  });
}

bool TKVx_XUBActionSheet::accessibilityPerformEscape() {
  dismissWithCancelAction(true);
  return true;
}

void TKVx_XUBActionSheet::addMessage(const std::string& message) {
  if (dialogView()) dialogView()->subtitleLabel()->setText(message);
}

void TKVx_XUBActionSheet::setMessageColor(const UIColor& color) {
  messageColor_ = color;
  if (dialogView()) dialogView()->subtitleLabel()->setTextColor(color);
}

// Geometry.

CGRect TKVx_XUBActionSheet::boundsForContainerWithInsets(const UIEdgeInsets& insets) const {
  const CGFloat top = std::max(UIScreen::main().statusBarHeight(), insets.top);
  const CGRect area = bounds();
  return {{area.minX() + insets.left, area.minY() + top},
          {area.width() - insets.horizontal(), area.height() - top - insets.bottom}};
}

CGRect TKVx_XUBActionSheet::frameForOnscreenDialog() const {
  const UIEdgeInsets safe = xub_safeAreaInsets();
  const CGRect container = boundsForContainerWithInsets(safe);
  const CGFloat fitted = dialogView() ? dialogView()->sizeThatFits(container.size).height : 0;
  const CGFloat height = std::min(fitted, container.height()) + safe.bottom;
  const CGFloat width = container.width();
  const CGFloat x = container.minX() + std::floor((container.width() - width) * 0.5);
  return {x, bounds().height() - height - TKVx_FLXKeyboardWatcher::visibleKeyboardHeight(), width, height};
}

CGRect TKVx_XUBActionSheet::frameForOffscreenDialog() const {
  const UIEdgeInsets safe = xub_safeAreaInsets();
  const CGRect container = boundsForContainerWithInsets(safe);
  const CGRect current = dialogView() ? dialogView()->frame() : CGRect();
  const CGFloat height = std::min(current.height(), container.height()) + safe.bottom;
  const CGFloat width = container.width();
  const CGFloat x = container.minX() + std::floor((container.width() - width) * 0.5);
  // Just below the visible area, shadow and all.
  const CGFloat shadow = dialogView() ? dialogView()->layer().shadowRadius() : 0;
  const CGFloat y = bounds().height() + shadow - TKVx_FLXKeyboardWatcher::visibleKeyboardHeight();
  return {x, y, width, height};
}

void TKVx_XUBActionSheet::revealDialog() {
  if (!dialogView()) return;
  dialogView()->setFrame(frameForOffscreenDialog());
  animate(
      {.duration = showAnimationDuration()}, [this] { dialogView()->setFrame(frameForOnscreenDialog()); },
      guarded([this](bool) {
        if (dialogView()) dialogView()->flashScrollIndicators();
      }));
}

void TKVx_XUBActionSheet::reposition() {
  if (dialogView()) dialogView()->setFrame(frameForOnscreenDialog());
}

void TKVx_XUBActionSheet::keyboardStateChanged(const UIKeyboardChange& change) {
  if (!presenting_) return;
  animate({.duration = change.animationDuration}, guarded([this] { reposition(); }));
}
