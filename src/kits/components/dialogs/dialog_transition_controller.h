#pragma once

#include "kits/components/dialogs/dialog_presentation_controller.h"

/// Presents a controller as a dialog that fades and scales in and out. Own it with a shared pointer.
class TKVx_FLXDialogTransitionController : public UIViewControllerTransitioningDelegate,
                                           public UIViewControllerAnimatedTransitioning,
                                           public std::enable_shared_from_this<TKVx_FLXDialogTransitionController> {
 public:
  double opacityAnimationDuration = 0.2;
  double scaleAnimationDuration = 0.2;
  /// What the dialog grows from and shrinks to.
  CGFloat dialogInitialScaleFactor = 1;
  /// Passed to the presentation controller at each transition.
  UIEdgeInsets dialogEdgeInsets = FLXDialogEdgeInsets;
  /// Gets each presentation controller as it is made, one for every presentation.
  std::function<void(TKVx_FLXDialogPresentationController&)> didMakePresentationController;

  std::shared_ptr<UIPresentationController> presentationControllerForPresentedViewController(
      UIViewController& presented) override {
    auto presentation = MakePresentationController<TKVx_FLXDialogPresentationController>(presented);
    if (didMakePresentationController) didMakePresentationController(*presentation);
    return presentation;
  }
  std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForPresentedController(
      UIViewController&) override {
    return shared_from_this();
  }
  std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForDismissedController(
      UIViewController&) override {
    return shared_from_this();
  }

  double transitionDuration(const UIViewControllerContextTransitioning&) const override {
    return std::max(opacityAnimationDuration, scaleAnimationDuration);
  }
  void animateTransition(const UIViewControllerContextTransitioning& context) override;
};
