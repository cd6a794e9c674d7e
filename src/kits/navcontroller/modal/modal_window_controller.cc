#include "kits/navcontroller/modal/modal_window_controller.h"

#include <algorithm>

#include "kits/navcontroller/resources/dialog_resources.h"
#include "platform/foundation/notification_center.h"
#include "platform/views/accessibility.h"
#include "platform/views/scenes/application.h"

namespace {

void Post(const char* name, const TKVx_XUBModalPresentation& modal, foundation::Notification::UserInfo info = {}) {
  foundation::NotificationCenter::defaultCenter().post(name, static_cast<const UIView*>(&modal), std::move(info));
}

void PostScreenChanged(const std::shared_ptr<UIView>& focus) {
  UIAccessibility::shared().post({.kind = UIAccessibilityNotification::Kind::kScreenChanged, .element = focus});
}

/// The first connected window scene, or the first on the main screen when the modal view asks for that.
std::shared_ptr<UIWindowScene> SceneForModalWindow(bool forceMainScreen) {
  for (auto& scene : UIApplication::shared().connectedWindowScenes()) {
    if (!forceMainScreen || &scene->screen() == &UIScreen::main()) return scene;
  }
  return nullptr;
}

}  // namespace

// The root controller.

TKVx_XUBModalWindowViewController::TKVx_XUBModalWindowViewController() : dimmingBackgroundView_(MakeView<UIView>()) {
  dimmingBackgroundView_->setBackgroundColor(UIColor::blackColor());
  dimmingBackgroundView_->setAlpha(0);
  dimmingBackgroundView_->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
}

void TKVx_XUBModalWindowViewController::loadView() {
  const auto root = MakeView<UIView>(WindowFrameToCoverKeyWindowOrScreen());
  root->setBackgroundColor(UIColor::clearColor());
  root->insertSubview(dimmingBackgroundView_, 0);
  setView(root);
}

std::shared_ptr<TKVx_XUBModalPresentation> TKVx_XUBModalWindowViewController::topModal() const {
  return modalStack_.empty() ? nullptr : modalStack_.back();
}

CGRect TKVx_XUBModalWindowViewController::dimmingBackgroundViewFrame() {
  return view()->bounds().inset(UIEdgeInsets::all(-kDimmingOutset));
}

void TKVx_XUBModalWindowViewController::updateModal(TKVx_XUBModalPresentation& modal, const CGRect& frame) {
  modal.setFrame(frame);
  modal.sizeToFitContents();
}

void TKVx_XUBModalWindowViewController::presentModal(const std::shared_ptr<TKVx_XUBModalPresentation>& modal) {
  Post(TKVx_kXUBModalWindowControllerWillAddModalNotification, *modal);
  if (const auto top = topModal()) top->dismissDialog(false);
  modalStack_.push_back(modal);
  view()->addSubview(modal);
  updateModal(*modal, view()->bounds());
  if (!modal->shouldDimBackground()) {
    dimmingBackgroundView_->setAlpha(0);
    Post(TKVx_kXUBModalWindowControllerDidAddModalNotification, *modal);
    return;
  }
  dimmingBackgroundView_->setFrame(dimmingBackgroundViewFrame());
  const double alpha = modal->backgroundDimAlpha().value_or(kDefaultDimAlpha);
  UIView::animate(
      {.duration = modal->showAnimationDuration()}, [&] { dimmingBackgroundView_->setAlpha(alpha); },
      [modal](bool) { Post(TKVx_kXUBModalWindowControllerDidAddModalNotification, *modal); });
}

void TKVx_XUBModalWindowViewController::dismissModal(const std::shared_ptr<TKVx_XUBModalPresentation>& modal,
                                                     std::optional<std::vector<UIViewKeyframe>> animations,
                                                     UIView::Completion completion) {
  const auto previousTop = topModal();
  std::erase(modalStack_, modal);
  const auto newTop = topModal();
  foundation::Notification::UserInfo info;
  if (newTop) info[TKVx_kXUBModalWindowControllerWillRemoveNextModalKey] = newTop;
  Post(TKVx_kXUBModalWindowControllerWillRemoveModalNotification, *modal, std::move(info));

  if (newTop) {
    modal->removeFromSuperview();
    if (previousTop == modal) newTop->revealDialog();
    // Callers clean up in their completion, so it runs here too, though the window stays.
    if (completion) completion(true);
    return;
  }
  auto finish = [modal, completion = std::move(completion)](bool finished) {
    if (completion) completion(finished);
    modal->removeFromSuperview();
    Post(TKVx_kXUBModalWindowControllerDidRemoveModalNotification, *modal);
  };
  if (!animations) return finish(true);
  animations->push_back(
      {.relativeStart = 0, .relativeDuration = 1, .changes = guarded([this] { dimmingBackgroundView_->setAlpha(0); })});
  UIView::animateKeyframes({.duration = modal->hideAnimationDuration()}, std::move(*animations), std::move(finish));
}

