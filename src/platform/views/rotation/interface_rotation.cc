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

/// The way that the main screen was last turned sideways, and the geometry the turn gave it: the screen's shape tells
/// upright from sideways, but not one side from the other.
struct SidewaysTurn {
  UIScreenGeometry geometry;
  UIInterfaceOrientation orientation = UIInterfaceOrientation::kUnknown;
};

SidewaysTurn& LastSidewaysTurn() {
  static SidewaysTurn turn;
  return turn;
}

/// Which way up the screen shows the interface: landscape right when it is sideways, unless it was turned left and
/// the host has not reshaped it since.
UIInterfaceOrientation ShownOrientation(const UIScreen& screen) {
  const SidewaysTurn& turn = LastSidewaysTurn();
  const UIInterfaceOrientation shape = screen.interfaceOrientation();
  return UIInterfaceOrientationIsLandscape(shape) && turn.geometry == screen.geometry() ? turn.orientation : shape;
}

/// The screen a quarter turn on, from upright or back to it, its safe area turning with it.
UIScreenGeometry TurnedTo(const UIScreenGeometry& geometry, UIInterfaceOrientation from, UIInterfaceOrientation to) {
  const UIEdgeInsets& insets = geometry.safeAreaInsets;
  UIScreenGeometry turned = geometry;
  turned.size = {geometry.size.height, geometry.size.width};
  // Into landscape right, and from landscape left back upright, the top edge goes to the left.
  const bool topGoesLeft =
      to == UIInterfaceOrientation::kLandscapeRight || from == UIInterfaceOrientation::kLandscapeLeft;
  turned.safeAreaInsets =
      topGoesLeft
          ? UIEdgeInsets{.top = insets.right, .left = insets.top, .bottom = insets.left, .right = insets.bottom}
          : UIEdgeInsets{.top = insets.left, .left = insets.bottom, .bottom = insets.right, .right = insets.top};
  return turned;
}

}  // namespace

void UIViewController::attemptRotationToDeviceOrientation() {
  const UIDevice& device = *UIDevice::currentDevice();
  const UIInterfaceOrientation wanted = InterfaceOrientationForDevice(device.orientation());
  UIScreen& screen = UIScreen::main();
  const UIInterfaceOrientation shown = ShownOrientation(screen);
  // Only a quarter turn reshapes the screen; windows and controllers would not hear of half a turn.
  if (wanted == UIInterfaceOrientation::kUnknown ||
      UIInterfaceOrientationIsLandscape(wanted) == UIInterfaceOrientationIsLandscape(shown))
    return;
  // A key window on another display has no say in how the device's own one is turned.
  const auto window = screen.keyWindow();
  if (!window || &window->screen() != &screen || !window->rootViewController()) return;
  const UIViewController& front = window->rootViewController()->frontmostViewController();
  // The host's own interface has to turn that way too.
  const UIInterfaceOrientationMask wish = 1u << static_cast<unsigned>(wanted);
  if (!front.shouldAutorotate() ||
      !(front.supportedInterfaceOrientations() & device.supportedInterfaceOrientations() & wish))
    return;
  const UIScreenGeometry turned = TurnedTo(screen.geometry(), shown, wanted);
  LastSidewaysTurn() = {turned, wanted};
  screen.setGeometry(turned, kRotationDuration);
}
