#include "kits/navcontroller/sheets/bottom_sheet_controller.h"

#include <cmath>
#include <limits>

#include "kits/navcontroller/dialogs/dialog_view.h"
#include "kits/navcontroller/resources/dialog_resources.h"
#include "platform/dispatch/queue.h"
#include "platform/views/controllers/presentation_controller.h"

namespace {

/// The share of its height at which a sheet rests unless the content asks for its own height.
constexpr CGFloat kDefaultHeightShare = 0.0625 * 9;

/// Lets a bottom sheet presented without animation run the same preparation as an animated one.
class BottomSheetPresentationController : public UIPresentationController {
 public:
  using UIPresentationController::UIPresentationController;

  void presentationTransitionWillBegin() override {
    const auto sheet = std::dynamic_pointer_cast<TKVx_XUBBottomSheetController>(presentedViewController());
    const auto coordinator = sheet ? sheet->transitionCoordinator() : nullptr;
    if (sheet && (!coordinator || !coordinator->isAnimated())) sheet->presentWithoutAnimation(*this);
  }
};

}  // namespace

// The dimming view.

TKVx_XUBDimmingBackgroundView::TKVx_XUBDimmingBackgroundView(const CGRect& frame) : UIView(frame) {
  setBackgroundColor(UIColor::blackColor());
}

void TKVx_XUBDimmingBackgroundView::removeReference() {
  if (referenceCount_ == 0) return;
  if (--referenceCount_ == 0) removeFromSuperview();
}

// The transition.

std::shared_ptr<TKVx_XUBDimmingBackgroundView> TKVx_XUBBottomSheetTransitionController::newDimmingView() {
  auto view = MakeView<TKVx_XUBDimmingBackgroundView>();
  view->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  view->setAlpha(0);
  return view;
}

void TKVx_XUBBottomSheetTransitionController::setDimmingView(std::shared_ptr<TKVx_XUBDimmingBackgroundView> view) {
  if (view == dimmingView_) return;
  if (dimmingView_) dimmingView_->removeReference();
  dimmingView_ = std::move(view);
  if (dimmingView_) dimmingView_->addReference();
}

double TKVx_XUBBottomSheetTransitionController::transitionDuration(
    const UIViewControllerContextTransitioning& context) const {
  return context.isPresenting ? presentationTransitionDuration : dismissalTransitionDuration;
}

CGAffineTransform TKVx_XUBBottomSheetTransitionController::offScreenTransformForPresentedView() const {
  const auto presented = presentedViewController_.lock();
  const CGFloat drop = presented ? presented->contentView()->bounds().height() : 0;
  return CGAffineTransform::translation(0, drop).concatenating(presentedView()->transform());
}

void TKVx_XUBBottomSheetTransitionController::animateTransition(const UIViewControllerContextTransitioning& context) {
  transitionContext_ = context;
  isPresenting_ = context.isPresenting;
  sourceView_ = context.fromView;
  destinationView_ = context.toView;
  prepareTransition();
  const auto perform = [this] {
    transitionContext_->containerView->setUserInteractionEnabled(true);
    isPresenting_ ? performPresentationAnimation() : performDismissalAnimation();
  };
  context.isAnimated ? perform() : UIView::performWithoutAnimation(perform);
}

void TKVx_XUBBottomSheetTransitionController::prepareTransition() {
  UIView& container = *transitionContext_->containerView;
  addTapHandlerToContainer();
  const auto view = presentedView();
  if (isPresenting_) {
    presentedViewController_ =
        std::dynamic_pointer_cast<TKVx_XUBBottomSheetController>(transitionContext_->toViewController);
    installDimmingViewForView(container);
    dimmingView_->setAlpha(shouldChangeDimmingAlpha() ? 0 : TKVx_XUBDimmingBackgroundDefaultAlpha);
    savedTransform_ = view->transform();
    view->setFrame(transitionContext_->finalFrame);
    view->setTransform(offScreenTransformForPresentedView());
  }
  container.addSubview(view);
}

