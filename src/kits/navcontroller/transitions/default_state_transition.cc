#include "kits/navcontroller/transitions/default_state_transition.h"

#include <absl/strings/str_format.h>

#include "kits/navcontroller/navigation/navigation_controller.h"
#include "platform/views/status_bar/status_bar.h"

namespace {

using Transition = XUBUIViewControllerTransition;

constexpr float kCoveredScale = 0.8f;
constexpr float kCoveredScaleRange = 0.2f;

UIViewController* ControllerOf(const std::shared_ptr<TKVx_XUBUIViewControllerWrapper>& wrapper) {
  return wrapper ? wrapper->viewController().get() : nullptr;
}
UIViewController* ContentOf(const TKVx_XUBUINavigationState* state) {
  return state ? ControllerOf(state->viewControllerWrapper) : nullptr;
}
UIViewController* InitiatorOf(const TKVx_XUBUINavigationState* state) {
  return state ? ControllerOf(state->initiatingControllerWrapper) : nullptr;
}
bool ExtendsToTopEdge(const TKVx_XUBUINavigationState* state) {
  const UIViewController* content = ContentOf(state);
  return content && TKVx_xub_extendsToTopEdge(*content);
}
std::shared_ptr<UIView> HeaderOf(TKVx_XUBUINavigationState* state) { return state ? state->headerView() : nullptr; }
std::shared_ptr<UIView> FooterOf(TKVx_XUBUINavigationState* state) { return state ? state->footerView() : nullptr; }
std::shared_ptr<UIView> ViewOf(TKVx_XUBUINavigationState* state) { return state ? state->view() : nullptr; }
// With no screen left the bar takes its default style.
UIStatusBarStyle StatusBarStyleOf(const TKVx_XUBUINavigationState* state) {
  return state ? state->statusBarStyle() : UIStatusBarStyle::kDefault;
}

template <typename Wrapper>
bool PartChanges(const TKVx_XUBUINavigationState* current, const TKVx_XUBUINavigationState* next,
                 Wrapper TKVx_XUBUINavigationState::* wrapper, bool (TKVx_XUBUINavigationState::*hidden)() const) {
  const auto* currentWrapper = current ? (current->*wrapper).get() : nullptr;
  const auto* nextWrapper = next ? (next->*wrapper).get() : nullptr;
  if (currentWrapper != nextWrapper) return true;
  return current && next && (current->*hidden)() != (next->*hidden)();
}

bool WrapperChanges(const TKVx_XUBUINavigationState* current, const TKVx_XUBUINavigationState* next,
                    std::shared_ptr<TKVx_XUBUIViewControllerWrapper> TKVx_XUBUINavigationState::* wrapper) {
  return (current ? (current->*wrapper).get() : nullptr) != (next ? (next->*wrapper).get() : nullptr);
}

void SetFrame(const std::shared_ptr<UIView>& view, const CGRect& frame) {
  if (view) view->setFrame(frame);
}
void SetAlpha(const std::shared_ptr<UIView>& view, CGFloat alpha) {
  if (view) view->setAlpha(alpha);
}

}  // namespace

TKVx_XUBUINavigationDefaultStateTransition::TKVx_XUBUINavigationDefaultStateTransition(
    State currentState, State nextState, bool isPush, TKVx_XUBUINavigationController& navigationController,
    TKVx_XUBUINavigationStateTransitionDelegate& delegate)
    : bottomState_(isPush ? currentState : nextState),
      currentState_(std::move(currentState)),
      nextState_(std::move(nextState)),
      topState_(isPush ? nextState_ : currentState_),
      isPush_(isPush),
      navigationController_(UIResponder::shared(&navigationController)),
      delegate_(&delegate),
      preCompositeWasPush_(isPush),
      poppedState_(currentState_) {
  if (nextState_) {
    for (const auto& wrapper :
         {nextState_->viewControllerWrapper, nextState_->headerControllerWrapper, nextState_->footerControllerWrapper})
      if (wrapper) wrapper->stateDelegate = nextState_;
  }
  isViewChanging_ = ContentOf(currentState_.get()) != ContentOf(nextState_.get());
  isHeaderChanging_ =
      PartChanges(currentState_.get(), nextState_.get(), &TKVx_XUBUINavigationState::headerControllerWrapper,
                  &TKVx_XUBUINavigationState::isHeaderViewHidden);
  isFooterChanging_ =
      PartChanges(currentState_.get(), nextState_.get(), &TKVx_XUBUINavigationState::footerControllerWrapper,
                  &TKVx_XUBUINavigationState::isFooterViewHidden);
  if (topState_ && topState_->viewControllerWrapper)
    transitionDuration_ = topState_->viewControllerWrapper->transitionDuration().value_or(transitionDuration_);
}

