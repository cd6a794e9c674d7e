#pragma once

#include "kits/navcontroller/header/header_protocols.h"
#include "kits/navcontroller/transitions/state_transition.h"

inline constexpr double TKVx_XUBUINavigationTransitionDurationDefault = 0.4;

/// Moves between two navigation states. It decides for the content, the header and the footer whether each changes
/// and how, places the incoming views, animates them all at once, then cleans up, fixes the child controllers and
/// tells the delegate and the pushed controllers.
class TKVx_XUBUINavigationDefaultStateTransition
    : public TKVx_XUBUINavigationStateTransition,
      public std::enable_shared_from_this<TKVx_XUBUINavigationDefaultStateTransition> {
 public:
  /// Either state may be null: there is no current state before the first push, and no next one after the last pop.
  TKVx_XUBUINavigationDefaultStateTransition(State currentState, State nextState, bool isPush,
                                             TKVx_XUBUINavigationController& navigationController,
                                             TKVx_XUBUINavigationStateTransitionDelegate& delegate);

  void performTransitionAnimated(bool animated, std::function<void()> completion) override;
  void setNextTransition(std::shared_ptr<TKVx_XUBUINavigationStateTransition> transition, bool animated) override;
  void updateControllerHierarchyWithViewControllerStack(
      const std::vector<std::shared_ptr<UIViewController>>& stack) override;
  void notifyControllerDelegateOfPushPopAnimated(bool animated) override;
  std::string description() const override;

  const State& currentState() const override { return currentState_; }
  const State& nextState() const override { return nextState_; }
  bool isPush() const override { return isPush_; }
  bool preCompositeWasPush() const override { return preCompositeWasPush_; }
  void setPreCompositeWasPush(bool push) override { preCompositeWasPush_ = push; }
  void setPreCompositePoppedState(State state) override { poppedState_ = std::move(state); }
  const std::shared_ptr<TKVx_XUBUINavigationStateTransition>& nextTransition() const override {
    return nextTransition_;
  }
  bool nextTransitionIsAnimated() const override { return nextTransitionIsAnimated_; }
  double transitionDuration() const { return transitionDuration_; }

  /// The from-rect moved `percentage` of the way to the to-rect's origin; its size stays.
  static CGRect rectTweenedFrom(const CGRect& from, const CGRect& to, CGFloat percentage);
  /// Only an overlay that agrees stays.
  static bool shouldPreserveOverlayView(UIView& view, const TKVx_XUBUINavigationState* from,
                                        const TKVx_XUBUINavigationState* to);

 private:
  UIView& view() const;
  UIViewController* initiatingController() const;
  XUBUIViewControllerTransition viewTransition() const;
  XUBUIViewControllerTransition headerTransition() const;
  XUBUIViewControllerTransition footerTransition() const;
  bool contentControllersDifferInExtendingToTopEdge() const;
  bool bottomFooterCoversUncoveredContent() const;

  void prepareTransitionAnimated(bool animated);
  void reorderViews();
  void didCompleteTransitionAnimated(bool animated);
  void tween(CGFloat progress, bool animating);
  void tweenView(CGFloat progress, bool animating);
  void tweenHeaderView(CGFloat progress, bool animating);
  void tweenFooterView(CGFloat progress, bool animating);
  /// One of the view, the header and the footer of a state, and where it rests.
  struct Part {
    std::shared_ptr<UIView> (*view)(TKVx_XUBUINavigationState&);
    CGRect (*restingFrame)(TKVx_XUBUINavigationState&);
  };
  /// The next state's part moves in; the current one's moves away only when `currentMoves`.
  void pushPartWithTween(CGFloat progress, Part part, bool currentMoves);
  void pushViewWithTween(CGFloat progress);
  void pushHeaderViewWithTween(CGFloat progress);
  void pushFooterViewWithTween(CGFloat progress);
  void slideViewWithTween(CGFloat progress);
  void slideHeaderViewWithTween(CGFloat progress);
  void slideFooterViewWithTween(CGFloat progress);
  void crossFadeViewWithTween(CGFloat progress);
  /// Draws the fading view as one picture at the screen's scale, so that its parts do not show through each other.
  void rasterizeCrossFadedView(UIView& view);
  void crossFadeHeaderViewWithTween(CGFloat progress);
  void crossFadeFooterViewWithTween(CGFloat progress);
  void viewControllerDidAppear(UIViewController* controller, bool animated);
  /// The next screen's wish for the status bar.
  void updateStatusBarStyleAnimated(bool animated);
  static void willTransitionFromState(TKVx_XUBUINavigationState* from, TKVx_XUBUINavigationState* to, bool animated);
  static void didTransitionFromState(TKVx_XUBUINavigationState* from, TKVx_XUBUINavigationState* to, bool animated);

  bool isStatusBarStyleChanging_ = false;
  bool isViewChanging_ = false;
  bool isHeaderChanging_ = false;
  bool isFooterChanging_ = false;
  bool allowsCustomHeaderTransition_ = false;
  /// The content controllers hand over through the controller's own transition, which adds and removes their views.
  bool viewChangesBetweenControllers_ = false;
  /// Null when the current header does not take part in the change it is given.
  TKVx_XUBUINavigationHeaderViewTransition* headerTransition_ = nullptr;
  std::shared_ptr<UIView> headerTransitionView_;  // Keeps the header that animates itself.
  std::shared_ptr<UIView> headerContainerView_;
  std::shared_ptr<UIView> viewTopBorderView_;
  State bottomState_;
  State currentState_;
  State nextState_;
  State topState_;
  bool isPush_;
  std::weak_ptr<UIViewController> navigationController_;
  TKVx_XUBUINavigationStateTransitionDelegate* delegate_;
  double transitionDuration_ = TKVx_XUBUINavigationTransitionDurationDefault;
  /// The view that a cross-fade rasterises, null until one does, and its own setting from before.
  std::shared_ptr<UIView> crossFadedView_;
  bool wasViewRasterized_ = false;
  bool wasNavControllerUserInteractionEnabled_ = true;
  std::vector<std::shared_ptr<UIViewController>> initialViewControllerStack_;
  bool preCompositeWasPush_;
  State poppedState_;  // The current state, unless a composite says otherwise.
  bool nextTransitionIsAnimated_ = false;
  std::shared_ptr<TKVx_XUBUINavigationStateTransition> nextTransition_;
};