void TKVx_XUBBottomSheetTransitionController::addTapHandlerToContainer() {
  UIView& container = *transitionContext_->containerView;
  container.setUserInteractionEnabled(true);
  auto tap = std::make_shared<UITapGestureRecognizer>();
  tap->cancelsTouchesInView = false;
  tapObservation_ = tap->recognized.observe([weak = weak_from_this(), recognizer = std::weak_ptr(tap)] {
    const auto self = weak.lock();
    if (const auto tapped = recognizer.lock(); self && tapped) self->dismissPresentedControllerIfNecessary(*tapped);
  });
  container.addGestureRecognizer(std::move(tap));
}

void TKVx_XUBBottomSheetTransitionController::installDimmingViewForView(UIView& container) {
  if (!dimmingView_) {
    auto view = newDimmingView();
    if (dimmingBackgroundColor) view->setBackgroundColor(*dimmingBackgroundColor);
    setDimmingView(std::move(view));
  }
  // A view shared with a lower sheet stays under that sheet, which keeps its dimming when this one leaves.
  if (!shouldChangeDimmingAlpha() && dimmingView_->superview()) return;
  dimmingView_->setFrame(container.bounds());
  container.addSubview(dimmingView_);
}

void TKVx_XUBBottomSheetTransitionController::performPresentationAnimation() {
  UIView::animate(
      {.duration = presentationTransitionDuration, .curve = CAMediaTimingFunction::easeOut()},
      [&] {
        dimmingView_->setAlpha(TKVx_XUBDimmingBackgroundDefaultAlpha);
        presentedView()->setTransform(savedTransform_);
      },
      [complete = transitionContext_->completeTransition](bool) { complete(); });
}

void TKVx_XUBBottomSheetTransitionController::performDismissalAnimation() {
  const bool fades = shouldChangeDimmingAlpha();
  const auto view = presentedView();
  const CGAffineTransform offScreen = offScreenTransformForPresentedView();
  const auto dimming = dimmingView_;
  std::vector<UIViewKeyframe> keyframes{
      {.relativeStart = 0,
       .relativeDuration = 1,
       .changes =
           [view, offScreen, dimming, fades] {
             view->setTransform(offScreen);
             if (dimming) dimming->setAlpha(fades ? 0 : TKVx_XUBDimmingBackgroundDefaultAlpha);
           },
       .curve = CAMediaTimingFunction::easeIn()},
      {.relativeStart = 0.5,
       .relativeDuration = 0.5,
       .changes = [view] { view->setAlpha(0); },
       .curve = CAMediaTimingFunction::linear()},
  };
  wasDismissed_ = true;
  UIView::animateKeyframes(
      {.duration = dismissalTransitionDuration}, std::move(keyframes),
      [view, transform = savedTransform_, complete = transitionContext_->completeTransition](bool) {
        // The sheet may be presented again: it must not come back invisible and off screen.
        view->setAlpha(1);
        view->setTransform(transform);
        complete();
      });
}

void TKVx_XUBBottomSheetTransitionController::animationEnded() {
  transitionContext_.reset();
  if (!wasDismissed_) return;
  wasDismissed_ = false;
  // On the next turn, so that the dismissed sheet has left before the dimming goes.
  dispatch::MainQueue().async([self = shared_from_this()] { self->setDimmingView(nullptr); });
}

void TKVx_XUBBottomSheetTransitionController::dismissPresentedControllerIfNecessary(UIGestureRecognizer& recognizer) {
  const auto presented = presentedViewController_.lock();
  if (!presented) return;
  const auto content = presented->contentView();
  if (content->pointInside(recognizer.locationInView(content.get()))) return;
  if (const auto delegate = presented->delegate()) delegate->bottomSheetControllerDidCancel(*presented);
}

// The controller.

TKVx_XUBBottomSheetController::TKVx_XUBBottomSheetController(std::shared_ptr<UIViewController> contentViewController)
    : contentViewController_(contentViewController ? std::move(contentViewController) : MakeController()) {
  setModalPresentationStyle(UIModalPresentationStyle::kCustom);
  observe(contentViewController_->preferredContentSizeDidChange, [this] { updatePreferredSheetHeight(); });
}

void TKVx_XUBBottomSheetController::setUp() {
  UIViewController::setUp();
  setTransitioningDelegate(shared(this));
}