std::string TKVx_XUBUINavigationDefaultStateTransition::description() const {
  const auto describe = [](const State& state) { return state ? state->description() : std::string("(null)"); };
  return absl::StrFormat(
      "<TKVx_XUBUINavigationDefaultStateTransition: %p> {\n  currentState: %s,\n  nextState: %s,\n"
      "  isPush: %s,\n}",
      this, TKVx_XUBIndentedDescription(describe(currentState_)), TKVx_XUBIndentedDescription(describe(nextState_)),
      isPush_ ? "YES" : "NO");
}

UIView& TKVx_XUBUINavigationDefaultStateTransition::view() const { return *navigationController_.lock()->view(); }

UIViewController* TKVx_XUBUINavigationDefaultStateTransition::initiatingController() const {
  return InitiatorOf(topState_.get());
}

CGRect TKVx_XUBUINavigationDefaultStateTransition::rectTweenedFrom(const CGRect& from, const CGRect& to,
                                                                   CGFloat percentage) {
  return {from.origin.x + (to.origin.x - from.origin.x) * percentage,
          from.origin.y + (to.origin.y - from.origin.y) * percentage, from.size.width, from.size.height};
}

bool TKVx_XUBUINavigationDefaultStateTransition::shouldPreserveOverlayView(UIView& view,
                                                                           const TKVx_XUBUINavigationState* from,
                                                                           const TKVx_XUBUINavigationState* to) {
  // Asked in the order in which the state copies overlays: the one being left first.
  const auto* overlay = dynamic_cast<const TKVx_XUBUINavigationOverlayView*>(&view);
  return overlay && overlay->shouldBePreservedBetweenViewController(InitiatorOf(from), InitiatorOf(to));
}

// Deciding how each part changes.

bool TKVx_XUBUINavigationDefaultStateTransition::contentControllersDifferInExtendingToTopEdge() const {
  return ExtendsToTopEdge(bottomState_.get()) != ExtendsToTopEdge(topState_.get());
}

bool TKVx_XUBUINavigationDefaultStateTransition::bottomFooterCoversUncoveredContent() const {
  const bool covers = bottomState_ && bottomState_->footerControllerWrapper &&
                      bottomState_->footerControllerWrapper->footerCoversView();
  return covers && !ExtendsToTopEdge(topState_.get());
}

XUBUIViewControllerTransition TKVx_XUBUINavigationDefaultStateTransition::viewTransition() const {
  if (!topState_) return TKVx_XUBUIViewControllerTransitionDefaultForView;
  const Transition type = topState_->transitionTypeForView();
  const auto& initiator = topState_->initiatingControllerWrapper;
  if (initiator && initiator->transitionTypeForView()) return type;
  return bottomFooterCoversUncoveredContent() ? Transition::kPush : type;
}

XUBUIViewControllerTransition TKVx_XUBUINavigationDefaultStateTransition::headerTransition() const {
  if (!topState_) return TKVx_XUBUIViewControllerTransitionDefaultForHeader;
  const auto* options =
      topState_->initiatingControllerWrapper ? topState_->initiatingControllerWrapper->options() : nullptr;
  const auto own = options ? options->transitionTypeForHeader() : std::nullopt;
  if (own == Transition::kCustom) {
    if (const auto between =
            options->transitionTypeFromHeader(HeaderOf(currentState_.get()).get(), HeaderOf(nextState_.get()).get()))
      return *between;
  }
  const Transition type = topState_->transitionTypeForHeader();
  if (own) return type;
  const bool covers = bottomState_ && bottomState_->footerControllerWrapper &&
                      bottomState_->footerControllerWrapper->footerCoversView();
  return contentControllersDifferInExtendingToTopEdge() || covers ? Transition::kPush : type;
}

