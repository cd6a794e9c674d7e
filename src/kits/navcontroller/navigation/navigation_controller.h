#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/navcontroller/navigation/bar_button_item.h"
#include "kits/navcontroller/navigation/navigation_state.h"
#include "kits/navcontroller/transitions/state_transition.h"

class TKVx_XUBUINavigationController;

/// Hears what the navigation controller does. Pushes and pops are heard at once; shows when the screen has changed.
class XUBUINavigationControllerDelegate {
 public:
  virtual ~XUBUINavigationControllerDelegate() = default;

  virtual void navigationControllerWillPushViewController(TKVx_XUBUINavigationController&, UIViewController&, bool) {}
  virtual void navigationControllerWillPopViewController(TKVx_XUBUINavigationController&, UIViewController&, bool) {}
  virtual void navigationControllerDidPopViewController(TKVx_XUBUINavigationController&, UIViewController&, bool) {}
  virtual void navigationControllerWillShowViewController(TKVx_XUBUINavigationController&, UIViewController&, bool) {}
  virtual void navigationControllerDidPushViewController(TKVx_XUBUINavigationController&, UIViewController&, bool) {}
  virtual void navigationControllerDidShowViewController(TKVx_XUBUINavigationController&, UIViewController&, bool) {}
};

/// Which way a composite of several pushes and pops moves: as its first, as a push, or as a pop.
enum class XUBUINavigationDirection { kFirst = 0, kPush = 1, kPop = 2 };

/// A container that keeps a stack of controllers, draws its own header for each and moves from screen to screen by
/// animating between navigation states. Pushes and pops asked for while a change runs wait and run in order, and
/// those made inside one composite become a single change. Made with `MakeController`.
class TKVx_XUBUINavigationController : public UIViewController, public TKVx_XUBUINavigationStateTransitionDelegate {
 public:
  using Controller = std::shared_ptr<UIViewController>;
  using Controllers = std::vector<Controller>;
  using Wrapper = std::shared_ptr<TKVx_XUBUIViewControllerWrapper>;
  using Completion = std::function<void(bool finished)>;

  explicit TKVx_XUBUINavigationController(Controller rootViewController = nullptr);
  ~TKVx_XUBUINavigationController() override;
  std::string description() const;

  std::weak_ptr<XUBUINavigationControllerDelegate> delegate;
  /// Re-lay out everything on every change of size, even one that keeps the viewport.
  bool alwaysPerformFullLayoutOnResize = false;

  // The stack.
  void pushViewController(Controller controller, bool animated,
                          TKVx_XUBUIViewControllerWrapper::WillPopBlock willPopBlock = {});
  /// Null when the stack is empty.
  Controller popViewControllerAnimated(bool animated);
  /// The popped controllers, top first; none with fewer than two controllers on the stack.
  std::optional<Controllers> popViewControllersToIndex(size_t index, bool animated);
  std::optional<Controllers> popToViewController(const UIViewController& controller, bool animated);
  std::optional<Controllers> popToRootViewControllerAnimated(bool animated) {
    return popViewControllersToIndex(0, animated);
  }
  /// Pops from the top down while the block answers true; the root stays.
  std::optional<Controllers> popViewControllersWithBlock(const std::function<bool(UIViewController&)>& block,
                                                         bool animated);
  void setViewControllers(const Controllers& controllers, bool animated);
  Controllers viewControllers() const;
  Controller topController() const;
  std::shared_ptr<TKVx_XUBUINavigationState> topState() const;
  Wrapper topViewControllerWrapper() const { return wrappers_.empty() ? nullptr : wrappers_.back(); }
  const std::vector<Wrapper>& controllerWrapperStack() const { return wrappers_; }
  const std::vector<std::shared_ptr<TKVx_XUBUINavigationState>>& stateStack() const { return states_; }

  // Composite changes.
  void transitionWithBlock(const std::function<void()>& block) {
    transitionWithDirection(XUBUINavigationDirection::kFirst, block);
  }
  void transitionWithDirection(XUBUINavigationDirection direction, const std::function<void()>& block);
  void beginCompositeTransition();
  void commitCompositeTransition(XUBUINavigationDirection direction);
  int numberOfNestedTransitions() const { return nestedTransitions_; }
  bool areAnyQueuedTransitionsAnimated() const { return anyQueuedTransitionsAnimated_; }
  const std::shared_ptr<TKVx_XUBUINavigationStateTransition>& activeTransition() const { return activeTransition_; }

