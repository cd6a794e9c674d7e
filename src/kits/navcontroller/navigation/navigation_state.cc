#include "kits/navcontroller/navigation/navigation_state.h"

#include <absl/strings/str_format.h>

#include "kits/navcontroller/header/navigation_header_view.h"
#include "kits/navcontroller/navigation/navigation_controller.h"
#include "platform/views/status_bar/status_bar.h"

namespace {

constexpr double kDefaultHeaderAnimationDuration = 0.4;
constexpr double kFooterAnimationDuration = 0.4;
constexpr double kStatusBarChangeDuration = 0.4;

CGRect MoveTopEdgeDown(CGRect rect, CGFloat by) {
  return {rect.origin.x, rect.origin.y + by, rect.size.width, rect.size.height - by};
}
CGRect MoveBottomEdgeUp(CGRect rect, CGFloat by) { return {rect.origin, {rect.size.width, rect.size.height - by}}; }

std::string Describe(const std::shared_ptr<TKVx_XUBUIViewControllerWrapper>& wrapper) {
  return wrapper ? wrapper->description() : "(null)";
}

// Runs the changes as an animation, or at once together with the completion.
void Animate(bool animated, const UIViewAnimation& animation, const std::function<void()>& changes,
             std::function<void(bool)> completion) {
  if (!animated) {
    changes();
    completion(true);
    return;
  }
  UIView::animate(animation, changes, std::move(completion));
}

}  // namespace

TKVx_XUBUINavigationState::TKVx_XUBUINavigationState(const std::shared_ptr<UIView>& containerView)
    : containerView_(containerView) {}

std::shared_ptr<TKVx_XUBUINavigationState> TKVx_XUBUINavigationState::copy() const {
  auto state = std::make_shared<TKVx_XUBUINavigationState>(containerView_.lock());
  state->viewControllerWrapper = viewControllerWrapper;
  state->headerControllerWrapper = headerControllerWrapper;
  state->footerControllerWrapper = footerControllerWrapper;
  return state;
}

std::string TKVx_XUBUINavigationState::description() const {
  return absl::StrFormat(
      "<TKVx_XUBUINavigationState: %p> {\n  initiatingControllerWrapper: %s,\n  viewControllerWrapper: %s,\n"
      "  headerControllerWrapper: %s,\n  footerControllerWrapper: %s\n}",
      this, Describe(initiatingControllerWrapper), Describe(viewControllerWrapper), Describe(headerControllerWrapper),
      Describe(footerControllerWrapper));
}

XUBUIViewControllerTransition TKVx_XUBUINavigationState::transitionTypeForView() const {
  const auto own = viewControllerWrapper ? viewControllerWrapper->transitionTypeForView() : std::nullopt;
  return own.value_or(TKVx_XUBUIViewControllerTransitionDefaultForView);
}

XUBUIViewControllerTransition TKVx_XUBUINavigationState::transitionTypeForHeader() const {
  if (headerControllerWrapper)
    if (const auto own = headerControllerWrapper->transitionTypeForHeader()) return *own;
  if (viewControllerWrapper && viewControllerWrapper->headerViewShowsHorizontalMargins().value_or(false))
    return XUBUIViewControllerTransition::kHorizontalMargins;
  return TKVx_XUBUIViewControllerTransitionDefaultForHeader;
}

XUBUIViewControllerTransition TKVx_XUBUINavigationState::transitionTypeForFooter() const {
  const auto own = footerControllerWrapper ? footerControllerWrapper->transitionTypeForFooter() : std::nullopt;
  return own.value_or(TKVx_XUBUIViewControllerTransitionDefaultForFooter);
}

// Views.

std::shared_ptr<UIView> TKVx_XUBUINavigationState::view() const {
  return viewControllerWrapper ? viewControllerWrapper->viewController()->view() : nullptr;
}

std::shared_ptr<UIView> TKVx_XUBUINavigationState::headerView() {
  if (!headerControllerWrapper) return nullptr;
  if (auto header = headerControllerWrapper->headerViewWithBounds(containerBounds())) return header;
  if (viewControllerWrapper && (viewControllerWrapper->hidesHeaderView() || !viewControllerWrapper->hasView() ||
                                viewControllerWrapper->isTransientController()))
    return nullptr;
  UIViewController& controller = *headerControllerWrapper->viewController();
  TKVx_XUBUINavigationController* navigation = TKVx_xub_navigationController(controller);
  if (!navigation) return nullptr;
  auto header = navigation->headerViewForController(controller);
  headerControllerWrapper->setHeaderView(header);
  headerControllerWrapper->viewControllerDidReceiveHeaderView(header);
  return header;
}