XUBUIViewControllerTransition TKVx_XUBUINavigationDefaultStateTransition::footerTransition() const {
  if (!topState_) return TKVx_XUBUIViewControllerTransitionDefaultForFooter;
  const Transition type = topState_->transitionTypeForFooter();
  const auto& initiator = topState_->initiatingControllerWrapper;
  if (initiator && initiator->transitionTypeForFooter()) return type;
  if (bottomFooterCoversUncoveredContent() || contentControllersDifferInExtendingToTopEdge() ||
      viewTransition() == Transition::kPush)
    return Transition::kPush;
  return type;
}

// The pieces, each at progress p from 0 to 1.

void TKVx_XUBUINavigationDefaultStateTransition::pushPartWithTween(CGFloat p, Part part, bool currentMoves) {
  const CGFloat width = view().bounds().size.width;
  const CGFloat away = isPush_ ? -width : width;
  if (currentState_ && currentMoves) {
    const CGRect rest = part.restingFrame(*currentState_);
    SetFrame(part.view(*currentState_), rectTweenedFrom(rest, rest.offsetBy(away, 0), p));
  }
  if (nextState_) {
    const CGRect rest = part.restingFrame(*nextState_);
    SetFrame(part.view(*nextState_), rectTweenedFrom(rest.offsetBy(-away, 0), rest, p));
  }
}

void TKVx_XUBUINavigationDefaultStateTransition::pushViewWithTween(CGFloat p) {
  pushPartWithTween(p,
                    {[](State::element_type& state) { return state.view(); },
                     [](State::element_type& state) { return state.frameForView(); }},
                    /*currentMoves=*/true);
}

// A header or footer kept from one screen to the next stays put while it is shown or hidden; the next screen's
// always comes in.

void TKVx_XUBUINavigationDefaultStateTransition::pushHeaderViewWithTween(CGFloat p) {
  pushPartWithTween(
      p,
      {[](State::element_type& state) { return state.headerView(); },
       [](State::element_type& state) { return state.frameForHeaderView(); }},
      WrapperChanges(currentState_.get(), nextState_.get(), &TKVx_XUBUINavigationState::headerControllerWrapper));
}

void TKVx_XUBUINavigationDefaultStateTransition::pushFooterViewWithTween(CGFloat p) {
  pushPartWithTween(
      p,
      {[](State::element_type& state) { return state.footerView(); },
       [](State::element_type& state) { return state.frameForFooterView(); }},
      WrapperChanges(currentState_.get(), nextState_.get(), &TKVx_XUBUINavigationState::footerControllerWrapper));
}

void TKVx_XUBUINavigationDefaultStateTransition::slideViewWithTween(CGFloat p) {
  const auto shrinks = [](const TKVx_XUBUINavigationState* state) { return state && !ExtendsToTopEdge(state); };
  const auto current = ViewOf(currentState_.get());
  const auto next = ViewOf(nextState_.get());
  if (isPush_) {
    if (current && shrinks(currentState_.get())) {
      const CGFloat scale = kCoveredScale + kCoveredScaleRange * (1 - p);
      current->setTransform(CGAffineTransform::scale(scale, scale));
    }
    if (next) {
      if (shrinks(nextState_.get())) next->setTransform({});
      next->setFrame(rectTweenedFrom(nextState_->frameForOffscreenView(), nextState_->frameForView(), p));
    }
  } else {
    if (current)
      current->setFrame(rectTweenedFrom(currentState_->frameForView(), currentState_->frameForOffscreenView(), p));
    if (next) {
      const bool shrink = shrinks(nextState_.get());
      if (shrink) next->setTransform({});
      next->setFrame(nextState_->frameForView());
      const CGFloat scale = kCoveredScale + kCoveredScaleRange * p;
      if (shrink) next->setTransform(CGAffineTransform::scale(scale, scale));
    }
  }
}

void TKVx_XUBUINavigationDefaultStateTransition::slideHeaderViewWithTween(CGFloat p) {
  const bool wrapperChanges =
      WrapperChanges(currentState_.get(), nextState_.get(), &TKVx_XUBUINavigationState::headerControllerWrapper);
  if (wrapperChanges && currentState_)
    SetFrame(currentState_->headerView(),
             rectTweenedFrom(currentState_->frameForHeaderView(), currentState_->frameForOffscreenHeaderView(), p));
  if (nextState_) {
    const CGRect from = !wrapperChanges && currentState_ ? currentState_->frameForHeaderView()
                                                         : nextState_->frameForOffscreenHeaderView();
    SetFrame(nextState_->headerView(), rectTweenedFrom(from, nextState_->frameForHeaderView(), p));
  }
}

