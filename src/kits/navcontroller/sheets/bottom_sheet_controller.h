#pragma once

#include <memory>
#include <optional>

#include "kits/navcontroller/sheets/sheet_container_view.h"
#include "platform/views/controllers/transition.h"
#include "platform/views/controllers/view_controller.h"
#include "platform/views/controls/button.h"

class TKVx_XUBBottomSheetController;

/// The alpha of a dimming view that is fully shown.
inline constexpr CGFloat TKVx_XUBDimmingBackgroundDefaultAlpha = 0.5;
/// Seconds.
inline constexpr double TKVx_kXUBBottomSheetTransitionControllerDefaultPresentationDuration = 0.225;
inline constexpr double TKVx_kXUBBottomSheetTransitionControllerDefaultDismissalDuration = 0.2;

/// Content that names the scroll view a sheet should drag in step with.
class TKVx_XUBPrimaryScrollViewProviding {
 public:
  virtual ~TKVx_XUBPrimaryScrollViewProviding() = default;
  virtual std::shared_ptr<UIScrollView> navigationPrimaryScrollView() = 0;
};

/// The black veil behind bottom sheets. Stacked sheets may share one: it counts the transitions that hold it and
/// leaves its superview when the last lets go.
class TKVx_XUBDimmingBackgroundView : public UIView {
 public:
  explicit TKVx_XUBDimmingBackgroundView(const CGRect& frame = {});

  unsigned referenceCount() const { return referenceCount_; }
  void addReference() { ++referenceCount_; }
  void removeReference();

 private:
  unsigned referenceCount_ = 0;
};

/// Slides a bottom sheet in and out over a dimming view that it fades.
class TKVx_XUBBottomSheetTransitionController
    : public UIViewControllerAnimatedTransitioning,
      public std::enable_shared_from_this<TKVx_XUBBottomSheetTransitionController> {
 public:
  static std::shared_ptr<TKVx_XUBDimmingBackgroundView> newDimmingView();

  const std::shared_ptr<TKVx_XUBDimmingBackgroundView>& dimmingView() const { return dimmingView_; }
  /// Lets go of the present view's reference and takes one on the new view.
  void setDimmingView(std::shared_ptr<TKVx_XUBDimmingBackgroundView> view);
  std::optional<UIColor> dimmingBackgroundColor;
  double presentationTransitionDuration = TKVx_kXUBBottomSheetTransitionControllerDefaultPresentationDuration;
  double dismissalTransitionDuration = TKVx_kXUBBottomSheetTransitionControllerDefaultDismissalDuration;

  /// Only when no other sheet holds the dimming view does this transition fade it.
  bool shouldChangeDimmingAlpha() const { return dimmingView_ && dimmingView_->referenceCount() == 1; }
  bool wasDismissed() const { return wasDismissed_; }

  double transitionDuration(const UIViewControllerContextTransitioning& context) const override;
  void animateTransition(const UIViewControllerContextTransitioning& context) override;
  void animationEnded() override;

 private:
  void prepareTransition();
  void addTapHandlerToContainer();
  void installDimmingViewForView(UIView& container);
  CGAffineTransform offScreenTransformForPresentedView() const;
  void performPresentationAnimation();
  void performDismissalAnimation();
  void dismissPresentedControllerIfNecessary(UIGestureRecognizer& recognizer);
  std::shared_ptr<UIView> presentedView() const { return isPresenting_ ? destinationView_ : sourceView_; }

  bool wasDismissed_ = false;
  bool isPresenting_ = false;
  std::shared_ptr<TKVx_XUBDimmingBackgroundView> dimmingView_;
  std::optional<UIViewControllerContextTransitioning> transitionContext_;
  std::weak_ptr<TKVx_XUBBottomSheetController> presentedViewController_;
  std::shared_ptr<UIView> sourceView_;
  std::shared_ptr<UIView> destinationView_;
  CGAffineTransform savedTransform_;
  Observation tapObservation_;
};

/// Decides what happens when the user sends a bottom sheet away.
class TKVx_XUBBottomSheetControllerDelegate {
 public:
  virtual ~TKVx_XUBBottomSheetControllerDelegate() = default;
  /// The user sent the sheet away; the delegate dismisses it.
  virtual void bottomSheetControllerDidCancel(TKVx_XUBBottomSheetController& controller) = 0;
};

