#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kits/navcontroller/modal/modal_presentation.h"
#include "platform/views/controllers/view_controller.h"
#include "platform/views/window.h"

// Posted on the default centre with the modal view, as a `const UIView*`, for sender.
inline constexpr char TKVx_kXUBModalWindowControllerWillAddModalNotification[] =
    "kXUBModalWindowControllerWillAddModalNotification";
inline constexpr char TKVx_kXUBModalWindowControllerDidAddModalNotification[] =
    "kXUBModalWindowControllerDidAddModalNotification";
/// Carries the modal view now on top, if one remains, under the next-modal key.
inline constexpr char TKVx_kXUBModalWindowControllerWillRemoveModalNotification[] =
    "kXUBModalWindowControllerWillRemoveModalNotification";
inline constexpr char TKVx_kXUBModalWindowControllerDidRemoveModalNotification[] =
    "kXUBModalWindowControllerDidRemoveModalNotification";
/// A `std::shared_ptr<TKVx_XUBModalPresentation>`.
inline constexpr char TKVx_kXUBModalWindowControllerWillRemoveNextModalKey[] =
    "kXUBModalWindowControllerWillRemoveNextModalKey";

/// The modal views shown, the lowest first.
using XUBModalStack = std::vector<std::shared_ptr<TKVx_XUBModalPresentation>>;

/// The root of the modal window: the stack of modal views over one dimming view. The application's own controllers
/// answer its questions of orientation and status bar.
class TKVx_XUBModalWindowViewController : public UIViewController {
 public:
  static constexpr double kDefaultDimAlpha = 0.5;
  /// How far the dimming reaches beyond the root view, so that a rotation shows no edge.
  static constexpr CGFloat kDimmingOutset = 40;

  TKVx_XUBModalWindowViewController();

  const XUBModalStack& modalStack() const { return modalStack_; }
  std::shared_ptr<TKVx_XUBModalPresentation> topModal() const;
  /// Black; always the lowest view.
  const std::shared_ptr<UIView>& dimmingBackgroundView() const { return dimmingBackgroundView_; }
  CGRect dimmingBackgroundViewFrame();
  /// The application's window whose controllers answer for this one. Kept until the last modal view leaves, even when
  /// the application lets it go first, so that the questions have someone to ask.
  UIWindow* displacedWindow() const { return displacedWindow_.get(); }
  void setDisplacedWindow(std::shared_ptr<UIWindow> window) { displacedWindow_ = std::move(window); }

  void presentModal(const std::shared_ptr<TKVx_XUBModalPresentation>& modal);
  void dismissModal(const std::shared_ptr<TKVx_XUBModalPresentation>& modal,
                    std::optional<std::vector<UIViewKeyframe>> animations, UIView::Completion completion);
  void updateModal(TKVx_XUBModalPresentation& modal, const CGRect& frame);

  UIViewController* displacedRootViewController() const;
  UIViewController* displacedTopViewController() const;
  UIViewController* displacedFullscreenViewController() const;
  /// The application's controller that answers questions of turning: the top presented one, none while one is being
  /// asked already (`requireOpinion`), since it may be asking back.
  UIViewController* targetViewControllerForInterfaceOrientationQuery(bool requireOpinion) const;

  void viewWillLayoutSubviews() override;
  void viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator& coordinator) override;
  void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override;
  void didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) override;
  bool shouldAutorotate() const override;
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
  UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
  UIStatusBarStyle preferredStatusBarStyle() const override;
  bool prefersStatusBarHidden() const override;

 protected:
  void loadView() override;

 private:
  void reframeModals(const CGRect& bounds);

  XUBModalStack modalStack_;
  std::shared_ptr<UIView> dimmingBackgroundView_;
  std::shared_ptr<UIWindow> displacedWindow_;
  CGRect previousBounds_;
};

/// Shows the kit's modal views in a window of their own above the application's, one on top of another.
/// Main thread only.
class TKVx_XUBModalWindowController {
 public:
  static TKVx_XUBModalWindowController& sharedController();

  /// Made on first use; dropped when the stack empties.
  const std::shared_ptr<UIWindow>& window();
  bool hasWindow() const { return window_ != nullptr; }
  const std::shared_ptr<TKVx_XUBModalWindowViewController>& modalViewController() const { return modalViewController_; }
  /// The key window when the first modal view came, made key again when the last leaves.
  const std::shared_ptr<UIWindow>& displacedKeyWindow() const { return displacedKeyWindow_; }
  /// As the last presentation asked.
  bool forceMainScreen() const { return forceMainScreen_; }

  /// A window made for the first modal view goes on the first connected window scene or, when `forceMainScreen` is
  /// set, on the first such scene of the main screen; without one it covers the key window or the screen.
  void presentModal(const std::shared_ptr<TKVx_XUBModalPresentation>& modal, bool forceMainScreen = false);
  /// Keyframes, if any, run beside the fading of the dimming when the last modal view leaves. Does nothing without a
  /// modal window.
  void dismissModal(const std::shared_ptr<TKVx_XUBModalPresentation>& modal,
                    std::optional<std::vector<UIViewKeyframe>> animations = std::nullopt,
                    UIView::Completion completion = {});
  XUBModalStack modalViewStack() const;
  void setModalViewStackHidden(bool hidden);

 private:
  TKVx_XUBModalWindowController();
  void keyWindowDidChange();

  std::shared_ptr<UIWindow> displacedKeyWindow_;
  std::shared_ptr<UIWindow> window_;
  std::shared_ptr<TKVx_XUBModalWindowViewController> modalViewController_;
  bool forceMainScreen_ = false;
  bool modalWindowWasKey_ = false;
  Observation keyWindowObservation_;
};
