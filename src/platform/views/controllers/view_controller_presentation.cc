#include "platform/views/controllers/presentation_controller.h"
#include "platform/views/controllers/view_controller.h"
#include "platform/views/window.h"
#include "util/logging.h"

namespace {

/// Slides the presented view up from the bottom, or fades it.
class StandardAnimator : public UIViewControllerAnimatedTransitioning {
 public:
  explicit StandardAnimator(UIModalTransitionStyle style) : style_(style) {}

  double transitionDuration(const UIViewControllerContextTransitioning&) const override { return 0.35; }

  void animateTransition(const UIViewControllerContextTransitioning& context) override {
    const auto view = context.isPresenting ? context.toView : context.fromView;
    const CGFloat drop = context.containerView->bounds().maxY() - context.finalFrame.minY();
    const auto show = [view, drop, style = style_](bool shown) {
      if (style == UIModalTransitionStyle::kCrossDissolve) return view->setAlpha(shown ? 1 : 0);
      view->setTransform(CGAffineTransform::translation(0, shown ? 0 : drop));
    };
    if (context.isPresenting) show(false);
    UIView::animate(
        {.duration = transitionDuration(context)}, [&] { show(context.isPresenting); },
        [show, complete = context.completeTransition](bool) {
          show(true);
          complete();
        });
  }

 private:
  UIModalTransitionStyle style_;
};

std::shared_ptr<UIViewControllerAnimatedTransitioning> AnimatorFor(UIViewController& presented, bool presenting) {
  std::shared_ptr<UIViewControllerAnimatedTransitioning> animator;
  if (const auto delegate = presented.transitioningDelegate()) {
    animator = presenting ? delegate->animationControllerForPresentedController(presented)
                          : delegate->animationControllerForDismissedController(presented);
  }
  return animator ? animator : std::make_shared<StandardAnimator>(presented.modalTransitionStyle());
}

}  // namespace

UIViewController& UIViewController::frontmostViewController() {
  const auto presented = presentedViewController();
  return presented ? presented->frontmostViewController() : *this;
}

const std::shared_ptr<UIPresentationController>& UIViewController::presentationController() {
  const auto delegate = transitioningDelegate();
  if (!presentationController_ && delegate && modalPresentationStyle() == UIModalPresentationStyle::kCustom) {
    presentationController_ = delegate->presentationControllerForPresentedViewController(*this);
  }
  if (!presentationController_) presentationController_ = MakePresentationController<UIPresentationController>(*this);
  return presentationController_;
}

std::shared_ptr<UIViewControllerTransitionCoordinator> UIViewController::transitionCoordinator() const {
  const UIViewController& root = outermost();
  return root.coordinator_ || !root.presented_ ? root.coordinator_ : root.presented_->coordinator_;
}

bool UIViewController::deferUntilSettled(std::function<void()> request) {
  for (UIViewController* controller = &outermost(); controller; controller = controller->presented_.get()) {
    if (controller->transition_ == Transition::kNone) continue;
    controller->deferredRequests_.push_back(std::move(request));
    return true;
  }
  return false;
}

void UIViewController::presentViewController(std::shared_ptr<UIViewController> controller, bool animated,
                                             std::function<void()> completion) {
  if (!controller || deferUntilSettled(guarded([=, this] { presentViewController(controller, animated, completion); })))
    return;
  UIViewController& presenter = frontmostViewController().outermost();
  UIWindow* window = presenter.view_ ? presenter.view_->window() : nullptr;
  if (!window || controller->presenter_ || controller->parent_ || controller.get() == &outermost()) {
    VORBEL_LOG(kWarning) << "Cannot present a controller that is already shown, or from outside a window";
    return;
  }
  presenter.presented_ = controller;
  controller->presenter_ = &presenter;
  controller->presentationController()->installContainer(*window);
  controller->runTransition(Transition::kPresenting, animated, std::move(completion));
}

void UIViewController::dismissViewController(bool animated, std::function<void()> completion) {
  const auto target = presentedViewController() ? presentedViewController() : shared(&outermost());
  // Bound to its target, so that a request which has to wait cannot dismiss something else.
  const auto dismiss = [target, animated, completion](const auto& retry) -> void {
    if (target->deferUntilSettled([retry] { retry(retry); })) return;
    if (target->presenter_) {
      if (target->presented_) target->UIViewController::dismissViewController(false);
      target->runTransition(Transition::kDismissing, animated, completion);
    } else if (completion) {
      completion();
    }
  };
  dismiss(dismiss);
}

void UIViewController::runTransition(Transition transition, bool animated, std::function<void()> completion) {
  const bool presenting = transition == Transition::kPresenting;
  const auto self = shared(this);
  const auto presenter = shared(presenter_);
  const auto presentation = presentationController_;
  transition_ = transition;
  view();

  UIViewControllerContextTransitioning context{.containerView = presentation->containerView(),
                                               .fromViewController = presenting ? presenter : self,
                                               .toViewController = presenting ? self : presenter,
                                               .isPresenting = presenting,
                                               .isAnimated = animated};
  const auto animator = animator_ = animated ? AnimatorFor(*this, presenting) : nullptr;
  const double duration = animator ? animator->transitionDuration(context) : 0;
  const auto coordinator = coordinator_ = std::make_shared<UIViewControllerTransitionCoordinator>(duration);
  context.completeTransition =
      guarded([this, current = std::weak_ptr(coordinator), completion = std::move(completion)] {
        if (coordinator_ && coordinator_ == current.lock()) finishTransition(completion);
      });

  presenting ? presentation->presentationTransitionWillBegin() : presentation->dismissalTransitionWillBegin();
  if (modalPresentationStyle() == UIModalPresentationStyle::kFullScreen)
    presenter->beginAppearanceTransition(!presenting, animated);
  beginAppearanceTransition(presenting, animated);

  const auto presentedView = (presenting ? context.toView : context.fromView) = presentation->presentedView();
  context.finalFrame = presentation->frameOfPresentedViewInContainerView();
  if (presenting) {
    presentedView->setLayoutFrame(context.finalFrame);
    if (!presentedView->isDescendantOfView(context.containerView.get()))
      context.containerView->addSubview(presentedView);
    context.containerView->layoutIfNeeded();
  }
  UIView::animate({.duration = duration}, [&] { coordinator->runAnimations(); });
  animator ? animator->animateTransition(context) : context.completeTransition();
}

void UIViewController::finishTransition(const std::function<void()>& completion) {
  const bool presenting = transition_ == Transition::kPresenting;
  const auto presenter = shared(presenter_);
  const auto presentation = presentationController_;
  if (presenting) {
    presentation->presentationTransitionDidEnd(true);
    presentation->containerView()->setNeedsLayout();
  } else {
    presentation->presentedView()->removeFromSuperview();
    presentation->dismissalTransitionDidEnd(true);
    presentation->removeContainer();
  }
  endAppearanceTransition();
  if (presenter && modalPresentationStyle() == UIModalPresentationStyle::kFullScreen)
    presenter->endAppearanceTransition();
  if (!presenting) {
    if (presenter) presenter->presented_ = nullptr;
    presenter_ = nullptr;
    presentationController_ = nullptr;
  }

  transition_ = Transition::kNone;
  const auto requests = std::exchange(deferredRequests_, {});
  const auto coordinator = std::exchange(coordinator_, nullptr);
  if (const auto animator = std::exchange(animator_, nullptr)) animator->animationEnded();
  coordinator->runCompletions();
  if (completion) completion();
  for (const auto& request : requests) request();
}