std::shared_ptr<UIView> TKVx_XUBUINavigationState::footerView() {
  return footerControllerWrapper ? footerControllerWrapper->footerViewWithBounds(containerBounds()) : nullptr;
}

void TKVx_XUBUINavigationState::loadViews() {
  headerView();
  footerView();
}

// Geometry.

CGRect TKVx_XUBUINavigationState::containerBounds() const {
  const auto container = containerView_.lock();
  return container ? container->bounds() : CGRect();
}

UIEdgeInsets TKVx_XUBUINavigationState::containerSafeAreaInsets() const {
  const auto container = containerView_.lock();
  return container ? container->safeAreaInsets() : UIEdgeInsets();
}

bool TKVx_XUBUINavigationState::contentExtendsToTopEdge() const {
  return viewControllerWrapper && TKVx_xub_extendsToTopEdge(*viewControllerWrapper->viewController());
}

CGFloat TKVx_XUBUINavigationState::currentStatusBarHeight() const {
  return statusBarHeightFromHeight(UIScreen::main().statusBarHeight());
}

CGRect TKVx_XUBUINavigationState::frameForView() { return frameForViewWithStatusBarHeight(currentStatusBarHeight()); }

CGRect TKVx_XUBUINavigationState::frameForViewWithStatusBarHeight(CGFloat height) {
  const CGRect container = containerBounds();
  if (contentExtendsToTopEdge()) return container;
  CGRect frame = MoveTopEdgeDown(container, statusBarHeightFromHeight(height));
  if (const auto header = headerView(); header && !headerViewHidden_) frame = MoveTopEdgeDown(frame, heightOf(header));
  if (const auto footer = footerView(); footer && !footerViewHidden_) {
    frame = MoveBottomEdgeUp(frame, heightOf(footer));
    frame.size.height = std::max(frame.size.height, footerControllerWrapper->minimumViewHeight());
  }
  return frame;
}

CGRect TKVx_XUBUINavigationState::frameForOffscreenView() {
  CGRect frame = frameForView();
  frame.origin.y = containerBounds().size.height;
  if (transitionTypeForHeader() == XUBUIViewControllerTransition::kSlide) frame.origin.y += heightOf(headerView());
  return frame;
}

CGRect TKVx_XUBUINavigationState::insetByHeaderInsets(CGRect frame) const {
  if (!headerControllerWrapper) return frame;
  const auto insets = headerControllerWrapper->headerViewInsets();
  return insets ? frame.inset(*insets) : frame;
}

CGRect TKVx_XUBUINavigationState::frameForHeaderView() {
  return frameForHeaderViewWithStatusBarHeight(currentStatusBarHeight());
}

CGRect TKVx_XUBUINavigationState::frameForHeaderViewWithStatusBarHeight(CGFloat height) {
  if (headerViewHidden_) return frameForOffscreenHeaderView();
  const CGRect container = containerBounds();
  const auto header = headerView();
  const CGFloat headerHeight = header ? header->sizeThatFits(container.size).height : 0;
  return insetByHeaderInsets({0, statusBarHeightFromHeight(height), container.size.width, headerHeight});
}

CGRect TKVx_XUBUINavigationState::frameForOffscreenHeaderView() {
  const CGRect container = containerBounds();
  const auto header = headerView();
  CGRect frame = header ? header->frame() : CGRect();
  frame.origin.x = 0;
  frame.size.width = container.size.width;
  frame.origin.y = transitionTypeForHeader() == XUBUIViewControllerTransition::kSlide
                       ? container.size.height
                       : (statusBarIsOpaque() ? currentStatusBarHeight() : 0) - frame.size.height;
  return insetByHeaderInsets(frame);
}

CGRect TKVx_XUBUINavigationState::frameForFooterView() {
  if (footerViewHidden_) return frameForOffscreenFooterView();
  const CGRect container = containerBounds();
  const auto footer = footerView();
  const CGFloat height = heightOf(footer);
  return {0, container.size.height - height, container.size.width, height};
}

