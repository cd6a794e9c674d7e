#include "platform/views/controllers/presentation_controller.h"

/// Passes its layout and trait changes to the presentation controller.
class UIPresentationController::ContainerView : public UIView {
 public:
  ContainerView(const CGRect& frame, std::weak_ptr<UIPresentationController> controller)
      : UIView(frame), controller_(std::move(controller)) {
    setAutoresizingMask(UIViewAutoresizingFlexibleSize);
    setAccessibilityViewIsModal(true);
  }

  void layoutSubviews() override {
    const auto controller = controller_.lock();
    if (!controller) return;
    controller->containerViewWillLayoutSubviews();
    controller->containerViewDidLayoutSubviews();
  }

 private:
  void traitCollectionDidChange(const UITraitCollection& previous) override {
    if (const auto controller = controller_.lock()) controller->traitCollectionDidChange(previous);
  }

  std::weak_ptr<UIPresentationController> controller_;
};

UIViewController* UIPresentationController::presentingViewController() const {
  const auto presented = presentedViewController();
  return presented ? presented->presentingViewController() : nullptr;
}

std::shared_ptr<UIView> UIPresentationController::presentedView() {
  const auto presented = presentedViewController();
  return presented ? presented->view() : nullptr;
}

CGRect UIPresentationController::frameOfPresentedViewInContainerView() {
  const CGRect bounds = container_ ? container_->bounds() : CGRectZero;
  const auto presented = presentedViewController();
  if (!presented || presented->modalPresentationStyle() != UIModalPresentationStyle::kFormSheet) return bounds;
  const CGSize size = presented->preferredContentSize();
  return size.isEmpty() ? bounds : CGRect::centeredAt(bounds.center(), size).intersection(bounds);
}

void UIPresentationController::containerViewWillLayoutSubviews() {
  const auto presented = presentedViewController();
  if (!presented || presented->transitionCoordinator()) return;  // The animator has the view.
  if (const auto view = presentedView()) view->setLayoutFrame(frameOfPresentedViewInContainerView());
}

void UIPresentationController::preferredContentSizeDidChangeForChildContentContainer(UIViewController&) {
  if (container_) container_->setNeedsLayout();
}

void UIPresentationController::installContainer(UIView& window) {
  container_ = MakeView<ContainerView>(window.bounds(), shared(this));
  window.addSubview(container_);
}

void UIPresentationController::removeContainer() {
  if (const auto container = std::exchange(container_, nullptr)) container->removeFromSuperview();
}
