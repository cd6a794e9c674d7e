#include "kits/navcontroller/navigation/navigation_controller.h"

#include <absl/strings/str_format.h>

#include "kits/navcontroller/header/navigation_header_view.h"
#include "kits/navcontroller/transitions/default_state_transition.h"
#include "kits/style/views/view_helpers.h"
#include "map_framework/components/collections/collection_object.h"
#include "map_framework/components/support/view_helpers.h"

namespace {

constexpr unsigned kRectEdgeTop = 1;
constexpr unsigned kRectEdgeAll = 15;
constexpr int kBackButtonTag = 1000;

}  // namespace

bool TKVx_xub_extendsToTopEdge(const UIViewController& controller) {
  if (const auto* options = dynamic_cast<const TKVx_XUBUIViewController*>(&controller))
    return options->extendsToTopEdge().value_or(false);
  if (const auto* navigation = dynamic_cast<const TKVx_XUBUINavigationController*>(&controller))
    return navigation->edgesForExtendedLayout() & kRectEdgeTop;
  return true;  // A plain controller's layout extends under every edge.
}

TKVx_XUBUINavigationController::TKVx_XUBUINavigationController(Controller rootViewController) {
  if (rootViewController) pushViewController(std::move(rootViewController), false);
  UIScreen& screen = UIScreen::main();
  statusBarHeightObservation_ = screen.statusBarHeightWillChange.observe(
      guarded([this](CGFloat height) { handleStatusBarChangeWithHeight(height); }));
  statusBarHiddenObservation_ = screen.statusBarHiddenDidChange.observe(
      guarded([this] { handleStatusBarChangeWithHeight(UIScreen::main().statusBarHeight()); }));
}

TKVx_XUBUINavigationController::~TKVx_XUBUINavigationController() = default;

std::string TKVx_XUBUINavigationController::description() const {
  std::vector<std::string> controllers;
  for (const auto& wrapper : wrappers_) {
    const UIViewController& controller = *wrapper->viewController();
    controllers.push_back(DescribeInstance(typeid(controller), &controller));
  }
  std::vector<std::string> queued;
  if (queuedTransitions_)
    for (const auto& transition : *queuedTransitions_) queued.push_back(transition->description());
  return absl::StrFormat("<TKVx_XUBUINavigationController: %p> {\n  viewControllers: %s,\n  queuedTransitions: %s,\n}",
                         this, TKVx_XUBIndentedDescription(controllers),
                         queuedTransitions_ ? TKVx_XUBIndentedDescription(queued) : "(null)");
}

void TKVx_XUBUINavigationController::loadView() {
  setView(MakeView(UIScreen::main().bounds()));
  view()->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
}

void TKVx_XUBUINavigationController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(uinavigationColorForViewBackground());
  states_.clear();
  transitionWithBlock([this] {
    for (const auto& wrapper : std::vector(wrappers_)) queuePushTransitionTo(wrapper, false);
  });
  if (shouldHideHeaderViewOnLoad_) setHeaderViewHidden(true, false);
}

void TKVx_XUBUINavigationController::viewWillLayoutSubviews() {
  if (const auto state = topState()) state->updateOverlayViewFrames();
}

// The stack.

void TKVx_XUBUINavigationController::willPushController(const Controller& controller, bool animated) {
  if (auto* options = dynamic_cast<TKVx_XUBUIViewController*>(controller.get())) options->controllerWillPush(animated);
  if (const auto listener = delegate.lock())
    listener->navigationControllerWillPushViewController(*this, *controller, animated);
  wrappers_.push_back(std::make_shared<TKVx_XUBUIViewControllerWrapper>(controller));
  addChildViewController(controller);
}

void TKVx_XUBUINavigationController::pushViewController(Controller controller, bool animated,
                                                        TKVx_XUBUIViewControllerWrapper::WillPopBlock willPopBlock) {
  if (!controller) return;
  willPushController(controller, animated);
  const Wrapper wrapper = wrappers_.back();
  wrapper->willPopBlock = std::move(willPopBlock);
  if (isViewLoaded()) queuePushTransitionTo(wrapper, animated);
}

void TKVx_XUBUINavigationController::queuePushTransitionTo(const Wrapper& wrapper, bool animated) {
  if (nestedTransitions_ == 0) viewControllerWillAppear(wrapper->viewController().get(), animated);
  const auto current = topState();
  const auto next = stateWithControllerWrapper(wrapper);
  states_.push_back(next);
  queueTransition(transitionBetween(current, next, true), animated);
}

