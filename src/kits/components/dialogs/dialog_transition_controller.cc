#include "kits/components/dialogs/dialog_transition_controller.h"

#include "platform/views/layers/transaction.h"

void TKVx_FLXDialogTransitionController::animateTransition(const UIViewControllerContextTransitioning& context) {
  const bool presenting = context.isPresenting;
  const auto view = presenting ? context.toView : context.fromView;
  const auto presentation =
      TKVx_flx_dialogPresentationController(presenting ? *context.toViewController : *context.fromViewController);
  if (presentation) presentation->setDialogEdgeInsets(dialogEdgeInsets);

  const auto fade = [view](bool shown) { view->setAlpha(shown ? 1 : 0); };
  const auto scale = [view, presentation, factor = dialogInitialScaleFactor](bool shown) {
    const auto transform = shown ? CGAffineTransformIdentity : CGAffineTransform::scale(factor, factor);
    view->setTransform(transform);
    if (presentation) presentation->setDialogTransform(transform);
  };
  fade(!presenting);
  scale(!presenting);

  const CATransaction transaction({.completion = [fade, scale, complete = context.completeTransition](bool) {
    // A dismissed dialog leaves the screen in this same turn, and may come back without animation.
    fade(true);
    scale(true);
    complete();
  }});
  UIView::animate({.duration = opacityAnimationDuration, .allowUserInteraction = true}, [&] { fade(presenting); });
  UIView::animate({.duration = scaleAnimationDuration,
                   .curve = presenting ? CAMediaTimingFunction::easeOut() : CAMediaTimingFunction::linear(),
                   .allowUserInteraction = true},
                  [&] { scale(presenting); });
}