void TKVx_XUBUINavigationDefaultStateTransition::slideFooterViewWithTween(CGFloat p) {
  // A footer that rides below a rising screen starts that screen's height further down.
  const CGFloat below = isViewChanging_ && viewTransition() == Transition::kSlide && nextState_
                            ? nextState_->frameForView().size.height
                            : 0;
  if (currentState_ &&
      WrapperChanges(currentState_.get(), nextState_.get(), &TKVx_XUBUINavigationState::footerControllerWrapper))
    SetFrame(currentState_->footerView(),
             rectTweenedFrom(currentState_->frameForFooterView(),
                             currentState_->frameForOffscreenFooterView().offsetBy(0, below), p));
  if (nextState_)
    SetFrame(nextState_->footerView(), rectTweenedFrom(nextState_->frameForOffscreenFooterView().offsetBy(0, below),
                                                       nextState_->frameForFooterView(), p));
}

void TKVx_XUBUINavigationDefaultStateTransition::crossFadeViewWithTween(CGFloat p) {
  if (!isPush_)
    if (const auto current = ViewOf(currentState_.get())) {
      rasterizeCrossFadedView(*current);
      current->setAlpha(1 - p);
    }
  if (const auto next = ViewOf(nextState_.get())) {
    if (isPush_) {
      rasterizeCrossFadedView(*next);
      next->setAlpha(p);
    }
    next->setTransform({});
    next->setFrame(nextState_->frameForView());
  }
}

void TKVx_XUBUINavigationDefaultStateTransition::rasterizeCrossFadedView(UIView& view) {
  CALayer& layer = view.layer();
  if (!crossFadedView_) {
    crossFadedView_ = UIView::shared(&view);
    wasViewRasterized_ = layer.shouldRasterize();
  }
  layer.setRasterizationScale(UIScreen::main().scale());
  layer.setShouldRasterize(true);
}

void TKVx_XUBUINavigationDefaultStateTransition::crossFadeHeaderViewWithTween(CGFloat p) {
  if (allowsCustomHeaderTransition_) return;
  if (WrapperChanges(currentState_.get(), nextState_.get(), &TKVx_XUBUINavigationState::headerControllerWrapper))
    SetAlpha(HeaderOf(currentState_.get()), 1 - p);
  SetAlpha(HeaderOf(nextState_.get()), p);
}

void TKVx_XUBUINavigationDefaultStateTransition::crossFadeFooterViewWithTween(CGFloat p) {
  if (WrapperChanges(currentState_.get(), nextState_.get(), &TKVx_XUBUINavigationState::footerControllerWrapper))
    SetAlpha(FooterOf(currentState_.get()), 1 - p);
  SetAlpha(FooterOf(nextState_.get()), p);
}

// Dispatch.

void TKVx_XUBUINavigationDefaultStateTransition::tween(CGFloat p, bool animating) {
  if (currentState_)
    for (const auto& overlay : currentState_->overlayViews())
      if (!shouldPreserveOverlayView(*overlay, currentState_.get(), nextState_.get())) overlay->setAlpha(1 - p);
  if (nextState_)
    for (const auto& overlay : nextState_->overlayViews())
      if (!shouldPreserveOverlayView(*overlay, currentState_.get(), nextState_.get())) overlay->setAlpha(p);
  if (isViewChanging_) {
    tweenView(p, animating);
  } else if ((isHeaderChanging_ || isFooterChanging_) && animating && nextState_) {
    if (const auto next = nextState_->view()) {
      next->setTransform({});
      next->setFrame(nextState_->frameForView());
    }
  }
  if (isHeaderChanging_) tweenHeaderView(p, animating);
  if (isFooterChanging_) tweenFooterView(p, animating);
}

void TKVx_XUBUINavigationDefaultStateTransition::tweenView(CGFloat p, bool animating) {
  const auto next = ViewOf(nextState_.get());
  switch (viewTransition()) {
    case Transition::kCrossFade:
      crossFadeViewWithTween(p);
      if (!animating && next) next->setFrame(nextState_->frameForView());
      break;
    case Transition::kSlide:
      slideViewWithTween(p);
      if (!animating && topState_ && topState_->view()) {
        viewTopBorderView_ = MakeView();
        viewTopBorderView_->setBackgroundColor({0.8, 0.8, 0.8, 1});
        viewTopBorderView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                                UIViewAutoresizingFlexibleBottomMargin);
        viewTopBorderView_->setFrame({0, -1, topState_->view()->bounds().size.width, 1});
        topState_->view()->addSubview(viewTopBorderView_);
      }
      if (!animating) SetAlpha(next, 1);
      break;
    case Transition::kPush:
      pushViewWithTween(p);
      if (!animating) SetAlpha(next, 1);
      break;
    default:
      break;
  }
}