void TKVx_XUBModalWindowViewController::reframeModals(const CGRect& bounds) {
  for (const auto& modal : XUBModalStack(modalStack_)) {
    updateModal(*modal, bounds);
    modal->reposition();
  }
}

void TKVx_XUBModalWindowViewController::viewWillLayoutSubviews() {
  const CGRect bounds = view()->bounds();
  if (bounds == previousBounds_) return;
  previousBounds_ = bounds;
  reframeModals(bounds);
}

void TKVx_XUBModalWindowViewController::viewWillTransitionToSize(CGSize size,
                                                                 UIViewControllerTransitionCoordinator& coordinator) {
  UIViewController::viewWillTransitionToSize(size, coordinator);
  coordinator.animateAlongsideTransition(guarded([this] { reframeModals(view()->bounds()); }));
}

void TKVx_XUBModalWindowViewController::willRotateToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                         double duration) {
  for (const auto& modal : XUBModalStack(modalStack_)) modal->willRotateToInterfaceOrientation(orientation, duration);
}

void TKVx_XUBModalWindowViewController::didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) {
  dimmingBackgroundView_->setFrame(dimmingBackgroundViewFrame());
  for (const auto& modal : XUBModalStack(modalStack_)) modal->didRotateFromInterfaceOrientation(orientation);
}

UIViewController* TKVx_XUBModalWindowViewController::displacedRootViewController() const {
  return displacedWindow_ ? displacedWindow_->rootViewController().get() : nullptr;
}

UIViewController* TKVx_XUBModalWindowViewController::displacedTopViewController() const {
  UIViewController* controller = displacedRootViewController();
  while (controller && controller->presentedViewController()) controller = controller->presentedViewController().get();
  return controller;
}

UIViewController* TKVx_XUBModalWindowViewController::displacedFullscreenViewController() const {
  UIViewController* root = displacedRootViewController();
  UIViewController* fullscreen = root;
  for (UIViewController* controller = root; controller; controller = controller->presentedViewController().get()) {
    if (controller->modalPresentationStyle() == UIModalPresentationStyle::kFullScreen) fullscreen = controller;
  }
  return fullscreen;
}

UIViewController* TKVx_XUBModalWindowViewController::targetViewControllerForInterfaceOrientationQuery(
    bool requireOpinion) const {
  if (requireOpinion) return nullptr;
  UIViewController* target = displacedTopViewController();
  return target == this ? nullptr : target;
}

// The application's controllers decide; one that asks back gets the default answer.
namespace {

template <typename Answer>
Answer AskDisplaced(const TKVx_XUBModalWindowViewController& self, bool& asking, Answer fallback,
                    const std::function<Answer(UIViewController&)>& question) {
  UIViewController* target = self.targetViewControllerForInterfaceOrientationQuery(asking);
  if (!target) return fallback;
  asking = true;
  const Answer answer = question(*target);
  asking = false;
  return answer;
}

}  // namespace

bool TKVx_XUBModalWindowViewController::shouldAutorotate() const {
  static bool asking = false;
  return AskDisplaced<bool>(*this, asking, UIViewController::shouldAutorotate(),
                            [](UIViewController& target) { return target.shouldAutorotate(); });
}

UIInterfaceOrientationMask TKVx_XUBModalWindowViewController::supportedInterfaceOrientations() const {
  static bool asking = false;
  return AskDisplaced<UIInterfaceOrientationMask>(
      *this, asking, UIViewController::supportedInterfaceOrientations(),
      [](UIViewController& target) { return target.supportedInterfaceOrientations(); });
}

UIInterfaceOrientation TKVx_XUBModalWindowViewController::preferredInterfaceOrientationForPresentation() const {
  static bool asking = false;
  return AskDisplaced<UIInterfaceOrientation>(
      *this, asking, UIViewController::preferredInterfaceOrientationForPresentation(),
      [](UIViewController& target) { return target.preferredInterfaceOrientationForPresentation(); });
}

// The deepest child that the displaced full-screen controller lets speak for the status bar decides.

UIStatusBarStyle TKVx_XUBModalWindowViewController::preferredStatusBarStyle() const {
  UIViewController* fullscreen = displacedFullscreenViewController();
  if (!fullscreen) return UIStatusBarStyle::kDefault;
  const UIViewController& speaker = TKVx_xub_deepestChildViewControllerForStatusBarStyle(*fullscreen);
  return &speaker != this ? speaker.preferredStatusBarStyle() : UIStatusBarStyle::kDefault;
}