TKVx_XUBUINavigationController::Controller TKVx_XUBUINavigationController::popViewControllerAnimated(bool animated) {
  if (wrappers_.empty()) return nullptr;
  const Wrapper wrapper = wrappers_.back();
  wrappers_.pop_back();
  const Controller controller = wrapper->viewController();
  if (auto* options = wrapper->options()) options->controllerWillPop(animated);
  if (const auto listener = delegate.lock())
    listener->navigationControllerWillPopViewController(*this, *controller, animated);
  if (wrapper->willPopBlock) wrapper->willPopBlock(*controller);
  wrapper->viewControllerWillBePopped();
  controller->willMoveToParentViewController(nullptr);
  if (isViewLoaded()) {
    queuePopTransitionAnimated(animated);
  } else {
    controller->removeFromParentViewController();
    if (auto* options = wrapper->options()) options->controllerDidPop(false);
    if (const auto listener = delegate.lock())
      listener->navigationControllerDidPopViewController(*this, *controller, false);
  }
  return controller;
}

void TKVx_XUBUINavigationController::queuePopTransitionAnimated(bool animated) {
  const auto current = topState();
  if (!states_.empty()) states_.pop_back();
  const auto next = topState();
  if (nestedTransitions_ == 0) viewControllerWillAppear(topController().get(), animated);
  queueTransition(transitionBetween(current, next, false), animated);
}

std::optional<TKVx_XUBUINavigationController::Controllers> TKVx_XUBUINavigationController::popViewControllersToIndex(
    size_t index, bool animated) {
  if (wrappers_.size() < 2) return std::nullopt;
  Controllers popped;
  beginCompositeTransition();
  while (index + 1 < wrappers_.size()) popped.push_back(popViewControllerAnimated(animated));
  commitCompositeTransition(XUBUINavigationDirection::kFirst);
  return popped;
}

std::optional<TKVx_XUBUINavigationController::Controllers> TKVx_XUBUINavigationController::popToViewController(
    const UIViewController& controller, bool animated) {
  for (size_t i = wrappers_.size(); i-- > 0;)
    if (wrappers_[i]->viewController().get() == &controller) return popViewControllersToIndex(i, animated);
  return std::nullopt;
}

std::optional<TKVx_XUBUINavigationController::Controllers> TKVx_XUBUINavigationController::popViewControllersWithBlock(
    const std::function<bool(UIViewController&)>& block, bool animated) {
  if (!block) return std::nullopt;
  size_t target = 0;
  for (size_t i = wrappers_.size(); i-- > 0;) {
    if (!block(*wrappers_[i]->viewController())) {
      target = i;
      break;
    }
  }
  return popViewControllersToIndex(target, animated);
}

void TKVx_XUBUINavigationController::setViewControllers(const Controllers& controllers, bool animated) {
  const auto stacked = [&](const Controller& controller) {
    return std::ranges::any_of(wrappers_, [&](const Wrapper& each) { return each->viewController() == controller; });
  };
  const bool pop = controllers.empty() || (stacked(controllers.back()) && controllers.back() != topController());
  transitionWithDirection(pop ? XUBUINavigationDirection::kPop : XUBUINavigationDirection::kPush, [&] {
    while (!wrappers_.empty()) popViewControllerAnimated(animated);
    for (const Controller& controller : controllers) pushViewController(controller, animated);
  });
}

TKVx_XUBUINavigationController::Controllers TKVx_XUBUINavigationController::viewControllers() const {
  Controllers controllers;
  for (const auto& wrapper : wrappers_) controllers.push_back(wrapper->viewController());
  return controllers;
}

TKVx_XUBUINavigationController::Controller TKVx_XUBUINavigationController::topController() const {
  return wrappers_.empty() ? nullptr : wrappers_.back()->viewController();
}

std::shared_ptr<TKVx_XUBUINavigationState> TKVx_XUBUINavigationController::topState() const {
  return states_.empty() ? nullptr : states_.back();
}

// Composites and the queue.

void TKVx_XUBUINavigationController::transitionWithDirection(XUBUINavigationDirection direction,
                                                             const std::function<void()>& block) {
  beginCompositeTransition();
  if (block) block();
  commitCompositeTransition(direction);
}

void TKVx_XUBUINavigationController::beginCompositeTransition() {
  ++nestedTransitions_;
  if (!queuedTransitions_) queuedTransitions_.emplace();
}

void TKVx_XUBUINavigationController::commitCompositeTransition(XUBUINavigationDirection direction) {
  if (nestedTransitions_ == 0) return;  // Unpaired.
  if (--nestedTransitions_ == 0) dequeueTransitions(direction);
}