void TKVx_XUBUINavigationDefaultStateTransition::tweenHeaderView(CGFloat p, bool animating) {
  const auto next = HeaderOf(nextState_.get());
  switch (headerTransition()) {
    case Transition::kCrossFade:
      crossFadeHeaderViewWithTween(p);
      if (!animating && next) next->setFrame(nextState_->frameForHeaderView());
      break;
    case Transition::kSlide:
    case Transition::kHorizontalMargins:
      slideHeaderViewWithTween(p);
      if (!animating) SetAlpha(next, 1);
      break;
    case Transition::kPush:
      pushHeaderViewWithTween(p);
      if (!animating) SetAlpha(next, 1);
      break;
    case Transition::kCustom:
      if (!animating && next) next->setFrame(nextState_->frameForHeaderView());
      break;
  }
  if (animating) return;
  if (headerContainerView_) view().addSubview(headerContainerView_);
  if (next && !nextState_->isHeaderViewHidden()) view().addSubview(next);
}

void TKVx_XUBUINavigationDefaultStateTransition::tweenFooterView(CGFloat p, bool animating) {
  const auto next = FooterOf(nextState_.get());
  switch (footerTransition()) {
    case Transition::kCrossFade:
      crossFadeFooterViewWithTween(p);
      if (!animating && next) next->setFrame(nextState_->frameForFooterView());
      break;
    case Transition::kSlide:
      slideFooterViewWithTween(p);
      if (!animating) SetAlpha(next, 1);
      break;
    case Transition::kPush:
      pushFooterViewWithTween(p);
      if (!animating) SetAlpha(next, 1);
      break;
    default:
      break;
  }
  if (!animating && next && !nextState_->isFooterViewHidden()) view().addSubview(next);
}

// Phases.

void TKVx_XUBUINavigationDefaultStateTransition::willTransitionFromState(TKVx_XUBUINavigationState* from,
                                                                         TKVx_XUBUINavigationState* to, bool animated) {
  const bool headerChanges = WrapperChanges(from, to, &TKVx_XUBUINavigationState::headerControllerWrapper);
  const bool footerChanges = WrapperChanges(from, to, &TKVx_XUBUINavigationState::footerControllerWrapper);
  if (from) {
    if (headerChanges && from->headerControllerWrapper && !from->isHeaderViewHidden())
      from->headerControllerWrapper->headerViewWillDisappear(animated);
    if (footerChanges && from->footerControllerWrapper && !from->isFooterViewHidden())
      from->footerControllerWrapper->footerViewWillDisappear(animated);
  }
  if (to) {
    if (headerChanges && to->headerControllerWrapper && !to->isHeaderViewHidden())
      to->headerControllerWrapper->headerViewWillAppear(animated);
    if (footerChanges && to->footerControllerWrapper && !to->isFooterViewHidden())
      to->footerControllerWrapper->footerViewWillAppear(animated);
  }
}

void TKVx_XUBUINavigationDefaultStateTransition::didTransitionFromState(TKVx_XUBUINavigationState* from,
                                                                        TKVx_XUBUINavigationState* to, bool animated) {
  const bool headerChanges = WrapperChanges(from, to, &TKVx_XUBUINavigationState::headerControllerWrapper);
  const bool footerChanges = WrapperChanges(from, to, &TKVx_XUBUINavigationState::footerControllerWrapper);
  if (to) {
    if (headerChanges && to->headerControllerWrapper && !to->isHeaderViewHidden())
      to->headerControllerWrapper->headerViewDidAppear(animated);
    if (footerChanges && to->footerControllerWrapper && !to->isFooterViewHidden())
      to->footerControllerWrapper->footerViewDidAppear(animated);
  }
  if (from) {
    if (headerChanges && from->headerControllerWrapper && !from->isHeaderViewHidden())
      from->headerControllerWrapper->headerViewDidDisappear(animated);
    if (footerChanges && from->footerControllerWrapper && !from->isFooterViewHidden())
      from->footerControllerWrapper->footerViewDidDisappear(animated);
  }
}

