#include "kits/navcontroller/popover_presentation/popover_presentation_controller.h"

#include <cmath>
#include <limits>

#include "kits/navcontroller/dialogs/dialog_view.h"
#include "kits/navcontroller/resources/dialog_resources.h"
#include "platform/foundation/application.h"

namespace {

bool IsNearlyZero(CGFloat value) { return std::abs(value) < std::numeric_limits<double>::epsilon(); }

}  // namespace

// Helper views.

UIView* TKVx_XUBTouchForwardingView::hitTest(CGPoint point) {
  UIView* hit = UIView::hitTest(point);
  if (hit != this) return hit;
  for (const auto& weak : passthroughViews_) {
    const auto view = weak.lock();
    if (!view) continue;
    if (UIView* claimed = view->hitTest(convertPointToView(point, view.get()))) return claimed;
  }
  return this;
}

CGSize TKVx_XUBShrinkWrapView::sizeThatFits(CGSize size) const {
  return subviews().empty() ? UIView::sizeThatFits(size) : subviews().front()->sizeThatFits(size);
}

// The presentation controller.

TKVx_XUBPopoverPresentationController::TKVx_XUBPopoverPresentationController(UIViewController& presented,
                                                                             XUBPopoverMenuAnchorCorner menuAnchor)
    : UIPresentationController(presented), menuAnchor(menuAnchor) {
  presented.setModalTransitionStyle(UIModalTransitionStyle::kCrossDissolve);
}

const std::shared_ptr<TKVx_XUBTouchForwardingView>& TKVx_XUBPopoverPresentationController::backgroundView() {
  if (!backgroundView_) {
    backgroundView_ = MakeView<TKVx_XUBTouchForwardingView>();
    backgroundView_->setIsAccessibilityElement(true);
    backgroundView_->setAccessibilityLabel(XUBDialogResources::dialogDismissModalViewVoiceOverMessage());
    backgroundView_->setAccessibilityHint(XUBDialogResources::dialogDismissModalViewVoiceOverHint());
    backgroundView_->setAccessibilityIdentifier(TKVx_kXUBDialogViewCancelButtonAutomationIdentifier);
  }
  return backgroundView_;
}

void TKVx_XUBPopoverPresentationController::presentationTransitionWillBegin() {
  installPopoverInContainerView();
  updateContentSize();
  positionPopover();
  popoverView_->animateInWithDuration(presentationTransitionDuration);
}

void TKVx_XUBPopoverPresentationController::installPopoverInContainerView() {
  const auto presented = presentedViewController();
  const auto& content = presented->view();
  popoverView_ = usesMenuForAnchor(menuAnchor) ? MakeView<TKVx_XUBPopoverMenuView>(CGRect(), content)
                                               : MakeView<TKVx_XUBPopoverView>(CGRect(), content);
  popoverView_->setDisableMinimumInsets(disableMinimumInsets);
  popoverView_->setBackgroundColor(backgroundColor);

  UIView& container = *containerView();
  const auto& background = backgroundView();
  background->setFrame(container.bounds());
  background->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  container.addSubview(background);
  container.addSubview(popoverView_);
  // Touches over the popover then reach the background first, which hands them to its passthrough views.
  if (passesThroughTouchesOnPopoverView) container.insertSubviewBelow(popoverView_, background.get());
  container.setAccessibilityElements({popoverView_, background});

  auto tap = std::make_shared<UITapGestureRecognizer>();
  tap->shouldRecognizeSimultaneously = [](UIGestureRecognizer&) { return true; };
  addBackgroundRecognizer(std::move(tap));
  if (enableSwipeToDismiss) {
    for (const unsigned direction : {UISwipeGestureRecognizerDirectionRight | UISwipeGestureRecognizerDirectionLeft,
                                     UISwipeGestureRecognizerDirectionUp | UISwipeGestureRecognizerDirectionDown}) {
      auto swipe = std::make_shared<UISwipeGestureRecognizer>();
      swipe->direction = direction;
      addBackgroundRecognizer(std::move(swipe));
    }
  }
}

void TKVx_XUBPopoverPresentationController::addBackgroundRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer) {
  recognizer->cancelsTouchesInView = false;
  observe(recognizer->recognized, [this, weak = std::weak_ptr(recognizer)] {
    if (const auto recognized = weak.lock()) handleGestureOnBackground(*recognized);
  });
  backgroundView_->addGestureRecognizer(std::move(recognizer));
}

void TKVx_XUBPopoverPresentationController::handleGestureOnBackground(UIGestureRecognizer& recognizer) {
  if (!popoverView_ || popoverView_->pointInside(recognizer.locationInView(popoverView_.get()))) return;
  if (const auto delegate = delegate_.lock()) delegate->popoverPresentationControllerDidDismissPopover(*this);
}

void TKVx_XUBPopoverPresentationController::updateContentSize() {
  if (!popoverView_) return;
  const auto presented = presentedViewController();
  UIView& content = *presented->view();
  CGSize size = presented->preferredContentSize();
  if (IsNearlyZero(size.width) || IsNearlyZero(size.height)) size = content.bounds().size;
  content.setFrame({{0, 0}, size});
  const CGFloat limit = popoverView_->superview() ? popoverView_->superview()->bounds().height() : 0;
  CGSize fitted = popoverView_->sizeThatFits(content.bounds().size);
  fitted.height = std::min(fitted.height, limit);
  popoverView_->setBounds({popoverView_->bounds().origin, fitted});
  popoverView_->setNeedsLayout();
  popoverView_->layoutIfNeeded();
}