bool TKVx_XUBModalWindowViewController::prefersStatusBarHidden() const {
  UIViewController* fullscreen = displacedFullscreenViewController();
  if (!fullscreen) return false;
  const UIViewController& speaker = TKVx_xub_deepestChildViewControllerForStatusBarHidden(*fullscreen);
  return &speaker != this && speaker.prefersStatusBarHidden();
}

// The shared controller.

TKVx_XUBModalWindowController& TKVx_XUBModalWindowController::sharedController() {
  static auto* const controller = new TKVx_XUBModalWindowController;
  return *controller;
}

TKVx_XUBModalWindowController::TKVx_XUBModalWindowController()
    : keyWindowObservation_(UIScreen::main().keyWindowDidChange.observe([this] { keyWindowDidChange(); })) {}

void TKVx_XUBModalWindowController::keyWindowDidChange() {
  const bool modalIsKey = window_ && window_->isKeyWindow();
  if (modalIsKey == modalWindowWasKey_) return;
  modalWindowWasKey_ = modalIsKey;
  // While the modal window is key, a screen reader leaves the application's window alone.
  if (displacedKeyWindow_) displacedKeyWindow_->setAccessibilityElementsHidden(modalIsKey);
  if (modalIsKey) PostScreenChanged(nullptr);
}

const std::shared_ptr<UIWindow>& TKVx_XUBModalWindowController::window() {
  if (window_) return window_;
  const auto scene = SceneForModalWindow(forceMainScreen_);
  window_ = scene ? MakeView<UIWindow>(*scene) : MakeView<UIWindow>(WindowFrameToCoverKeyWindowOrScreen());
  window_->setWindowLevel(UIWindowLevelAlert - 10);
  window_->setHidden(true);
  modalViewController_ = MakeController<TKVx_XUBModalWindowViewController>();
  window_->setRootViewController(modalViewController_);
  return window_;
}

void TKVx_XUBModalWindowController::presentModal(const std::shared_ptr<TKVx_XUBModalPresentation>& modal,
                                                 bool forceMainScreen) {
  forceMainScreen_ = forceMainScreen;
  if (!displacedKeyWindow_) displacedKeyWindow_ = UIScreen::main().keyWindow();
  const auto& modalWindow = window();
  modalWindow->setBackgroundColor(UIColor::clearColor());
  modalWindow->setAlpha(1);
  modalWindow->setHidden(false);
  if (displacedKeyWindow_)
    modalWindow->setOverrideUserInterfaceStyle(displacedKeyWindow_->overrideUserInterfaceStyle());
  modalWindow->makeKeyAndVisible();
  const auto delegateWindow = UIApplication::shared().delegateWindow();
  modalViewController_->setDisplacedWindow(delegateWindow ? delegateWindow : displacedKeyWindow_);
  setModalViewStackHidden(false);
  modalViewController_->presentModal(modal);
}

void TKVx_XUBModalWindowController::dismissModal(const std::shared_ptr<TKVx_XUBModalPresentation>& modal,
                                                 std::optional<std::vector<UIViewKeyframe>> animations,
                                                 UIView::Completion completion) {
  if (!window_) return;
  if (modalViewController_->modalStack().size() == 1 && window_->isKeyWindow()) {
    if (displacedKeyWindow_) displacedKeyWindow_->makeKeyAndVisible();
    displacedKeyWindow_ = nullptr;
    modalViewController_->setDisplacedWindow(nullptr);
  }
  auto teardown = [this, modal, completion = std::move(completion)](bool finished) {
    if (completion) completion(finished);
    if (!window_ || !modalViewController_->modalStack().empty()) return;
    window_->setUserInteractionEnabled(false);
    window_->setHidden(true);
    window_->setRootViewController(nullptr);
    window_ = nullptr;
    setModalViewStackHidden(false);
    modalViewController_ = nullptr;
    if (modal->shouldPostScreenChangeNotificationOnDismiss().value_or(true)) {
      PostScreenChanged(modal->viewToReceiveVoiceOverFocusAfterDismissal());
    }
  };
  // The root controller goes with the window, so it is kept until its own completion is over.
  const auto root = modalViewController_;
  root->dismissModal(modal, std::move(animations),
                     [root, teardown = std::move(teardown)](bool finished) { teardown(finished); });
}

XUBModalStack TKVx_XUBModalWindowController::modalViewStack() const {
  return modalViewController_ ? modalViewController_->modalStack() : XUBModalStack();
}

void TKVx_XUBModalWindowController::setModalViewStackHidden(bool hidden) {
  if (!modalViewController_) return;
  for (const auto& modal : modalViewController_->modalStack()) modal->setHidden(hidden);
  modalViewController_->dimmingBackgroundView()->setHidden(hidden);
}