void TKVx_XUBUINavigationDefaultStateTransition::prepareTransitionAnimated(bool animated) {
  if (nextState_) {
    nextState_->loadViews();
    const UIInterfaceOrientation orientation = UIScreen::main().interfaceOrientation();
    if (nextState_->interfaceOrientation != orientation) {
      nextState_->adjustFooterFrameForOrientation();
      nextState_->willAnimateRotationToInterfaceOrientation(orientation);
    }
  }
  willTransitionFromState(currentState_.get(), nextState_.get(), animated);
  isStatusBarStyleChanging_ = StatusBarStyleOf(currentState_.get()) != StatusBarStyleOf(nextState_.get());
  if (isPush_ && isStatusBarStyleChanging_) updateStatusBarStyleAnimated(animated);

  const auto currentHeader = HeaderOf(currentState_.get());
  const auto nextHeader = HeaderOf(nextState_.get());
  bool custom = false;
  if (topState_ && topState_->transitionTypeForHeader() == Transition::kCustom) {
    const auto* options = initiatingController() ? topState_->initiatingControllerWrapper->options() : nullptr;
    const auto between =
        options ? options->transitionTypeFromHeader(currentHeader.get(), nextHeader.get()) : std::nullopt;
    custom = isHeaderChanging_ && between.value_or(Transition::kCustom) == Transition::kCustom;
  } else if (topState_ && topState_->transitionTypeForHeader() == Transition::kCrossFade) {
    custom = isHeaderChanging_ && !ExtendsToTopEdge(bottomState_.get()) && currentHeader && nextHeader &&
             typeid(*currentHeader) == typeid(*nextHeader);
  }
  if (custom) {
    // The headers switch without a fade, and one that takes part animates the change itself.
    allowsCustomHeaderTransition_ = true;
    headerTransition_ = dynamic_cast<TKVx_XUBUINavigationHeaderViewTransition*>(currentHeader.get());
    headerTransitionView_ = currentHeader;
    if (headerTransition_ && nextHeader) {
      headerContainerView_ = headerTransition_->containerViewForTransitionToHeaderView(*nextHeader);
      if (headerContainerView_) headerContainerView_->setFrame(currentHeader->frame());
    }
  }
  isHeaderChanging_ |=
      currentState_ && nextState_ && currentState_->isHeaderViewHidden() != nextState_->isHeaderViewHidden();
  const auto next = ViewOf(nextState_.get());
  if (isViewChanging_ && next && !viewChangesBetweenControllers_) view().addSubview(next);
  if (!isViewChanging_ && (isHeaderChanging_ || isFooterChanging_) && currentState_ && nextState_)
    currentState_->viewportWillChange(animated, nextState_->viewport());
  if (nextState_) {
    nextState_->preserveOverlayViewsFromPreviousState(currentState_.get());
    for (const auto& overlay : nextState_->overlayViews()) view().addSubview(overlay);
  }
  if (next && !next->backgroundColor()) next->setBackgroundColor(UIColor::whiteColor());
  tween(0, false);
  if (headerTransition_ && nextHeader)
    headerTransition_->willTransitionToHeaderView(*nextHeader, isPush_, transitionDuration_);
  if (!isPush_ && isStatusBarStyleChanging_) updateStatusBarStyleAnimated(animated);
}

void TKVx_XUBUINavigationDefaultStateTransition::updateStatusBarStyleAnimated(bool animated) {
  UIStatusBar::shared().setStyle(StatusBarStyleOf(nextState_.get()), animated);
}

void TKVx_XUBUINavigationDefaultStateTransition::reorderViews() {
  UIView& container = view();
  const auto front = [&](const std::shared_ptr<UIView>& each) {
    if (each && each->superview() == &container) container.bringSubviewToFront(each);
  };
  const auto bottomView = ViewOf(bottomState_.get());
  front(bottomView);
  if (bottomState_)
    for (const auto& overlay : bottomState_->overlayViews()) front(overlay);
  if (const auto topView = ViewOf(topState_.get()); topView != bottomView) front(topView);
  if (topState_)
    for (const auto& overlay : topState_->overlayViews()) front(overlay);
  if (allowsCustomHeaderTransition_) front(headerContainerView_);
  front(FooterOf(bottomState_.get()));
  front(HeaderOf(bottomState_.get()));
  front(FooterOf(topState_.get()));
  front(HeaderOf(topState_.get()));
}