CGRect TKVx_XUBUINavigationState::frameForOffscreenFooterView() {
  const CGRect container = containerBounds();
  CGFloat y = container.size.height;
  if (transitionTypeForHeader() == XUBUIViewControllerTransition::kSlide) y += heightOf(headerView());
  return {0, y, container.size.width, heightOf(footerView())};
}

CGRect TKVx_XUBUINavigationState::viewport() {
  // Content that stays clear of the header has all its bounds as its viewport: those it has at its frame, which it
  // may not have been given yet.
  if (!contentExtendsToTopEdge()) return view() ? CGRect({}, frameForView().size) : CGRect();
  CGRect viewport = view()->bounds();
  viewport = MoveTopEdgeDown(viewport, currentStatusBarHeight());
  if (!headerViewHidden_) viewport = MoveTopEdgeDown(viewport, frameForHeaderView().size.height);
  if (!footerViewHidden_) viewport = MoveBottomEdgeUp(viewport, frameForFooterView().size.height);
  return viewport;
}

CGRect TKVx_XUBUINavigationState::maxViewport() {
  if (!contentExtendsToTopEdge()) return view() ? CGRect({}, frameForView().size) : CGRect();
  CGRect viewport = view()->bounds();
  viewport = MoveTopEdgeDown(viewport, currentStatusBarHeight());
  if (!headerViewHidden_) viewport = MoveTopEdgeDown(viewport, frameForHeaderView().size.height);
  if (!footerViewHidden_ && footerControllerWrapper)
    viewport = MoveBottomEdgeUp(viewport, footerControllerWrapper->initialFooterHeight());
  return viewport;
}

// Showing and hiding.

void TKVx_XUBUINavigationState::setHeaderViewHidden(bool hidden, bool animated, Completion completion) {
  const auto own = headerControllerWrapper ? headerControllerWrapper->headerAnimationDuration() : std::nullopt;
  setHeaderViewHidden(hidden, animated, own.value_or(kDefaultHeaderAnimationDuration), std::move(completion));
}

void TKVx_XUBUINavigationState::setHeaderViewHidden(bool hidden, bool animated, double duration,
                                                    Completion completion) {
  setBarHidden(kHeaderBar, hidden, animated, duration, std::move(completion));
}

void TKVx_XUBUINavigationState::setFooterViewHidden(bool hidden, bool animated, Completion completion) {
  setBarHidden(kFooterBar, hidden, animated, kFooterAnimationDuration, std::move(completion));
}

const TKVx_XUBUINavigationState::Bar TKVx_XUBUINavigationState::kHeaderBar{
    .hidden = &TKVx_XUBUINavigationState::headerViewHidden_,
    .presentationHidden = &TKVx_XUBUINavigationState::presentationHeaderViewHidden_,
    .view = &TKVx_XUBUINavigationState::headerView,
    .frame = &TKVx_XUBUINavigationState::frameForHeaderView,
    .offscreenFrame = &TKVx_XUBUINavigationState::frameForOffscreenHeaderView,
    .dropsReplacedBar = true};

const TKVx_XUBUINavigationState::Bar TKVx_XUBUINavigationState::kFooterBar{
    .hidden = &TKVx_XUBUINavigationState::footerViewHidden_,
    .presentationHidden = &TKVx_XUBUINavigationState::presentationFooterViewHidden_,
    .view = &TKVx_XUBUINavigationState::footerView,
    .frame = &TKVx_XUBUINavigationState::frameForFooterView,
    .offscreenFrame = &TKVx_XUBUINavigationState::frameForOffscreenFooterView,
    .dropsReplacedBar = false};

