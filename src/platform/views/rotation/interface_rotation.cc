#include "platform/views/rotation/interface_rotation.h"

#include "platform/views/controllers/transition.h"
#include "platform/views/controllers/view_controller.h"
#include "platform/views/window.h"

UIInterfaceOrientation UIInterfaceOrientationForSize(CGSize size) {
  return UIScreenGeometry{.size = size}.orientation();
}

void UIForwardInterfaceRotation(UIViewController& controller, CGSize size,
                                UIViewControllerTransitionCoordinator& coordinator) {
  if (!controller.isViewLoaded()) return;
  // The window has not taken its new size yet; a view without one is judged by its own.
  const UIView& view = *controller.view();
  const UIInterfaceOrientation from =
      UIInterfaceOrientationForSize(view.window() ? view.window()->bounds().size : view.bounds().size);
  const UIInterfaceOrientation to = UIInterfaceOrientationForSize(size);
  if (from == to) return;
  const double duration = coordinator.transitionDuration();
  controller.willRotateToInterfaceOrientation(to, duration);
  const std::weak_ptr<UIViewController> weak =
      std::static_pointer_cast<UIViewController>(controller.shared_from_this());
  coordinator.animateAlongsideTransition(
      [weak, to, duration] {
        if (const auto turning = weak.lock()) turning->willAnimateRotationToInterfaceOrientation(to, duration);
      },
      [weak, from] {
        if (const auto turning = weak.lock()) turning->didRotateFromInterfaceOrientation(from);
      });
}