void TKVx_XUBUINavigationController::queueTransition(std::shared_ptr<TKVx_XUBUINavigationStateTransition> transition,
                                                     bool animated) {
  if (queuedTransitions_) {
    queuedTransitions_->push_back(std::move(transition));
    anyQueuedTransitionsAnimated_ |= animated;
    return;
  }
  performTransition(std::move(transition), animated, {});
}

void TKVx_XUBUINavigationController::performTransition(std::shared_ptr<TKVx_XUBUINavigationStateTransition> transition,
                                                       bool animated, std::function<void()> completion) {
  if (activeTransition_) {
    activeTransition_->setNextTransition(std::move(transition), animated);
    return;
  }
  activeTransition_ = transition;
  transition->performTransitionAnimated(animated, std::move(completion));
}

void TKVx_XUBUINavigationController::transitionHasCompleted(TKVx_XUBUINavigationStateTransition& transition) {
  activeTransition_ = nullptr;
  updatePreferredContentSize();
  if (const auto next = transition.nextTransition()) performTransition(next, transition.nextTransitionIsAnimated(), {});
}

void TKVx_XUBUINavigationController::dequeueTransitions(XUBUINavigationDirection direction) {
  auto queue = std::move(*queuedTransitions_);
  queuedTransitions_.reset();
  if (queue.empty()) {
    anyQueuedTransitionsAnimated_ = false;
    return;
  }
  const size_t n = queue.size();
  const Controller top = topController();
  viewControllerWillAppear(top.get(), anyQueuedTransitionsAnimated_);
  const auto first = queue.front();
  const auto last = queue.back();
  const Controllers stack = viewControllers();
  const auto initiator = [](const std::shared_ptr<TKVx_XUBUINavigationState>& state) {
    return state && state->initiatingControllerWrapper ? state->initiatingControllerWrapper->viewController().get()
                                                       : nullptr;
  };
  for (size_t i = 1; i + 1 < n; ++i)
    if (initiator(queue[i]->currentState()) != top.get())
      queue[i]->updateControllerHierarchyWithViewControllerStack(stack);
  for (size_t i = 0; i + 1 < n; ++i) queue[i]->notifyControllerDelegateOfPushPopAnimated(false);
  const bool isPush =
      direction == XUBUINavigationDirection::kFirst ? first->isPush() : direction == XUBUINavigationDirection::kPush;
  auto composite = transitionBetween(first->currentState(), last->nextState(), isPush);
  composite->setPreCompositeWasPush(last->isPush());
  // Each earlier pop has reported its own controller; the composite reports the last one's, not the first's again.
  if (!last->isPush()) composite->setPreCompositePoppedState(last->currentState());
  std::function<void()> completion;
  if (n >= 2) {
    completion = [first, last, stack, isPush, initiator] {
      if (isPush && !first->isPush() && initiator(first->currentState()) != initiator(last->nextState()))
        first->updateControllerHierarchyWithViewControllerStack(stack);
      if (!last->isPush()) last->updateControllerHierarchyWithViewControllerStack(stack);
    };
  }
  const bool animated = std::exchange(anyQueuedTransitionsAnimated_, false);
  performTransition(std::move(composite), animated, std::move(completion));
}

std::shared_ptr<TKVx_XUBUINavigationStateTransition> TKVx_XUBUINavigationController::transitionBetween(
    std::shared_ptr<TKVx_XUBUINavigationState> current, std::shared_ptr<TKVx_XUBUINavigationState> next, bool isPush) {
  return std::make_shared<TKVx_XUBUINavigationDefaultStateTransition>(std::move(current), std::move(next), isPush,
                                                                      *this, *this);
}

std::shared_ptr<TKVx_XUBUINavigationState> TKVx_XUBUINavigationController::stateWithControllerWrapper(
    const Wrapper& wrapper) {
  std::shared_ptr<TKVx_XUBUINavigationState> state;
  if (const auto top = topState()) {
    state = top->copy();
  } else {
    state = makeFirstState();
    if (!state) state = std::make_shared<TKVx_XUBUINavigationState>(view());
  }
  state->initiatingControllerWrapper = wrapper;
  if (wrapper->hasView()) state->viewControllerWrapper = wrapper;
  if (wrapper->shouldCreateDefaultHeaderView() || wrapper->headerViewWithBounds(view()->bounds())) {
    state->headerControllerWrapper = wrapper;
  } else if (wrapper->hidesHeaderView()) {
    state->headerControllerWrapper = nullptr;
  }
  state->footerControllerWrapper = wrapper;
  return state;
}

void TKVx_XUBUINavigationController::viewControllerWillAppear(UIViewController* controller, bool animated) {
  if (!controller) return;
  if (const auto listener = delegate.lock())
    listener->navigationControllerWillShowViewController(*this, *controller, animated);
}