void TKVx_XUBUINavigationState::setBarHidden(const Bar& bar, bool hidden, bool animated, double duration,
                                             Completion completion) {
  if (hidden == this->*bar.presentationHidden) return;
  const CGRect from = viewport();
  this->*bar.hidden = this->*bar.presentationHidden = hidden;
  const CGRect to = viewport();
  const auto content = view();
  const auto barView = (this->*bar.view)();
  if (!hidden && barView) {
    if (const auto container = containerView_.lock()) container->addSubview(barView);
    barView->setFrame((this->*bar.offscreenFrame)());
  }
  viewportWillChange(animated, from, to);
  const auto changes = [&] {
    if (barView) barView->setFrame((this->*bar.frame)());
    if (content) content->setFrame(frameForView());
    updateOverlayViewFramesWithViewFrame(content ? content->frame() : frameForView());
    animateViewport(from, to);
  };
  auto finish = [self = shared_from_this(), &bar, barView, hidden, animated, from, to,
                 completion = std::move(completion)](bool finished) {
    const auto replaced = [&] { return bar.dropsReplacedBar && hidden && ((*self).*bar.view)() != barView; };
    if (barView && ((*self).*bar.hidden || replaced())) barView->removeFromSuperview();
    self->viewportDidChange(animated, from, to);
    if (completion) completion(finished);
  };
  const CAMediaTimingFunction curve = hidden ? CAMediaTimingFunction::easeIn() : CAMediaTimingFunction::easeOut();
  Animate(animated, {.duration = duration, .curve = curve}, changes, std::move(finish));
}

void TKVx_XUBUINavigationState::updateHeaderViewHiddenAnimated(bool animated) {
  if (headerControllerWrapper) setHeaderViewHidden(headerViewHidden_, animated);
}

void TKVx_XUBUINavigationState::updateFooterViewHiddenAnimated(bool animated) {
  if (footerControllerWrapper) setFooterViewHidden(footerViewHidden_, animated);
}

// Overlays.

void TKVx_XUBUINavigationState::addOverlayView(const std::shared_ptr<UIView>& view,
                                               TKVx_XUBUIOverlay::LayoutBlock layoutBlock) {
  if (!view) return;
  auto record = std::ranges::find(overlays_, view, &TKVx_XUBUIOverlay::view);
  if (record == overlays_.end()) record = overlays_.insert(overlays_.end(), {.view = view});
  record->layoutBlock = std::move(layoutBlock);
  if (const auto container = containerView_.lock()) container->addSubview(view);
  const auto content = this->view();
  if (record->layoutBlock) view->setFrame(record->layoutBlock(view->frame(), content ? content->frame() : CGRect()));
}

void TKVx_XUBUINavigationState::removeOverlayView(const std::shared_ptr<UIView>& view) {
  const auto record = std::ranges::find(overlays_, view, &TKVx_XUBUIOverlay::view);
  if (!view || record == overlays_.end()) return;
  record->view->removeFromSuperview();
  overlays_.erase(record);
}

std::vector<std::shared_ptr<UIView>> TKVx_XUBUINavigationState::overlayViews() const {
  std::vector<std::shared_ptr<UIView>> views;
  for (const auto& overlay : overlays_) views.push_back(overlay.view);
  return views;
}

void TKVx_XUBUINavigationState::updateOverlayViewFramesWithViewFrame(const CGRect& frame) {
  for (const auto& overlay : overlays_)
    if (overlay.layoutBlock) overlay.view->setFrame(overlay.layoutBlock(overlay.view->frame(), frame));
}

void TKVx_XUBUINavigationState::preserveOverlayViewsFromPreviousState(const TKVx_XUBUINavigationState* previous) {
  if (!previous) return;
  const auto controllerOf = [](const TKVx_XUBUINavigationState& state) {
    return state.initiatingControllerWrapper ? state.initiatingControllerWrapper->viewController().get() : nullptr;
  };
  for (const auto& overlay : std::vector(previous->overlays_)) {
    const auto* kept = dynamic_cast<const TKVx_XUBUINavigationOverlayView*>(overlay.view.get());
    if (kept && kept->shouldBePreservedBetweenViewController(controllerOf(*previous), controllerOf(*this)))
      addOverlayView(overlay.view, overlay.layoutBlock);
  }
}

// Viewport.

void TKVx_XUBUINavigationState::viewportWillChange(bool animated, const CGRect& from, const CGRect& to) {
  if (viewControllerWrapper) viewControllerWrapper->viewportWillChange(animated, from, to);
}
void TKVx_XUBUINavigationState::animateViewport(const CGRect& from, const CGRect& to) {
  if (viewControllerWrapper) viewControllerWrapper->animateViewport(from, to);
}
void TKVx_XUBUINavigationState::viewportDidChange(bool animated, const CGRect& from, const CGRect& to) {
  if (viewControllerWrapper) viewControllerWrapper->viewportDidChange(animated, from, to);
}

