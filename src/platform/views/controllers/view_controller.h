#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/views/controllers/navigation_item.h"
#include "platform/views/controllers/transition.h"
#include "platform/views/screen.h"
#include "platform/views/view.h"

/// Only a full-screen presentation makes the presenter disappear.
enum class UIModalPresentationStyle { kFullScreen = 0, kFormSheet = 2, kCustom = 4, kOverFullScreen = 5 };
/// How a presented controller comes and goes: sliding up from the bottom, or fading.
enum class UIModalTransitionStyle { kCoverVertical = 0, kCrossDissolve = 2 };
/// The colour a controller wants for the status bar's text over its view.
enum class UIStatusBarStyle { kDefault = 0, kLightContent = 1, kDarkContent = 3 };

/// A bit for each `UIInterfaceOrientation`.
using UIInterfaceOrientationMask = unsigned;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskPortrait = 2;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscape = 24;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskAllButUpsideDown = 26;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskAll = 30;

/// Manages a view that is made on first use, the controllers nested in it and the one presented over it.
/// Made with `MakeController`.
class UIViewController : public UIResponder, public UIViewOwner {
 public:
  UIViewController();
  ~UIViewController() override;

  // The view.
  const std::shared_ptr<UIView>& view();
  void setView(std::shared_ptr<UIView> view);
  const std::shared_ptr<UIView>& viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return view_ != nullptr; }
  UITraitCollection traitCollection() const;
  UIEdgeInsets additionalSafeAreaInsets() const final { return additionalSafeAreaInsets_; }
  void setAdditionalSafeAreaInsets(const UIEdgeInsets& insets);

  const std::string& title() const { return title_; }
  /// Also sets the navigation item's title.
  virtual void setTitle(const std::string& title);
  UINavigationItem& navigationItem() { return navigationItem_; }
  virtual CGSize preferredContentSize() const { return preferredContentSize_; }
  /// Tells the parent, the presentation controller and the signal of a change.
  virtual void setPreferredContentSize(CGSize size);
  Signal<> preferredContentSizeDidChange;

  // Containment. The parent places the child's view itself.
  UIViewController* parentViewController() const { return parent_; }
  const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return children_; }
  /// Calls the child's `willMoveToParentViewController`; the caller follows with `didMoveToParentViewController`.
  void addChildViewController(std::shared_ptr<UIViewController> child);
  /// Calls `didMoveToParentViewController`; the caller first calls `willMoveToParentViewController`.
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(UIViewController* /*parent*/) {}
  virtual void didMoveToParentViewController(UIViewController* /*parent*/) {}
  virtual void preferredContentSizeDidChangeForChildContentContainer(UIViewController& /*child*/) {}
  /// Replaces the view of the child `from` with that of the child `to`, in the superview of the first (or else this
  /// controller's view), while `changes` animates. In a window both hear at the start that they will disappear and
  /// appear, animated when `animation` takes time, and at the end, once the first view has left, that they did; then
  /// `completion` runs. It cannot be cancelled.
  void transitionFromViewController(const std::shared_ptr<UIViewController>& from,
                                    const std::shared_ptr<UIViewController>& to, const UIViewAnimation& animation,
                                    const std::function<void()>& changes, UIView::Completion completion = {});

  // Appearance follows the view into and out of a window. A container that animates brackets the move with these.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

  // Presentation. A request made during a transition waits for its end.
  /// Does nothing while this controller is outside a window or `controller` is already presented. If something is
  /// presented already, the new controller goes over that.
  void presentViewController(std::shared_ptr<UIViewController> controller, bool animated,
                             std::function<void()> completion = {});
  /// Dismisses what this controller has presented or, if nothing, the controller itself.
  virtual void dismissViewController(bool animated, std::function<void()> completion = {});
  /// These two answer for the outermost parent.
  std::shared_ptr<UIViewController> presentedViewController() const { return outermost().presented_; }
  UIViewController* presentingViewController() const { return outermost().presenter_; }
  /// The last in the chain of presentations that starts here.
  UIViewController& frontmostViewController();
  bool isBeingPresented() const { return outermost().transition_ == Transition::kPresenting; }
  bool isBeingDismissed() const { return outermost().transition_ == Transition::kDismissing; }
  /// Made on first use and dropped after a dismissal, so set the style and the delegate first.
  const std::shared_ptr<UIPresentationController>& presentationController();
  /// Null unless this controller takes part in a presentation or dismissal.
  std::shared_ptr<UIViewControllerTransitionCoordinator> transitionCoordinator() const;

  virtual UIModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
  virtual void setModalPresentationStyle(UIModalPresentationStyle style) { presentationStyle_ = style; }
  virtual UIModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
  void setModalTransitionStyle(UIModalTransitionStyle style) { transitionStyle_ = style; }
  std::shared_ptr<UIViewControllerTransitioningDelegate> transitioningDelegate() const {
    return transitioningDelegate_.lock();
  }
  virtual void setTransitioningDelegate(std::weak_ptr<UIViewControllerTransitioningDelegate> delegate) {
    transitioningDelegate_ = std::move(delegate);
  }

  // Rotation. An override calls its base, which passes the news to children and presented controllers.
  virtual void viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator& coordinator);
  virtual void willTransitionToTraitCollection(const UITraitCollection& traits,
                                               UIViewControllerTransitionCoordinator& coordinator);
  /// The older account of a size change that turns the interface: before it, inside its animation once the views
  /// have their new layout, and after it. `didRotate` names the orientation left.
  virtual void willRotateToInterfaceOrientation(UIInterfaceOrientation /*orientation*/, double /*duration*/) {}
  virtual void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation /*orientation*/, double /*duration*/) {}
  virtual void didRotateFromInterfaceOrientation(UIInterfaceOrientation /*fromOrientation*/) {}

  /// Turns the interface to the way the host says the device is held, when that changes the main screen's shape and
  /// the front-most controller of the key window there agrees to turn to it. Windows and controllers hear of it as of
  /// any other turn.
  static void attemptRotationToDeviceOrientation();

  // Wishes that the host may read.
  virtual bool shouldAutorotate() const { return true; }
  virtual UIInterfaceOrientationMask supportedInterfaceOrientations() const;
  virtual UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const {
    return UIScreen::main().interfaceOrientation();
  }
  virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::kDefault; }
  virtual bool prefersStatusBarHidden() const { return false; }
  /// A child whose wishes for the status bar stand for this controller's; none to answer itself.
  virtual UIViewController* childViewControllerForStatusBarStyle() const { return nullptr; }
  virtual UIViewController* childViewControllerForStatusBarHidden() const { return nullptr; }

  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  void viewWillLayoutSubviews() override {}
  void viewDidLayoutSubviews() override {}
  void viewSafeAreaInsetsDidChange() override {}
  void traitCollectionDidChange(const UITraitCollection& /*previous*/) override {}

  UIResponder* nextResponder() const override { return view_ ? view_->superview() : nullptr; }

 protected:
  /// Override to make the view and pass it to `setView`.
  virtual void loadView();
  virtual void viewDidLoad() {}

 private:
  enum class Appearance { kDisappeared, kAppearing, kAppeared, kDisappearing };
  enum class Transition { kNone, kPresenting, kDismissing };

  UIResponder& ownerResponder() final { return *this; }
  void ownedViewWillMoveToWindow(UIWindow* window) final;
  void ownedViewDidMoveToWindow() final;
  bool isShowing() const { return appearance_ == Appearance::kAppearing || appearance_ == Appearance::kAppeared; }
  std::vector<std::shared_ptr<UIViewController>> childrenFollowingAppearance() const;

  UIViewController& outermost() const;
  /// Puts `request` off if a transition is under way in this chain of presentations. Returns whether it did.
  bool deferUntilSettled(std::function<void()> request);
  void runTransition(Transition transition, bool animated, std::function<void()> completion);
  void finishTransition(const std::function<void()>& completion);

  std::shared_ptr<UIView> view_;
  UIEdgeInsets additionalSafeAreaInsets_;
  std::string title_;
  UINavigationItem navigationItem_;
  CGSize preferredContentSize_;

  UIViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<UIViewController>> children_;
  Appearance appearance_ = Appearance::kDisappeared;
  bool appearanceIsAnimated_ = false;
  bool appearanceFollowsWindow_ = false;

  UIViewController* presenter_ = nullptr;
  std::shared_ptr<UIViewController> presented_;
  std::shared_ptr<UIPresentationController> presentationController_;
  std::shared_ptr<UIViewControllerTransitionCoordinator> coordinator_;
  std::shared_ptr<UIViewControllerAnimatedTransitioning> animator_;
  std::weak_ptr<UIViewControllerTransitioningDelegate> transitioningDelegate_;
  std::vector<std::function<void()>> deferredRequests_;
  Transition transition_ = Transition::kNone;
  UIModalPresentationStyle presentationStyle_ = UIModalPresentationStyle::kFullScreen;
  UIModalTransitionStyle transitionStyle_ = UIModalTransitionStyle::kCoverVertical;
};

/// Constructs a view controller and then calls its `setUp`.
template <std::derived_from<UIViewController> T = UIViewController, typename... Args>
std::shared_ptr<T> MakeController(Args&&... arguments) {
  return UIResponder::make<T>(std::forward<Args>(arguments)...);
}