// Header, footer and overlays.

void TKVx_XUBUINavigationController::setHeaderViewHidden(bool hidden, bool animated, Completion completion) {
  const auto state = topState();
  if (!state) {
    if (hidden) shouldHideHeaderViewOnLoad_ = true;
    return;
  }
  state->setHeaderViewHidden(hidden, animated, std::move(completion));
}

void TKVx_XUBUINavigationController::setHeaderViewHidden(bool hidden, const UIViewController& controller,
                                                         bool animated) {
  if (topController().get() == &controller) return setHeaderViewHidden(hidden, animated);
  for (const auto& state : states_) {
    if (state->initiatingControllerWrapper && state->initiatingControllerWrapper->viewController().get() == &controller)
      return state->hintHeaderViewHidden(hidden);
  }
}

void TKVx_XUBUINavigationController::setFooterViewHidden(bool hidden, bool animated, Completion completion) {
  if (const auto state = topState()) state->setFooterViewHidden(hidden, animated, std::move(completion));
}

void TKVx_XUBUINavigationController::setFooterViewHidden(bool hidden, const UIViewController& controller,
                                                         bool animated) {
  if (topController().get() == &controller) return setFooterViewHidden(hidden, animated);
  for (const auto& state : states_) {
    if (state->initiatingControllerWrapper && state->initiatingControllerWrapper->viewController().get() == &controller)
      return state->hintFooterViewHidden(hidden);
  }
}

std::shared_ptr<UIView> TKVx_XUBUINavigationController::headerView() const {
  const auto state = topState();
  return state ? state->headerView() : nullptr;
}
std::shared_ptr<UIView> TKVx_XUBUINavigationController::footerView() const {
  const auto state = topState();
  return state ? state->footerView() : nullptr;
}
bool TKVx_XUBUINavigationController::headerViewHidden() const {
  const auto state = topState();
  return state && state->isHeaderViewHidden();
}
bool TKVx_XUBUINavigationController::footerViewHidden() const {
  const auto state = topState();
  return state && state->isFooterViewHidden();
}
CGRect TKVx_XUBUINavigationController::viewport() const {
  const auto state = topState();
  return state ? state->viewport() : CGRect();
}
CGRect TKVx_XUBUINavigationController::maxViewport() const {
  const auto state = topState();
  return state ? state->maxViewport() : CGRect();
}

UIStatusBarStyle TKVx_XUBUINavigationController::statusBarStyle() const {
  const auto state = topState();
  return state ? state->statusBarStyle() : UIStatusBarStyle::kDefault;
}
std::shared_ptr<UIView> TKVx_XUBUINavigationController::rotatingHeaderView() const {
  const auto state = topState();
  return state ? state->rotatingHeaderView() : nullptr;
}
std::shared_ptr<UIView> TKVx_XUBUINavigationController::rotatingFooterView() const {
  const auto state = topState();
  return state ? state->rotatingFooterView() : nullptr;
}

void TKVx_XUBUINavigationController::addOverlayView(const std::shared_ptr<UIView>& view,
                                                    TKVx_XUBUIOverlay::LayoutBlock layoutBlock) {
  if (const auto state = topState()) state->addOverlayView(view, std::move(layoutBlock));
}

void TKVx_XUBUINavigationController::removeOverlayView(const std::shared_ptr<UIView>& view) {
  if (const auto state = topState()) state->removeOverlayView(view);
}

std::shared_ptr<UIView> TKVx_XUBUINavigationController::headerViewForController(UIViewController& controller) {
  auto header = MakeView<TKVx_XUBUINavigationHeaderView>(view()->bounds());
  if ((edgesForExtendedLayout_ & kRectEdgeTop) && !prefersStatusBarHidden_)
    header->setStatusBarOffset(TKVx_FLXDeviceTopSafeAreaInset());
  if (const auto* options = dynamic_cast<const TKVx_XUBUIViewController*>(&controller))
    if (const auto margins = options->headerViewShowsHorizontalMargins())
      header->setShowsHorizontalMargins(*margins, false);
  header->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleBottomMargin);
  header->sizeToFit();
  UINavigationItem& item = controller.navigationItem();
  if (item.leftBarButtonItems().empty() && wrappers_.size() > 1)
    item.setLeftBarButtonItems({backButtonItemWithAction(guarded([this] { didTapBackButton(); }))});
  return header;
}