/// Presents a content controller as a sheet that rises from the bottom over a dimmed background. It rests at the
/// content's preferred height or at nine sixteenths of its own, and tells its delegate when the user sends it away
/// (a tap outside, a drag down, an escape); it never dismisses itself.
class TKVx_XUBBottomSheetController : public UIViewController,
                                      public UIViewControllerTransitioningDelegate,
                                      public TKVx_XUBSheetContainerViewDelegate,
                                      public TKVx_XUBSheetContainerViewHeightDelegate {
 public:
  /// Without a content controller the sheet shows an empty one.
  explicit TKVx_XUBBottomSheetController(std::shared_ptr<UIViewController> contentViewController);

  const std::shared_ptr<UIViewController>& contentViewController() const { return contentViewController_; }
  const std::shared_ptr<TKVx_XUBSheetContainerView>& sheetContainer() const { return sheetContainer_; }
  const std::shared_ptr<UIButton>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<TKVx_XUBBottomSheetTransitionController>& transitionController() const {
    return transitionController_;
  }
  void setDelegate(std::weak_ptr<TKVx_XUBBottomSheetControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<TKVx_XUBBottomSheetControllerDelegate> delegate() const { return delegate_.lock(); }

  bool usePreferredHeight() const { return usePreferredHeight_; }
  void setUsePreferredHeight(bool uses);
  bool canCancelContentTouches() const { return canCancelContentTouches_; }
  void setCanCancelContentTouches(bool cancels);
  XUBSheetCornerRounding cornerRoundingBehavior() const { return cornerRounding_; }
  void setCornerRoundingBehavior(XUBSheetCornerRounding behavior);
  /// For a dimming view made for this sheet; none keeps black.
  std::optional<UIColor> dimmingBackgroundColor;
  double presentationTransitionDuration() const { return presentationDuration_; }
  void setPresentationTransitionDuration(double seconds);
  double dismissalTransitionDuration() const { return dismissalDuration_; }
  void setDismissalTransitionDuration(double seconds);

  /// The running transition's dimming view; none without a transition.
  std::shared_ptr<TKVx_XUBDimmingBackgroundView> dimmingView() const;
  /// Before the presentation has begun, the view waits for the transition that it makes.
  void setDimmingView(std::shared_ptr<TKVx_XUBDimmingBackgroundView> view);
  std::shared_ptr<UIView> contentView() const { return contentViewController_->view(); }

  void updatePreferredSheetHeight();

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
  UIStatusBarStyle preferredStatusBarStyle() const override;
  bool prefersStatusBarHidden() const override;
  bool accessibilityPerformEscape() override;

  std::shared_ptr<UIPresentationController> presentationControllerForPresentedViewController(
      UIViewController& presented) override;
  std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForPresentedController(
      UIViewController& presented) override;
  /// Without animation the platform runs no animator, so the sheet prepares its transition itself: dimming, the
  /// sheet's place and the tap outside.
  void presentWithoutAnimation(UIPresentationController& presentation);
  std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForDismissedController(
      UIViewController& dismissed) override;
  void sheetContainerViewDidHide(TKVx_XUBSheetContainerView& container) override;
  void sheetContainerViewSheetDidUpdateWithHeight(TKVx_XUBSheetContainerView& container, CGFloat height) override;

 protected:
  void setUp() override;
  void viewDidLoad() override;

 private:
  std::shared_ptr<UIScrollView> findContentScrollView() const;

  std::shared_ptr<TKVx_XUBSheetContainerView> sheetContainer_;
  std::shared_ptr<UIButton> cancelButton_;
  bool usePreferredHeight_ = false;
  bool canCancelContentTouches_ = true;
  std::shared_ptr<UIViewController> contentViewController_;
  XUBSheetCornerRounding cornerRounding_ = XUBSheetCornerRounding::kNever;
  std::weak_ptr<TKVx_XUBBottomSheetControllerDelegate> delegate_;
  double presentationDuration_ = TKVx_kXUBBottomSheetTransitionControllerDefaultPresentationDuration;
  double dismissalDuration_ = TKVx_kXUBBottomSheetTransitionControllerDefaultDismissalDuration;
  std::shared_ptr<TKVx_XUBBottomSheetTransitionController> transitionController_;
  std::shared_ptr<TKVx_XUBDimmingBackgroundView> pendingDimmingView_;
};