void TKVx_XUBPopoverPresentationController::positionPopover() {
  if (!popoverView_) return;
  CGRect rect = sourceRect;
  if (rect == CGRect()) rect = sourceView ? sourceView->bounds() : CGRect();
  UIView* superview = popoverView_->superview();
  rect = superview ? superview->convertRectFromView(rect, sourceView.get()) : CGRect();
  if (auto* menu = dynamic_cast<TKVx_XUBPopoverMenuView*>(popoverView_.get())) {
    menu->pointAtRect(rect, menuAnchor);
  } else {
    popoverView_->pointAtRect(rect, permittedArrowDirections);
  }
}

void TKVx_XUBPopoverPresentationController::preferredContentSizeDidChangeForChildContentContainer(
    UIViewController& child) {
  UIPresentationController::preferredContentSizeDidChangeForChildContentContainer(child);
  updateContentSize();
  positionPopover();
}

void TKVx_XUBPopoverPresentationController::viewWillTransitionToSize(
    CGSize size, UIViewControllerTransitionCoordinator& coordinator) {
  UIPresentationController::viewWillTransitionToSize(size, coordinator);
  const auto popover = popoverView_;
  if (!popover) return;
  coordinator.animateAlongsideTransition(
      [popover] { popover->setHidden(true); }, guarded([this, popover] {
        if (foundation::Application::shared().state() != foundation::ApplicationState::kBackground) positionPopover();
        popover->setHidden(false);
      }));
}

void TKVx_XUBPopoverPresentationController::dismissalTransitionWillBegin() {
  const auto popover = popoverView_;
  if (!popover) return;
  popover->prepareToAnimateOut();
  UIView::animateKeyframes({.duration = dismissalTransitionDuration}, popover->animateOut(),
                           [popover](bool) { popover->didAnimateOut(); });
}

// The popover controller.

TKVx_XUBPopoverViewController::TKVx_XUBPopoverViewController(std::shared_ptr<UIViewController> contentViewController)
    : contentViewController_(std::move(contentViewController)) {
  setModalPresentationStyle(UIModalPresentationStyle::kCustom);
}

void TKVx_XUBPopoverViewController::setUp() {
  UIViewController::setUp();
  setTransitioningDelegate(shared(this));
}

void TKVx_XUBPopoverViewController::loadView() {
  const auto& content = contentViewController_->view();
  auto wrap = MakeView<TKVx_XUBShrinkWrapView>(content->frame());
  content->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  content->setFrame(wrap->bounds());
  setView(wrap);
  addChildViewController(contentViewController_);
  wrap->addSubview(content);
  contentViewController_->didMoveToParentViewController(this);
}

void TKVx_XUBPopoverViewController::setPresentationTransitionDuration(double seconds) {
  presentationDuration_ = seconds;
  if (presentationController_) presentationController_->presentationTransitionDuration = seconds;
}

void TKVx_XUBPopoverViewController::setDismissalTransitionDuration(double seconds) {
  dismissalDuration_ = seconds;
  if (presentationController_) presentationController_->dismissalTransitionDuration = seconds;
}

// The status bar keeps the wishes of whatever the presenter shows.
UIStatusBarStyle TKVx_XUBPopoverViewController::preferredStatusBarStyle() const {
  UIViewController* presenter = presentingViewController();
  return presenter ? TKVx_xub_deepestChildViewControllerForStatusBarStyle(*presenter).preferredStatusBarStyle()
                   : UIViewController::preferredStatusBarStyle();
}

bool TKVx_XUBPopoverViewController::prefersStatusBarHidden() const {
  UIViewController* presenter = presentingViewController();
  return presenter ? TKVx_xub_deepestChildViewControllerForStatusBarHidden(*presenter).prefersStatusBarHidden()
                   : UIViewController::prefersStatusBarHidden();
}

void TKVx_XUBPopoverViewController::preferredContentSizeDidChangeForChildContentContainer(UIViewController& child) {
  UIViewController::preferredContentSizeDidChangeForChildContentContainer(child);
  if (&child == contentViewController_.get()) setPreferredContentSize(child.preferredContentSize());
}

std::shared_ptr<UIPresentationController>
TKVx_XUBPopoverViewController::presentationControllerForPresentedViewController(UIViewController& presented) {
  auto controller = MakePresentationController<TKVx_XUBPopoverPresentationController>(presented, menuAnchor);
  if (backgroundColor) controller->backgroundColor = *backgroundColor;
  controller->setDelegate(std::static_pointer_cast<TKVx_XUBPopoverViewController>(shared(this)));
  controller->sourceView = sourceView;
  controller->sourceRect = sourceRect;
  controller->menuAnchor = menuAnchor;
  controller->permittedArrowDirections = permittedArrowDirections;
  controller->setPassthroughViews(passthroughViews);
  controller->passesThroughTouchesOnPopoverView = passesThroughTouchesOnPopoverView;
  controller->presentationTransitionDuration = presentationDuration_;
  controller->dismissalTransitionDuration = dismissalDuration_;
  controller->enableSwipeToDismiss = enableSwipeToDismiss;
  presentationController_ = controller;
  return controller;
}

void TKVx_XUBPopoverViewController::popoverPresentationControllerDidDismissPopover(
    TKVx_XUBPopoverPresentationController&) {
  tellDelegateOfCancel();
}

bool TKVx_XUBPopoverViewController::accessibilityPerformEscape() {
  tellDelegateOfCancel();
  return true;
}

void TKVx_XUBPopoverViewController::tellDelegateOfCancel() {
  if (const auto delegate = delegate_.lock()) delegate->popoverViewControllerDidCancel(*this);
}
