#include "kits/components/dialogs/dialog_presentation_controller.h"

#include <cmath>

#include "map_framework/components/support/keyboard_watcher.h"

TKVx_FLXDialogPresentationController::TKVx_FLXDialogPresentationController(UIViewController& presented)
    : UIPresentationController(presented) {
  scrim_->setBackgroundColor(UIColor::withWhite(0, 0.32));
  scrim_->addGestureRecognizer(scrimTap_);
  observe(scrimTap_->recognized, [this] { dismissAtUserRequest(); });
  keyboard_ = TKVx_FLXKeyboardWatcher::observe(
      kFLXAllKeyboardNotifications, guarded([this](const UIKeyboardChange& change) {
        UIView::animate({.duration = change.animationDuration}, [this] { updateFrames(); });
      }));
}

void TKVx_FLXDialogPresentationController::setDialogCornerRadius(CGFloat radius) {
  shadow_->layer().setCornerRadius(radius);
  imposesCornerRadius_ = true;
}

void TKVx_FLXDialogPresentationController::setDialogEdgeInsets(const UIEdgeInsets& insets) {
  if (std::exchange(dialogEdgeInsets_, insets) != insets) updateFrames();
}

bool TKVx_FLXDialogPresentationController::dismissAtUserRequest() {
  const auto dialog = presentedViewController();
  const auto presenter = shared(presentingViewController());
  if (!dismissOnBackgroundTap() || !presenter || dismissalRequested_ || dialog->isBeingDismissed()) return false;
  const auto delegate = dialogPresentationControllerDelegate.lock();
  if (delegate && !delegate->dialogPresentationControllerShouldDismiss(*this)) return false;
  dismissalRequested_ = true;
  if (delegate) delegate->dialogPresentationControllerWillDismiss(*this);
  presenter->dismissViewController(/*animated=*/true, [self = shared(this)] {
    if (const auto listener = self->dialogPresentationControllerDelegate.lock())
      listener->dialogPresentationControllerDidDismiss(*self);
  });
  return true;
}

CGSize TKVx_FLXDialogPresentationController::sizeForChildContentContainer(const UIViewController& child,
                                                                          CGSize parentSize) {
  if (parentSize == CGSizeZero) return {};
  CGSize size = child.preferredContentSize();
  if (size == CGSizeZero) size = parentSize;
  if (size.width > 0) size.width = std::max(size.width, kFLXDialogMinimumWidth);
  return {std::ceil(std::min(size.width, parentSize.width)), std::ceil(std::min(size.height, parentSize.height))};
}

CGRect TKVx_FLXDialogPresentationController::frameOfPresentedViewInContainerView() {
  const auto dialog = presentedViewController();
  if (!dialog) return {};
  const CGRect bounds = containerView() ? containerView()->bounds() : CGRectZero;
  const UIEdgeInsets safe = containerView() ? containerView()->safeAreaInsets() : UIEdgeInsetsZero;
  const UIEdgeInsets& edge = dialogEdgeInsets_;
  UIEdgeInsets insets{std::max(edge.top, safe.top), std::max(edge.left, safe.left),
                      std::max({edge.bottom, safe.bottom, TKVx_FLXKeyboardWatcher::visibleKeyboardHeight()}),
                      std::max(edge.right, safe.right)};
  if (bounds.width() - insets.horizontal() < kFLXDialogMinimumWidth)
    insets.left = insets.right = (bounds.width() - kFLXDialogMinimumWidth) / 2;
  const CGRect available = bounds.inset(insets);
  const CGRect frame = CGRect::centeredAt(available.center(), sizeForChildContentContainer(*dialog, available.size));
  return {{std::floor(frame.origin.x), std::floor(frame.origin.y)}, frame.size};
}

void TKVx_FLXDialogPresentationController::updateFrames() {
  const auto dialog = presentedViewController();
  if (!containerView() || !dialog || !dialog->isViewLoaded()) return;
  const CGRect frame = frameOfPresentedViewInContainerView();
  scrim_->setFrame(containerView()->bounds());
  shadow_->setLayoutFrame(frame);
  dialog->view()->setLayoutFrame(frame);
}

void TKVx_FLXDialogPresentationController::presentationTransitionWillBegin() {
  CALayer& dialogLayer = presentedView()->layer();
  if (imposesCornerRadius_) {
    dialogsOwnCornerRadius_ = dialogLayer.cornerRadius();
    dialogLayer.setCornerRadius(dialogCornerRadius());
  } else {
    shadow_->layer().setCornerRadius(dialogLayer.cornerRadius());
  }
  for (const auto& view : {scrim_, std::shared_ptr<UIView>(shadow_)}) {
    view->setAlpha(0);
    containerView()->addSubview(view);
  }
  updateFrames();
  fadeSurroundingsTo(1);
}

void TKVx_FLXDialogPresentationController::presentationTransitionDidEnd(bool completed) {
  if (!completed) return removeSurroundings();
  hidePresenterFromScreenReader(true);
  presentedView()->setAccessibilityViewIsModal(true);
  UIAccessibility::shared().post({UIAccessibilityNotification::Kind::kScreenChanged, {}, presentedView()});
}

void TKVx_FLXDialogPresentationController::dismissalTransitionDidEnd(bool completed) {
  if (!completed) return;
  removeSurroundings();
  hidePresenterFromScreenReader(false);
  if (dialogsOwnCornerRadius_) presentedView()->layer().setCornerRadius(*dialogsOwnCornerRadius_);
}

void TKVx_FLXDialogPresentationController::fadeSurroundingsTo(CGFloat alpha) {
  const auto fade = [scrim = scrim_, shadow = shadow_, alpha] {
    scrim->setAlpha(alpha);
    shadow->setAlpha(alpha);
  };
  const auto coordinator = presentedViewController()->transitionCoordinator();
  coordinator ? coordinator->animateAlongsideTransition(fade) : fade();
}

void TKVx_FLXDialogPresentationController::removeSurroundings() {
  scrim_->removeFromSuperview();
  shadow_->removeFromSuperview();
}

void TKVx_FLXDialogPresentationController::hidePresenterFromScreenReader(bool hidden) const {
  if (UIViewController* presenter = presentingViewController())
    presenter->view()->setAccessibilityElementsHidden(hidden);
}

void TKVx_FLXDialogPresentationController::viewWillTransitionToSize(
    CGSize, UIViewControllerTransitionCoordinator& coordinator) {
  coordinator.animateAlongsideTransition(guarded([this] { updateFrames(); }));
}

void TKVx_FLXDialogPresentationController::traitCollectionDidChange(const UITraitCollection& previous) {
  if (const auto block = traitCollectionDidChangeBlock) block(*this, previous);
}

std::shared_ptr<TKVx_FLXDialogPresentationController> TKVx_flx_dialogPresentationController(
    UIViewController& controller) {
  return std::dynamic_pointer_cast<TKVx_FLXDialogPresentationController>(controller.presentationController());
}
