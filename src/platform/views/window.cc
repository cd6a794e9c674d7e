#include "platform/views/window.h"

#include "platform/graphics/context.h"
#include "platform/views/controllers/view_controller.h"
#include "platform/views/scenes/application.h"
#include "platform/views/scrolling/scroll_view.h"

UIWindow::UIWindow(const CGRect& frame) : UIView(frame), screen_(UIScreen::main().shared_from_this()) {
  layer().setHidden(true);
}

UIWindow::UIWindow(UIWindowScene& scene)
    : UIView(scene.screen().bounds()),
      screen_(scene.screen().shared_from_this()),
      windowScene_(std::static_pointer_cast<UIWindowScene>(scene.weak_from_this().lock())) {
  layer().setHidden(true);
}

UIWindow::~UIWindow() {
  rootViewController_.reset();  // Its presentations take their views out of the window, which has to be whole for that.
  pendingUpdate_.cancel();
  // The key window's pointer no longer locks by now, but it still shares this window's ownership record.
  const std::weak_ptr<UIWindow>& key = UIScreen::main().keyWindow_;
  const std::weak_ptr<UIResponder> self = weak_from_this();
  if (!key.owner_before(self) && !self.owner_before(key)) passKeyOn();
}

void UIWindow::setUp() {
  const auto self = shared(this);
  screen_->windows_.add(self);
  UIApplication::shared().windows_.add(self);
  if (const auto scene = windowScene()) scene->windows_.add(self);
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
  if (controller == rootViewController_) return;
  if (const auto old = std::exchange(rootViewController_, controller)) {
    if (old->presentedViewController()) old->dismissViewController(false);
    old->view()->removeFromSuperview();
  }
  if (!controller) return;
  controller->view()->setFrame(bounds());
  controller->view()->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  insertSubview(controller->view(), 0);
}

void UIWindow::makeKeyWindow() {
  if (isKeyWindow()) return;
  UIScreen::main().keyWindow_ = shared(this);
  UIScreen::main().keyWindowDidChange.emit();
}

void UIWindow::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void UIWindow::setHidden(bool hidden) {
  const bool wasHidden = isHidden();
  UIView::setHidden(hidden);
  if (hidden && !wasHidden && isKeyWindow()) passKeyOn();
}

void UIWindow::passKeyOn() {
  std::shared_ptr<UIWindow> next;
  for (const auto& window : screen_->windows()) {
    if (window.get() != this && !window->isHidden()) next = window;  // Back to front: the last one shown wins.
  }
  UIScreen::main().keyWindow_ = next;
  UIScreen::main().keyWindowDidChange.emit();
}

void UIWindow::sendTouch(UITouchPhase phase, CGPoint location, UITouchIdentifier finger) {
  const auto self = shared(this);
  layoutIfNeeded();
  touches_.route(*this, phase, location, finger);
}

namespace {

void CollectScrollingToTop(UIView& view, std::vector<UIScrollView*>& found) {
  if (view.isHidden() || view.alpha() <= 0) return;
  if (auto* scroll = dynamic_cast<UIScrollView*>(&view); scroll && scroll->scrollsToTop) found.push_back(scroll);
  for (const auto& subview : view.subviews()) CollectScrollingToTop(*subview, found);
}

}  // namespace

void UIWindow::sendStatusBarTap() {
  const auto self = shared(this);
  layoutIfNeeded();
  std::vector<UIScrollView*> found;
  CollectScrollingToTop(*this, found);
  if (found.size() == 1) found.front()->scrollToTop();  // With more, none knows that it is meant.
}

bool UIWindow::sendKey(const std::string& input) {
  UIResponder* responder = firstResponder();
  if (!responder && rootViewController_) responder = &rootViewController_->frontmostViewController();
  return (responder ? responder : this)->performKeyCommand(input);
}

void UIWindow::layerNeedsUpdate() {
  if (!updating_ && !pendingUpdate_.isPending())
    pendingUpdate_ = dispatch::MainQueue().after(0, guarded([this] { update(); }));
}

void UIWindow::update() {
  pendingUpdate_.cancel();
  const bool wasUpdating = std::exchange(updating_, true);
  layoutIfNeeded();
  layer().displayIfNeeded();
  updating_ = wasUpdating;
}

void UIWindow::render(CGContext& context) {
  update();
  const ScopedGState saved(context);
  context.setTraits(traitCollection());
  if (!isHidden()) layer().renderInContext(context);
  renderedRevision_ = layer().revision();
}

bool UIWindow::needsRender() {
  update();
  return layer().revision() != renderedRevision_ || layer().isAnimating();
}

void UIWindow::followScreen(const CGRect& frame, double animationDuration) {
  const auto coordinator = std::make_shared<UIViewControllerTransitionCoordinator>(animationDuration);
  if (rootViewController_ && frame.size != bounds().size) {
    rootViewController_->willTransitionToTraitCollection(traitCollection(), *coordinator);
    rootViewController_->viewWillTransitionToSize(frame.size, *coordinator);
  }
  animate(
      {.duration = animationDuration},
      [&] {
        setFrame(frame);
        refreshTraits();
        layoutIfNeeded();
        coordinator->runAnimations();
      },
      [coordinator](bool) { coordinator->runCompletions(); });
  layer().didChange();
}