  // Header, footer and overlays of the top screen.
  void setHeaderViewHidden(bool hidden, bool animated, Completion completion = {});
  void setHeaderViewHidden(bool hidden, const UIViewController& controller, bool animated);
  void setFooterViewHidden(bool hidden, bool animated, Completion completion = {});
  void setFooterViewHidden(bool hidden, const UIViewController& controller, bool animated);
  std::shared_ptr<UIView> headerView() const;
  std::shared_ptr<UIView> footerView() const;
  bool headerViewHidden() const;
  bool footerViewHidden() const;
  CGRect viewport() const;
  CGRect maxViewport() const;
  UIStatusBarStyle statusBarStyle() const;
  /// The top screen's style is the one the status bar shows.
  UIStatusBarStyle preferredStatusBarStyle() const override { return statusBarStyle(); }
  /// Those that cross-fade while the screen turns.
  std::shared_ptr<UIView> rotatingHeaderView() const;
  std::shared_ptr<UIView> rotatingFooterView() const;
  void addOverlayView(const std::shared_ptr<UIView>& view, TKVx_XUBUIOverlay::LayoutBlock layoutBlock);
  void removeOverlayView(const std::shared_ptr<UIView>& view);
  /// The default header for a controller on this stack.
  std::shared_ptr<UIView> headerViewForController(UIViewController& controller);
  /// The back item: the back arrow, tagged 1000.
  static std::shared_ptr<TKVx_XUBUIBarButtonItem> backButtonItemWithAction(std::function<void()> action);
  void didTapBackButton() { popViewControllerAnimated(true); }

  // Layout.
  unsigned edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
  void setEdgesForExtendedLayout(unsigned edges) { edgesForExtendedLayout_ = edges; }
  /// Full-screen layout extends under every edge.
  bool wantsFullScreenLayout() const { return edgesForExtendedLayout_ == 15; }
  void setWantsFullScreenLayout(bool wants) { edgesForExtendedLayout_ = wants ? 15 : 0; }
  bool prefersStatusBarHidden() const override { return prefersStatusBarHidden_; }
  void setPrefersStatusBarHidden(bool hidden) { prefersStatusBarHidden_ = hidden; }
  void setModalPresentationStyle(UIModalPresentationStyle style) override;

  // The union of what the stacked controllers allow.
  bool shouldAutorotate() const override;
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
  void viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator& coordinator) override;
  void viewWillLayoutSubviews() override;
  void traitCollectionDidChange(const UITraitCollection& previous) override;

  void transitionHasCompleted(TKVx_XUBUINavigationStateTransition& transition) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  /// A hook for subclasses that make their first state themselves; null makes a plain one.
  virtual std::shared_ptr<TKVx_XUBUINavigationState> makeFirstState() { return nullptr; }
  /// A hook for subclasses that place their footer by orientation.
  virtual void updateFooterStateWithInterfaceOrientation(UIInterfaceOrientation /*orientation*/, bool /*animated*/) {}

 private:
  void willPushController(const Controller& controller, bool animated);
  void queuePushTransitionTo(const Wrapper& wrapper, bool animated);
  void queuePopTransitionAnimated(bool animated);
  void queueTransition(std::shared_ptr<TKVx_XUBUINavigationStateTransition> transition, bool animated);
  void performTransition(std::shared_ptr<TKVx_XUBUINavigationStateTransition> transition, bool animated,
                         std::function<void()> completion);
  void dequeueTransitions(XUBUINavigationDirection direction);
  std::shared_ptr<TKVx_XUBUINavigationStateTransition> transitionBetween(
      std::shared_ptr<TKVx_XUBUINavigationState> current, std::shared_ptr<TKVx_XUBUINavigationState> next, bool isPush);
  std::shared_ptr<TKVx_XUBUINavigationState> stateWithControllerWrapper(const Wrapper& wrapper);
  void viewControllerWillAppear(UIViewController* controller, bool animated);
  void updatePreferredContentSize();
  void handleStatusBarChangeWithHeight(CGFloat height);

  std::shared_ptr<TKVx_XUBUINavigationStateTransition> activeTransition_;
  CGRect initialRotationViewport_;
  bool shouldHideHeaderViewOnLoad_ = false;
  unsigned edgesForExtendedLayout_ = 15;
  bool prefersStatusBarHidden_ = false;
  bool anyQueuedTransitionsAnimated_ = false;
  std::vector<Wrapper> wrappers_;
  int nestedTransitions_ = 0;
  std::optional<std::vector<std::shared_ptr<TKVx_XUBUINavigationStateTransition>>> queuedTransitions_;
  std::vector<std::shared_ptr<TKVx_XUBUINavigationState>> states_;
  Observation statusBarHeightObservation_;
  Observation statusBarHiddenObservation_;
};
