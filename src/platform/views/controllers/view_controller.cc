#include "platform/views/controllers/view_controller.h"

#include "platform/views/controllers/presentation_controller.h"
#include "platform/views/rotation/interface_rotation.h"

UIViewController::UIViewController() = default;

UIViewController::~UIViewController() {
  if (view_) view_->owner_ = nullptr;
  for (const auto& child : children_) child->parent_ = nullptr;
  if (presented_) presented_->presenter_ = nullptr;
  if (presentationController_) presentationController_->removeContainer();
}

const std::shared_ptr<UIView>& UIViewController::view() {
  if (view_) return view_;
  loadView();
  if (!view_) UIViewController::loadView();
  viewDidLoad();
  return view_;
}

void UIViewController::loadView() {
  setView(MakeView(UIScreen::main().bounds()));
  view_->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
}

void UIViewController::setView(std::shared_ptr<UIView> view) {
  if (view_) view_->owner_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->owner_ = this;
}

UITraitCollection UIViewController::traitCollection() const {
  if (view_) return view_->traitCollection();
  return parent_ ? parent_->traitCollection() : UIScreen::main().traitCollection();
}

void UIViewController::setAdditionalSafeAreaInsets(const UIEdgeInsets& insets) {
  if (std::exchange(additionalSafeAreaInsets_, insets) != insets && view_) view_->setNeedsLayout();
}

void UIViewController::setTitle(const std::string& title) {
  title_ = title;
  navigationItem_.setTitle(title);
}

void UIViewController::setPreferredContentSize(CGSize size) {
  if (std::exchange(preferredContentSize_, size) == size) return;
  if (parent_) parent_->preferredContentSizeDidChangeForChildContentContainer(*this);
  if (presenter_) presentationController_->preferredContentSizeDidChangeForChildContentContainer(*this);
  preferredContentSizeDidChange.emit();
}

void UIViewController::addChildViewController(std::shared_ptr<UIViewController> child) {
  if (!child || child->parent_ == this) return;
  child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void UIViewController::removeFromParentViewController() {
  if (!parent_) return;
  const auto self = shared(this);
  std::erase(std::exchange(parent_, nullptr)->children_, self);
  didMoveToParentViewController(nullptr);
}

UIViewController& UIViewController::outermost() const {
  return parent_ ? parent_->outermost() : const_cast<UIViewController&>(*this);
}

std::vector<std::shared_ptr<UIViewController>> UIViewController::childrenFollowingAppearance() const {
  if (!shouldAutomaticallyForwardAppearanceMethods()) return {};
  auto children = children_;
  std::erase_if(children, [](const auto& child) { return !child->view_ || !child->view_->superview(); });
  return children;
}

void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
  if (appearing == isShowing()) return;
  view();
  appearance_ = appearing ? Appearance::kAppearing : Appearance::kDisappearing;
  appearanceIsAnimated_ = animated;
  appearanceFollowsWindow_ = false;
  appearing ? viewWillAppear(animated) : viewWillDisappear(animated);
  for (const auto& child : childrenFollowingAppearance()) child->beginAppearanceTransition(appearing, animated);
}

void UIViewController::endAppearanceTransition() {
  if (appearance_ == Appearance::kAppeared || appearance_ == Appearance::kDisappeared) return;
  const auto self = shared(this);
  const bool appeared = isShowing();
  appearance_ = appeared ? Appearance::kAppeared : Appearance::kDisappeared;
  appeared ? viewDidAppear(appearanceIsAnimated_) : viewDidDisappear(appearanceIsAnimated_);
  for (const auto& child : childrenFollowingAppearance()) child->endAppearanceTransition();
}

void UIViewController::ownedViewWillMoveToWindow(UIWindow* window) {
  const bool appearing = window != nullptr;
  if (appearing == isShowing() || (parent_ && !parent_->shouldAutomaticallyForwardAppearanceMethods())) return;
  beginAppearanceTransition(appearing, false);
  appearanceFollowsWindow_ = true;
}

void UIViewController::ownedViewDidMoveToWindow() {
  if (std::exchange(appearanceFollowsWindow_, false)) endAppearanceTransition();
}

void UIViewController::viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator& coordinator) {
  UIForwardInterfaceRotation(*this, size, coordinator);
  for (const auto& child : std::vector(children_)) child->viewWillTransitionToSize(size, coordinator);
  if (const auto presented = presented_) {
    presented->presentationController_->viewWillTransitionToSize(size, coordinator);
    presented->viewWillTransitionToSize(size, coordinator);
  }
}

void UIViewController::willTransitionToTraitCollection(const UITraitCollection& traits,
                                                       UIViewControllerTransitionCoordinator& coordinator) {
  for (const auto& child : std::vector(children_)) child->willTransitionToTraitCollection(traits, coordinator);
  if (const auto presented = presented_) presented->willTransitionToTraitCollection(traits, coordinator);
}

UIInterfaceOrientationMask UIViewController::supportedInterfaceOrientations() const {
  return UIScreen::main().isPad() ? UIInterfaceOrientationMaskAll : UIInterfaceOrientationMaskAllButUpsideDown;
}
