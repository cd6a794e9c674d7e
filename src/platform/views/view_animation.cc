#include "platform/views/layers/transaction.h"
#include "platform/views/view.h"

namespace {

CAAnimation TimingOf(const UIViewAnimation& animation) {
  return {.beginTime = animation.delay > 0 ? CACurrentMediaTime() + animation.delay : 0,
          .duration = animation.duration,
          .timingFunction = animation.curve,
          .repeatCount = animation.repeats ? kCARepeatForever : 1,
          .autoreverses = animation.autoreverses};
}

}  // namespace

void UIView::animate(const UIViewAnimation& animation, const std::function<void()>& changes, Completion completion) {
  const double length = animation.delay + animation.duration;
  const CATransaction transaction({.disableActions = !(length > 0),
                                   .animation = TimingOf(animation),
                                   .allowsUserInteraction = animation.allowUserInteraction,
                                   .completion = completion ? std::move(completion) : [](bool) {}});
  if (changes) changes();
  if (!transaction.hasAnimations() && CATransaction::animating()) transaction.lastAtLeast(length);
}

void UIView::animateKeyframes(const UIViewAnimation& animation, std::vector<UIViewKeyframe> keyframes,
                              Completion completion) {
  const CATransaction transaction({.chainsChanges = true, .completion = std::move(completion)});
  std::ranges::stable_sort(keyframes, {}, &UIViewKeyframe::relativeStart);
  for (const UIViewKeyframe& keyframe : keyframes) {
    animate({.duration = keyframe.relativeDuration * animation.duration,
             .delay = animation.delay + keyframe.relativeStart * animation.duration,
             .curve = keyframe.curve.value_or(animation.curve),
             .allowUserInteraction = animation.allowUserInteraction},
            keyframe.changes);
  }
  transaction.lastAtLeast(animation.delay + animation.duration);
}

void UIView::crossDissolve(const UIViewAnimation& animation, const std::function<void()>& changes,
                           Completion completion) {
  const CATransaction transaction({.disableActions = true, .completion = std::move(completion)});
  layoutIfNeeded();
  layer_->dissolveFromCurrentLook(TimingOf(animation), traitCollection());
  if (changes) changes();
}

void UIView::performWithoutAnimation(const std::function<void()>& changes) {
  const CATransaction transaction({.disableActions = true});
  changes();
}

double UIView::inheritedAnimationDuration() {
  const CATransaction::Options* options = CATransaction::animating();
  return options ? options->animation->duration : 0;
}