UIStatusBarStyle TKVx_XUBUINavigationState::statusBarStyle() const {
  if (initiatingControllerWrapper && initiatingControllerWrapper->options())
    if (const auto own = initiatingControllerWrapper->options()->statusBarStyle()) return *own;
  if (footerControllerWrapper && footerControllerWrapper->hasStatusBarStyle())
    return footerControllerWrapper->statusBarStyle();
  return UIStatusBarStyle::kDefault;
}

void TKVx_XUBUINavigationState::statusBarStyleDidChange() const {
  UIStatusBar::shared().setStyle(statusBarStyle(), true);
}

void TKVx_XUBUINavigationState::statusBarFrameWillChangeToHeight(CGFloat height) {
  const auto header = headerView();
  const auto content = view();
  const auto footer = footerView();
  UIView::animate({.duration = kStatusBarChangeDuration}, [&] {
    if (header) header->setFrame(frameForHeaderViewWithStatusBarHeight(height));
    if (content) content->setFrame(frameForViewWithStatusBarHeight(height));
    if (footer) footer->setFrame(frameForFooterView());
  });
}

// Rotation.

void TKVx_XUBUINavigationState::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation) {
  for (const auto& part : {headerView(), footerView()})
    if (auto* oriented = dynamic_cast<TKVx_XUBUIView*>(part.get())) oriented->setInterfaceOrientation(orientation);
  interfaceOrientation = orientation;
}

std::vector<UIViewController*> TKVx_XUBUINavigationState::barControllersOutOfReach(bool onScreenReaches) const {
  const auto controllerOf = [](const Wrapper& wrapper) { return wrapper ? wrapper->viewController().get() : nullptr; };
  UIViewController* content = controllerOf(viewControllerWrapper);
  UIViewController* header = controllerOf(headerControllerWrapper);
  UIViewController* footer = controllerOf(footerControllerWrapper);
  const auto reached = [onScreenReaches](const UIViewController& controller) {
    const auto view = controller.viewIfLoaded();
    return view && (!onScreenReaches || view->window());
  };
  std::vector<UIViewController*> controllers;
  if (header && header != content && !reached(*header)) controllers.push_back(header);
  if (footer && footer != content && footer != header && !reached(*footer)) controllers.push_back(footer);
  return controllers;
}

void TKVx_XUBUINavigationState::willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) {
  for (UIViewController* controller : barControllersOutOfReach(false))
    controller->willRotateToInterfaceOrientation(orientation, duration);
}

void TKVx_XUBUINavigationState::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                          double duration) {
  willAnimateRotationToInterfaceOrientation(orientation);
  for (UIViewController* controller : barControllersOutOfReach(false))
    controller->willAnimateRotationToInterfaceOrientation(orientation, duration);
}

void TKVx_XUBUINavigationState::didRotateFromInterfaceOrientation(UIInterfaceOrientation fromOrientation) {
  for (UIViewController* controller : barControllersOutOfReach(false))
    controller->didRotateFromInterfaceOrientation(fromOrientation);
}

void TKVx_XUBUINavigationState::traitCollectionDidChange(const UITraitCollection& previous) {
  for (UIViewController* controller : barControllersOutOfReach(true)) controller->traitCollectionDidChange(previous);
}

bool TKVx_XUBUINavigationState::shouldCrossFadeHeaderDuringOrientationChange() const {
  return !headerControllerWrapper ||
         headerControllerWrapper->shouldCrossFadeHeaderDuringOrientationChange().value_or(true);
}

bool TKVx_XUBUINavigationState::shouldCrossFadeFooterDuringOrientationChange() const {
  return !footerControllerWrapper ||
         footerControllerWrapper->shouldCrossFadeFooterDuringOrientationChange().value_or(true);
}

std::shared_ptr<UIView> TKVx_XUBUINavigationState::rotatingHeaderView() {
  return shouldCrossFadeHeaderDuringOrientationChange() ? headerView() : nullptr;
}

std::shared_ptr<UIView> TKVx_XUBUINavigationState::rotatingFooterView() {
  return shouldCrossFadeFooterDuringOrientationChange() ? footerView() : nullptr;
}
