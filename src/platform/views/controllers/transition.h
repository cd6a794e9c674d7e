#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/geometry.h"

class UIPresentationController;
class UIView;
class UIViewController;

/// Lets others join in a presentation, dismissal or rotation.
class UIViewControllerTransitionCoordinator {
 public:
  explicit UIViewControllerTransitionCoordinator(double duration) : duration_(duration) {}

  double transitionDuration() const { return duration_; }
  bool isAnimated() const { return duration_ > 0; }
  /// Either may be empty. They run later, so one that captures `this` has to be `guarded`.
  void animateAlongsideTransition(std::function<void()> changes, std::function<void()> completion = {});

  // For whoever runs the transition.
  void runAnimations();
  void runCompletions();

 private:
  double duration_;
  std::vector<std::function<void()>> animations_;
  std::vector<std::function<void()>> completions_;
};

/// What an animator needs to know of its transition. It may be copied into a completion.
struct UIViewControllerContextTransitioning {
  std::shared_ptr<UIView> containerView;
  std::shared_ptr<UIViewController> fromViewController;
  std::shared_ptr<UIViewController> toViewController;
  /// Only the presented side has a view: `toView` when presenting, `fromView` when dismissing.
  std::shared_ptr<UIView> fromView;
  std::shared_ptr<UIView> toView;
  /// Where the presented view rests.
  CGRect finalFrame;
  bool isPresenting = true;
  bool isAnimated = true;
  /// The animator calls it when it is done. A transition cannot be cancelled.
  std::function<void()> completeTransition;
};

/// Animates a presentation or a dismissal. The presented view is already in the container, at its final frame.
class UIViewControllerAnimatedTransitioning {
 public:
  virtual ~UIViewControllerAnimatedTransitioning() = default;

  virtual double transitionDuration(const UIViewControllerContextTransitioning& context) const = 0;
  virtual void animateTransition(const UIViewControllerContextTransitioning& context) = 0;
  virtual void animationEnded() {}
};

/// Customises how a controller is presented. Null asks for the standard behaviour.
class UIViewControllerTransitioningDelegate {
 public:
  virtual ~UIViewControllerTransitioningDelegate() = default;

  /// Asked only for the custom presentation style.
  virtual std::shared_ptr<UIPresentationController> presentationControllerForPresentedViewController(
      UIViewController& /*presented*/) {
    return nullptr;
  }
  virtual std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForPresentedController(
      UIViewController& /*presented*/) {
    return nullptr;
  }
  virtual std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForDismissedController(
      UIViewController& /*dismissed*/) {
    return nullptr;
  }
};
