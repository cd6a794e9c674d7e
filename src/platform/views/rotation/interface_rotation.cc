#include "platform/views/rotation/interface_rotation.h"

#include "platform/location/device.h"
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

namespace {

/// Seconds that the interface takes to turn a quarter.
constexpr double kRotationDuration = 0.4;

/// The way up that keeps the interface upright on a device held so; unknown for one that lies flat.
UIInterfaceOrientation InterfaceOrientationForDevice(CLDeviceOrientation orientation) {
  switch (orientation) {
    case CLDeviceOrientation::kPortrait:
      return UIInterfaceOrientation::kPortrait;
    case CLDeviceOrientation::kPortraitUpsideDown:
      return UIInterfaceOrientation::kPortraitUpsideDown;
    // Turning the device one way turns the interface the other.
    case CLDeviceOrientation::kLandscapeLeft:
      return UIInterfaceOrientation::kLandscapeRight;
    case CLDeviceOrientation::kLandscapeRight:
      return UIInterfaceOrientation::kLandscapeLeft;
    default:
      return UIInterfaceOrientation::kUnknown;
  }
}

/// The screen a quarter turn on, its safe area turning with it: one way into landscape right, the other way into
/// landscape left and back upright, as the screen's shape stands for landscape right.
UIScreenGeometry TurnedTo(const UIScreenGeometry& geometry, UIInterfaceOrientation orientation) {
  const UIEdgeInsets& insets = geometry.safeAreaInsets;
  UIScreenGeometry turned = geometry;
  turned.size = {geometry.size.height, geometry.size.width};
  turned.safeAreaInsets =
      orientation == UIInterfaceOrientation::kLandscapeRight
          ? UIEdgeInsets{.top = insets.right, .left = insets.top, .bottom = insets.left, .right = insets.bottom}
          : UIEdgeInsets{.top = insets.left, .left = insets.bottom, .bottom = insets.right, .right = insets.top};
  return turned;
}

}  // namespace

void UIViewController::attemptRotationToDeviceOrientation() {
  const UIInterfaceOrientation wanted = InterfaceOrientationForDevice(UIDevice::currentDevice()->orientation());
  UIScreen& screen = UIScreen::main();
  // The screen's shape tells upright from sideways, but not one side from the other.
  if (wanted == UIInterfaceOrientation::kUnknown ||
      UIInterfaceOrientationIsLandscape(wanted) == UIInterfaceOrientationIsLandscape(screen.interfaceOrientation()))
    return;
  // A key window on another display has no say in how the device's own one is turned.
  const auto window = screen.keyWindow();
  if (!window || &window->screen() != &screen || !window->rootViewController()) return;
  const UIViewController& front = window->rootViewController()->frontmostViewController();
  const UIInterfaceOrientationMask wish = 1u << static_cast<unsigned>(wanted);
  if (!front.shouldAutorotate() || !(front.supportedInterfaceOrientations() & wish)) return;
  screen.setGeometry(TurnedTo(screen.geometry(), wanted), kRotationDuration);
}
