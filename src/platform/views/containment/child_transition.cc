#include "platform/views/controllers/view_controller.h"

void UIViewController::transitionFromViewController(const std::shared_ptr<UIViewController>& from,
                                                    const std::shared_ptr<UIViewController>& to,
                                                    const UIViewAnimation& animation,
                                                    const std::function<void()>& changes,
                                                    UIView::Completion completion) {
  UIView* container = from->view()->superview();
  if (!container) container = view().get();
  // Out of a window nothing appears; the children follow this controller when it does.
  const bool tells = container->window() && shouldAutomaticallyForwardAppearanceMethods();
  const bool animated = animation.duration > 0;
  if (tells) {
    from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);
  }
  container->addSubview(to->view());
  UIView::animate(animation, changes, [from, to, tells, completion = std::move(completion)](bool finished) {
    if (from->viewIfLoaded() != to->viewIfLoaded()) from->viewIfLoaded()->removeFromSuperview();
    if (tells) {
      from->endAppearanceTransition();
      to->endAppearanceTransition();
    }
    if (completion) completion(finished);
  });
}