void TKVx_XUBUINavigationDefaultStateTransition::performTransitionAnimated(bool animated,
                                                                           std::function<void()> completion) {
  const auto controller = navigationController_.lock();
  if (!controller) return;
  UIViewController::attemptRotationToDeviceOrientation();
  initialViewControllerStack_ = static_cast<TKVx_XUBUINavigationController&>(*controller).viewControllers();
  // The first push has no controller to hand over from, and the last pop none to hand over to.
  UIViewController* const leaving = ContentOf(currentState_.get());
  UIViewController* const entering = ContentOf(nextState_.get());
  viewChangesBetweenControllers_ = animated && isViewChanging_ && leaving && entering;
  // A screen that comes or goes alone hears of it as the animation starts and ends, as a pair handing over does.
  std::shared_ptr<UIViewController> alone;
  if (animated && isViewChanging_ && !viewChangesBetweenControllers_ && view().window() &&
      controller->shouldAutomaticallyForwardAppearanceMethods()) {
    alone = UIResponder::shared(entering ? entering : leaving);
    alone->beginAppearanceTransition(/*appearing=*/entering != nullptr, /*animated=*/true);
  }
  prepareTransitionAnimated(animated);
  const auto changes = [this] {
    reorderViews();
    wasNavControllerUserInteractionEnabled_ = view().isUserInteractionEnabled();
    view().setUserInteractionEnabled(false);
    if (!isViewChanging_ && (isHeaderChanging_ || isFooterChanging_) && currentState_ && nextState_)
      currentState_->animateViewport(nextState_->viewport());
    if (headerTransition_)
      if (const auto nextHeader = HeaderOf(nextState_.get()))
        headerTransition_->animateTransitionToHeaderView(*nextHeader, isPush_);
    tween(1, true);
  };
  auto finish = [self = shared_from_this(), animated, alone, leaves = alone && !entering,
                 completion = std::move(completion)](bool) {
    if (const auto owner = self->navigationController_.lock())
      owner->view()->setUserInteractionEnabled(self->wasNavControllerUserInteractionEnabled_);
    if (alone) {
      if (leaves) alone->view()->removeFromSuperview();  // It has gone once it hears so.
      alone->endAppearanceTransition();
    }
    self->didCompleteTransitionAnimated(animated);
    if (completion) completion();
  };
  if (!animated) {
    changes();
    finish(true);
    return;
  }
  if (!viewChangesBetweenControllers_) {
    UIView::animate({.duration = transitionDuration_}, changes, std::move(finish));
    return;
  }
  UIViewAnimation animation;
  if (const auto nextHeader = HeaderOf(nextState_.get()); headerTransition_ && nextHeader)
    animation = headerTransition_->animationOptionsForTransitionToHeaderView(*nextHeader, isPush_).value_or(animation);
  animation.duration = transitionDuration_;
  controller->transitionFromViewController(UIResponder::shared(leaving), UIResponder::shared(entering), animation,
                                           changes, std::move(finish));
}

void TKVx_XUBUINavigationDefaultStateTransition::viewControllerDidAppear(UIViewController* controller, bool animated) {
  const auto owner = std::static_pointer_cast<TKVx_XUBUINavigationController>(navigationController_.lock());
  if (!owner || !controller) return;
  if (const auto delegate = owner->delegate.lock())
    delegate->navigationControllerDidShowViewController(*owner, *controller, animated);
}

