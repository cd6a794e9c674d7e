#include "kits/navcontroller/action_sheets/popover_action_sheet.h"

#include "kits/navcontroller/resources/dialog_resources.h"
#include "platform/views/accessibility.h"

void TKVx_XUBPopoverActionSheet::setUp() {
  TKVx_XUBActionSheet::setUp();
  backgroundCancelButton()->setIsAccessibilityElement(shouldDismissOnBackgroundTap());
  backgroundCancelButton()->setAccessibilityLabel(XUBDialogResources::dialogDismissPopupVoiceOverMessage());
  backgroundCancelButton()->setAccessibilityHint(XUBDialogResources::dialogDismissPopupVoiceOverHint());
}

void TKVx_XUBPopoverActionSheet::configureView() {
  TKVx_XUBDialogView& dialog = *dialogView();
  dialog.setActionButtonsContentHorizontalAlignment(UIControlContentHorizontalAlignment::kLeft);
  popoverView_ = MakeView<TKVx_XUBPopoverMenuView>(CGRect(), dialogView());
  popoverView_->setDelegate(std::static_pointer_cast<TKVx_XUBPopoverActionSheet>(UIView::shared(this)));
  addSubview(popoverView_);
  setShouldDismissOnBackgroundTap(true);
  dialog.setShouldWrapButtonsLabels(true);
  dialog.setActionLayoutStyle(XUBDialogActionLayoutStyle::kMenu);
  dialog.layer().setCornerRadius(2);
}

void TKVx_XUBPopoverActionSheet::showPointingAtView(const std::shared_ptr<UIView>& view, CGSize offset,
                                                    unsigned arrowDirections) {
  setSourceView(view);
  viewInnerRect_.reset();
  offset_ = offset;
  openViewBasedPopover(view, arrowDirections, [&] {
    if (view) popoverView_->pointAtView(*view, offset, arrowDirections);
  });
}

void TKVx_XUBPopoverActionSheet::showPointingAtView(const std::shared_ptr<UIView>& view, const CGRect& rect,
                                                    unsigned arrowDirections) {
  setSourceView(view);
  viewInnerRect_ = rect;
  openViewBasedPopover(view, arrowDirections,
                       [&] { popoverView_->pointAtRect(innerRectInSuperview(), arrowDirections); });
}

void TKVx_XUBPopoverActionSheet::showPointingAtView(const std::shared_ptr<UIView>& view, CGSize offset,
                                                    XUBPopoverMenuAnchorCorner corner) {
  setSourceView(view);
  viewInnerRect_.reset();
  offset_ = offset;
  openViewBasedPopover(view, 0, [&] {
    if (view) return popoverView_->pointAtView(*view, offset, corner);
    popoverView_->setAnchorCorner(corner);
  });
}

CGRect TKVx_XUBPopoverActionSheet::innerRectInSuperview() const {
  return pointingAtView_ ? pointingAtView_->convertRectToView(*viewInnerRect_, superview()) : CGRect();
}

void TKVx_XUBPopoverActionSheet::openViewBasedPopover(const std::shared_ptr<UIView>& view, unsigned arrowDirections,
                                                      const std::function<void()>& place) {
  // The last row has no divider and keeps the sheet's margin below it.
  if (const auto last = takeLastAddedAction()) {
    UIEdgeInsets insets = last->insets;
    insets.bottom = actionButtonsVerticalMargin();
    TKVx_XUBModalView::addTitle(last->title, last->iconImage, last->style,
                                last->hasCancelIdentifier
                                    ? std::string_view(TKVx_kXUBDialogViewCancelButtonAutomationIdentifier)
                                    : std::string_view(last->automationIdentifier),
                                last->traits, insets, /*showHorizontalDivider=*/false, last->block);
  }
  UIView::performWithoutAnimation([&] {
    prepareToShow();
    // A menu is placed by its own size, which it has only once it has measured its dialog.
    popoverView_->sizeToFit();
    pointingAtView_ = view;
    allowedDirections_ = arrowDirections;
    place();
  });
  popoverView_->animateInWithDuration(showAnimationDuration());
}

void TKVx_XUBPopoverActionSheet::reposition() {
  if (!popoverView_) return;
  if (!viewInnerRect_) {
    if (pointingAtView_) popoverView_->pointAtView(*pointingAtView_, offset_, allowedDirections_);
  } else {
    popoverView_->pointAtRect(innerRectInSuperview(), allowedDirections_);
  }
  popoverView_->setHidden(false);
}

void TKVx_XUBPopoverActionSheet::dismissWithCancelAction(bool cancel) {
  repositionTask_.cancel();
  const auto self = std::static_pointer_cast<TKVx_XUBPopoverActionSheet>(UIView::shared(this));
  const auto popover = popoverView_;
  if (!popover) return;  // Already gone.
  popover->prepareToAnimateOut();
  dismissWithAnimations(popover->animateOut(), [self, popover, cancel](bool) {
    popover->didAnimateOut();
    if (const auto delegate = self->delegate()) {
      // The reverse of the order of the controller-based sheet.
      delegate->actionSheetDidDisappear(*self, cancel);
      delegate->actionSheetDidDisappear(*self);
    }
  });
}

void TKVx_XUBPopoverActionSheet::willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) {
  if (shouldDismissOnRotate_) return dismissWithCancelAction(true);
  TKVx_XUBActionSheet::willRotateToInterfaceOrientation(orientation, duration);
  if (popoverView_) popoverView_->setHidden(true);
}

void TKVx_XUBPopoverActionSheet::didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) {
  if (shouldDismissOnRotate_) return;
  TKVx_XUBActionSheet::didRotateFromInterfaceOrientation(orientation);
  repositionTask_.cancel();
  repositionTask_ = dispatch::MainQueue().after(kRepositionDelay, guarded([this] { reposition(); }));
}

void TKVx_XUBPopoverActionSheet::popoverViewDidAppear(TKVx_XUBPopoverView&) {
  if (dialogView()) dialogView()->flashScrollIndicators();
  UIAccessibility::shared().post({.kind = UIAccessibilityNotification::Kind::kLayoutChanged,
                                  .element = accessibilityElementForVoiceOverPresentation()});
}

void TKVx_XUBPopoverActionSheet::popoverViewDidDisappear(TKVx_XUBPopoverView&) {
  const auto self = UIView::shared(this);
  removeFromSuperview();
  if (const auto dialog = dialogView()) dialog->removeFromSuperview();
  setDialogView(nullptr);
  if (popoverView_) popoverView_->removeFromSuperview();
  popoverView_ = nullptr;
  pointingAtView_ = nullptr;
  viewInnerRect_.reset();
  offset_ = {};
}