std::shared_ptr<UIScrollView> TKVx_XUBBottomSheetController::findContentScrollView() const {
  if (auto* provider = dynamic_cast<TKVx_XUBPrimaryScrollViewProviding*>(contentViewController_.get()))
    return provider->navigationPrimaryScrollView();
  return std::dynamic_pointer_cast<UIScrollView>(contentViewController_->view());
}

void TKVx_XUBBottomSheetController::viewDidLoad() {
  UIViewController::viewDidLoad();
  const auto& content = contentViewController_->view();
  sheetContainer_ = MakeView<TKVx_XUBSheetContainerView>(view()->bounds(), content, findContentScrollView());
  sheetContainer_->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  addChildViewController(contentViewController_);
  sheetContainer_->setDelegate(shared(this));
  sheetContainer_->setCornerRoundingBehavior(cornerRounding_);
  sheetContainer_->setCanCancelContentTouches(canCancelContentTouches_);

  cancelButton_ = MakeView<UIButton>();
  cancelButton_->setAccessibilityLabel(XUBDialogResources::dialogDismissModalViewVoiceOverMessage());
  cancelButton_->setAccessibilityHint(XUBDialogResources::dialogDismissModalViewVoiceOverHint());
  cancelButton_->setAccessibilityIdentifier(TKVx_kXUBDialogViewCancelButtonAutomationIdentifier);
  // The button covers the dimmed band, where it takes taps from the container: it cancels as they would.
  observe(cancelButton_->tapped, [this] { sheetContainerViewDidHide(*sheetContainer_); });
  sheetContainer_->addSubview(cancelButton_);
  view()->addSubview(sheetContainer_);
  view()->setAccessibilityElements({content, cancelButton_});
  contentViewController_->didMoveToParentViewController(this);
}

void TKVx_XUBBottomSheetController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  contentViewController_->view()->layoutIfNeeded();
}

void TKVx_XUBBottomSheetController::viewWillDisappear(bool animated) {
  UIViewController::viewWillDisappear(animated);
  const auto coordinator = transitionCoordinator();
  if ((!coordinator || !coordinator->isAnimated()) && transitionController_)
    transitionController_->setDimmingView(nullptr);
}

void TKVx_XUBBottomSheetController::viewWillLayoutSubviews() {
  UIViewController::viewWillLayoutSubviews();
  if (!sheetContainer_) return;
  // The top guide is the status bar; the sheet may reach to within a point of it.
  const CGFloat inset = std::max<CGFloat>(0, view()->safeAreaInsets().top - 1);
  const CGRect bounds = view()->bounds();
  sheetContainer_->setFrame({bounds.minX(), bounds.minY() + inset, bounds.width(), bounds.height() - inset});
  updatePreferredSheetHeight();
}

void TKVx_XUBBottomSheetController::updatePreferredSheetHeight() {
  if (!sheetContainer_) return;
  const CGFloat height = contentViewController_->preferredContentSize().height;
  if (std::abs(height) >= std::numeric_limits<double>::epsilon() && usePreferredHeight_) {
    sheetContainer_->setPreferredSheetHeight(height);
  } else {
    sheetContainer_->setPreferredSheetHeight(std::round(sheetContainer_->frame().height() * kDefaultHeightShare));
  }
}

void TKVx_XUBBottomSheetController::setUsePreferredHeight(bool uses) {
  usePreferredHeight_ = uses;
  updatePreferredSheetHeight();
}

void TKVx_XUBBottomSheetController::setCanCancelContentTouches(bool cancels) {
  if (cancels == canCancelContentTouches_) return;
  canCancelContentTouches_ = cancels;
  if (sheetContainer_) sheetContainer_->setCanCancelContentTouches(cancels);
}

void TKVx_XUBBottomSheetController::setCornerRoundingBehavior(XUBSheetCornerRounding behavior) {
  if (behavior == cornerRounding_) return;
  cornerRounding_ = behavior;
  if (sheetContainer_) sheetContainer_->setCornerRoundingBehavior(behavior);
}

void TKVx_XUBBottomSheetController::setPresentationTransitionDuration(double seconds) {
  presentationDuration_ = seconds;
  if (transitionController_) transitionController_->presentationTransitionDuration = seconds;
}