std::shared_ptr<TKVx_XUBUIBarButtonItem> TKVx_XUBUINavigationController::backButtonItemWithAction(
    std::function<void()> action) {
  auto item = std::make_shared<TKVx_XUBUIBarButtonItem>(uinavigationImageForNavigationBarBackButtonWithState(0),
                                                        std::move(action));
  item->tag = kBackButtonTag;
  item->setAccessibilityLabel(uinavigationBackString());
  item->setAccessibilityIdentifier(TKVx_kXUBUINavigationBackButtonAutomationIdentifier);
  return item;
}

void TKVx_XUBUINavigationController::updatePreferredContentSize() {
  // An empty stack asks for no room at all.
  const Controller top = topController();
  CGSize size = top ? top->preferredContentSize() : CGSize();
  const auto* options = dynamic_cast<const TKVx_XUBUIViewController*>(top.get());
  const bool floating = options && options->headerViewShowsHorizontalMargins().value_or(false);
  if (const auto header = headerView(); header && !headerViewHidden() && !floating)
    size.height += header->frame().size.height;
  if (const auto footer = footerView(); footer && !footerViewHidden()) size.height += footer->frame().size.height;
  setPreferredContentSize(size);
}

// Layout and rotation.

void TKVx_XUBUINavigationController::setModalPresentationStyle(UIModalPresentationStyle style) {
  UIViewController::setModalPresentationStyle(style);
  if (style == UIModalPresentationStyle::kFormSheet && TKVx_XUBIsPad()) edgesForExtendedLayout_ = 0;
}

bool TKVx_XUBUINavigationController::shouldAutorotate() const {
  return std::ranges::all_of(wrappers_, [](const Wrapper& each) { return each->viewController()->shouldAutorotate(); });
}

UIInterfaceOrientationMask TKVx_XUBUINavigationController::supportedInterfaceOrientations() const {
  UIInterfaceOrientationMask mask = UIInterfaceOrientationMaskAll;
  for (const auto& wrapper : wrappers_) mask &= wrapper->viewController()->supportedInterfaceOrientations();
  return mask;
}

void TKVx_XUBUINavigationController::viewWillTransitionToSize(CGSize size,
                                                              UIViewControllerTransitionCoordinator& coordinator) {
  initialRotationViewport_ = viewport();
  const UIInterfaceOrientation orientation =
      TKVx_XUBInferredInterfaceOrientationFromTargetSize(size.width, size.height);
  // The view has not taken its new size yet. As for every other controller, only a change of shape is a turn.
  const CGSize oldSize = isViewLoaded() ? view()->bounds().size : size;
  const UIInterfaceOrientation oldOrientation =
      TKVx_XUBInferredInterfaceOrientationFromTargetSize(oldSize.width, oldSize.height);
  const bool turns = oldOrientation != orientation;
  const double duration = coordinator.transitionDuration();
  if (const auto state = topState(); state && turns) state->willRotateToInterfaceOrientation(orientation, duration);
  coordinator.animateAlongsideTransition(
      guarded([this, orientation, turns, duration] {
        updateFooterStateWithInterfaceOrientation(orientation, false);
        const auto state = topState();
        if (!state) return;
        if (turns) {
          state->willAnimateRotationToInterfaceOrientation(orientation, duration);
        } else {
          state->willAnimateRotationToInterfaceOrientation(orientation);
        }
        if (alwaysPerformFullLayoutOnResize || viewport() != initialRotationViewport_) {
          if (const auto content = state->view()) content->setFrame(state->frameForView());
          if (const auto header = state->headerView()) header->setFrame(state->frameForHeaderView());
          if (const auto footer = state->footerView()) footer->setFrame(state->frameForFooterView());
        }
        if (alwaysPerformFullLayoutOnResize) view()->layoutIfNeeded();
      }),
      guarded([this, oldOrientation, turns] {
        if (const auto state = topState(); state && turns) state->didRotateFromInterfaceOrientation(oldOrientation);
      }));
  UIViewController::viewWillTransitionToSize(size, coordinator);
  coordinator.animateAlongsideTransition(guarded([this] {
    const auto state = topState();
    if (state && state->viewControllerWrapper &&
        (alwaysPerformFullLayoutOnResize || viewport() != initialRotationViewport_))
      state->viewControllerWrapper->animateViewport(initialRotationViewport_, viewport());
  }));
}

void TKVx_XUBUINavigationController::traitCollectionDidChange(const UITraitCollection& previous) {
  UIViewController::traitCollectionDidChange(previous);
  if (const auto state = topState()) state->traitCollectionDidChange(previous);
}

void TKVx_XUBUINavigationController::handleStatusBarChangeWithHeight(CGFloat height) {
  if (const auto state = topState()) state->statusBarFrameWillChangeToHeight(height);
}