void TKVx_XUBUINavigationDefaultStateTransition::didCompleteTransitionAnimated(bool animated) {
  const auto self = shared_from_this();  // The delegate lets go of this transition.
  // A view that did not fade keeps whatever it had.
  if (const auto faded = std::exchange(crossFadedView_, nullptr)) faded->layer().setShouldRasterize(wasViewRasterized_);
  if (navigationController_.expired()) return;  // Its screens went with it.
  if (isFooterChanging_ &&
      WrapperChanges(currentState_.get(), nextState_.get(), &TKVx_XUBUINavigationState::footerControllerWrapper)) {
    if (nextState_ && nextState_->footerControllerWrapper) nextState_->footerControllerWrapper->footerDidAppear();
    if (currentState_ && currentState_->footerControllerWrapper)
      currentState_->footerControllerWrapper->footerDidDisappear();
  }
  viewControllerDidAppear(ContentOf(nextState_.get()), animated);
  if (headerTransition_)
    if (const auto nextHeader = HeaderOf(nextState_.get()))
      headerTransition_->didTransitionToHeaderView(*nextHeader, isPush_);
  if (!isViewChanging_ && (isHeaderChanging_ || isFooterChanging_) && currentState_ && nextState_)
    currentState_->viewportDidChange(animated, nextState_->viewport());
  didTransitionFromState(currentState_.get(), nextState_.get(), animated);
  if (currentState_) {
    // A bar goes when the next screen hides it, even one that both screens share, and when it is replaced.
    const bool nextHidesHeader = !nextState_ || nextState_->isHeaderViewHidden();
    if (const auto header = currentState_->headerView();
        header && (nextHidesHeader || (WrapperChanges(currentState_.get(), nextState_.get(),
                                                      &TKVx_XUBUINavigationState::headerControllerWrapper) &&
                                       header != HeaderOf(nextState_.get()))))
      header->removeFromSuperview();
    const bool nextHidesFooter = !nextState_ || nextState_->isFooterViewHidden();
    if (const auto footer = currentState_->footerView();
        footer && (nextHidesFooter || (WrapperChanges(currentState_.get(), nextState_.get(),
                                                      &TKVx_XUBUINavigationState::footerControllerWrapper) &&
                                       footer != FooterOf(nextState_.get()))))
      footer->removeFromSuperview();
    for (const auto& overlay : currentState_->overlayViews())
      if (!shouldPreserveOverlayView(*overlay, currentState_.get(), nextState_.get())) overlay->removeFromSuperview();
    // The controllers' own transition has taken it away already; the last pop has none.
    if (isViewChanging_ && !viewChangesBetweenControllers_)
      if (const auto left = currentState_->view(); left && left != ViewOf(nextState_.get())) {
        left->removeFromSuperview();
      }
  }
  updateControllerHierarchyWithViewControllerStack(initialViewControllerStack_);
  notifyControllerDelegateOfPushPopAnimated(animated);
  if (navigationController_.lock()) delegate_->transitionHasCompleted(*this);
  if (viewTopBorderView_) viewTopBorderView_->removeFromSuperview();
  viewTopBorderView_ = nullptr;
  if (allowsCustomHeaderTransition_ && headerContainerView_) headerContainerView_->removeFromSuperview();
  headerContainerView_ = nullptr;
}

void TKVx_XUBUINavigationDefaultStateTransition::updateControllerHierarchyWithViewControllerStack(
    const std::vector<std::shared_ptr<UIViewController>>& stack) {
  const auto owner = navigationController_.lock();
  const auto contains = [&](UIViewController* controller) {
    return std::ranges::any_of(stack, [&](const auto& each) { return each.get() == controller; });
  };
  if (UIViewController* entering = InitiatorOf(nextState_.get()); entering && contains(entering))
    entering->didMoveToParentViewController(owner.get());
  if (UIViewController* leaving = InitiatorOf(currentState_.get());
      leaving && !contains(leaving) && leaving->parentViewController())
    leaving->removeFromParentViewController();
}

void TKVx_XUBUINavigationDefaultStateTransition::notifyControllerDelegateOfPushPopAnimated(bool animated) {
  const auto owner = std::static_pointer_cast<TKVx_XUBUINavigationController>(navigationController_.lock());
  if (!owner) return;
  const auto delegate = owner->delegate.lock();
  const State& state = preCompositeWasPush_ ? nextState_ : poppedState_;
  if (!state || !state->initiatingControllerWrapper) return;
  UIViewController& controller = *state->initiatingControllerWrapper->viewController();
  auto* options = state->initiatingControllerWrapper->options();
  if (preCompositeWasPush_) {
    if (options) options->controllerDidPush(animated);
    if (delegate) delegate->navigationControllerDidPushViewController(*owner, controller, animated);
  } else {
    if (options) options->controllerDidPop(animated);
    if (delegate) delegate->navigationControllerDidPopViewController(*owner, controller, animated);
  }
}

void TKVx_XUBUINavigationDefaultStateTransition::setNextTransition(
    std::shared_ptr<TKVx_XUBUINavigationStateTransition> transition, bool animated) {
  if (nextTransition_) {
    nextTransition_->setNextTransition(std::move(transition), animated);
    return;
  }
  nextTransition_ = std::move(transition);
  nextTransitionIsAnimated_ = animated;
}