void TKVx_XUBBottomSheetController::setDismissalTransitionDuration(double seconds) {
  dismissalDuration_ = seconds;
  if (transitionController_) transitionController_->dismissalTransitionDuration = seconds;
}

std::shared_ptr<TKVx_XUBDimmingBackgroundView> TKVx_XUBBottomSheetController::dimmingView() const {
  return transitionController_ ? transitionController_->dimmingView() : nullptr;
}

void TKVx_XUBBottomSheetController::setDimmingView(std::shared_ptr<TKVx_XUBDimmingBackgroundView> view) {
  if (transitionController_) return transitionController_->setDimmingView(std::move(view));
  pendingDimmingView_ = std::move(view);
}

UIInterfaceOrientationMask TKVx_XUBBottomSheetController::supportedInterfaceOrientations() const {
  return contentViewController_->supportedInterfaceOrientations();
}

// The status bar keeps the wishes of whatever the presenter shows.
UIStatusBarStyle TKVx_XUBBottomSheetController::preferredStatusBarStyle() const {
  UIViewController* presenter = presentingViewController();
  return presenter ? TKVx_xub_deepestChildViewControllerForStatusBarStyle(*presenter).preferredStatusBarStyle()
                   : UIViewController::preferredStatusBarStyle();
}

bool TKVx_XUBBottomSheetController::prefersStatusBarHidden() const {
  UIViewController* presenter = presentingViewController();
  return presenter ? TKVx_xub_deepestChildViewControllerForStatusBarHidden(*presenter).prefersStatusBarHidden()
                   : UIViewController::prefersStatusBarHidden();
}

bool TKVx_XUBBottomSheetController::accessibilityPerformEscape() {
  if (sheetContainer_) sheetContainerViewDidHide(*sheetContainer_);
  return true;
}

std::shared_ptr<UIPresentationController>
TKVx_XUBBottomSheetController::presentationControllerForPresentedViewController(UIViewController& presented) {
  if (&presented != this) return nullptr;
  return MakePresentationController<BottomSheetPresentationController>(presented);
}

void TKVx_XUBBottomSheetController::presentWithoutAnimation(UIPresentationController& presentation) {
  const auto animator = animationControllerForPresentedController(*this);
  animator->animateTransition({.containerView = presentation.containerView(),
                               .fromViewController = shared(presentingViewController()),
                               .toViewController = shared(this),
                               .toView = presentation.presentedView(),
                               .finalFrame = presentation.frameOfPresentedViewInContainerView(),
                               .isPresenting = true,
                               .isAnimated = false,
                               .completeTransition = [] {}});
  animator->animationEnded();
}

std::shared_ptr<UIViewControllerAnimatedTransitioning>
TKVx_XUBBottomSheetController::animationControllerForPresentedController(UIViewController& presented) {
  if (&presented != this) return nullptr;
  if (!transitionController_) {
    transitionController_ = std::make_shared<TKVx_XUBBottomSheetTransitionController>();
    transitionController_->presentationTransitionDuration = presentationDuration_;
    transitionController_->dismissalTransitionDuration = dismissalDuration_;
    transitionController_->dimmingBackgroundColor = dimmingBackgroundColor;
    transitionController_->setDimmingView(std::exchange(pendingDimmingView_, nullptr));
  }
  return transitionController_;
}

std::shared_ptr<UIViewControllerAnimatedTransitioning>
TKVx_XUBBottomSheetController::animationControllerForDismissedController(UIViewController& dismissed) {
  if (&dismissed != this) return nullptr;
  return std::exchange(transitionController_, nullptr);
}

void TKVx_XUBBottomSheetController::sheetContainerViewDidHide(TKVx_XUBSheetContainerView&) {
  if (const auto delegate = delegate_.lock()) delegate->bottomSheetControllerDidCancel(*this);
}

void TKVx_XUBBottomSheetController::sheetContainerViewSheetDidUpdateWithHeight(TKVx_XUBSheetContainerView& container,
                                                                               CGFloat height) {
  const CGRect b = container.bounds();
  const CGFloat gap = b.maxY() - height;
  cancelButton_->setHidden(gap <= 0);
  cancelButton_->setFrame({b.minX(), b.minY(), b.width(), gap});
}
