#pragma once

#include <memory>

#include "platform/views/controllers/view_controller.h"

/// Places a presented controller's view in a container that covers the window, and adds whatever goes around it.
/// The presented controller owns it. Made with `MakePresentationController`.
class UIPresentationController : public UIResponder {
 public:
  explicit UIPresentationController(UIViewController& presented) : presented_(shared(&presented)) {}

  std::shared_ptr<UIViewController> presentedViewController() const { return presented_.lock(); }
  UIViewController* presentingViewController() const;
  /// Null except from the start of the presentation to the end of the dismissal.
  const std::shared_ptr<UIView>& containerView() const { return container_; }
  /// The view that is animated in and out: the controller's own, or one that wraps it.
  virtual std::shared_ptr<UIView> presentedView();
  /// The whole container or, for a form sheet with a preferred size, that size in its middle.
  virtual CGRect frameOfPresentedViewInContainerView();

  virtual void presentationTransitionWillBegin() {}
  virtual void presentationTransitionDidEnd(bool /*completed*/) {}
  virtual void dismissalTransitionWillBegin() {}
  virtual void dismissalTransitionDidEnd(bool /*completed*/) {}
  /// Unless overridden, keeps the presented view at its frame.
  virtual void containerViewWillLayoutSubviews();
  virtual void containerViewDidLayoutSubviews() {}
  virtual void preferredContentSizeDidChangeForChildContentContainer(UIViewController& child);
  virtual void viewWillTransitionToSize(CGSize /*size*/, UIViewControllerTransitionCoordinator& /*coordinator*/) {}
  virtual void traitCollectionDidChange(const UITraitCollection& /*previous*/) {}

 private:
  friend class UIViewController;
  class ContainerView;

  void installContainer(UIView& window);
  void removeContainer();

  std::weak_ptr<UIViewController> presented_;
  std::shared_ptr<UIView> container_;
};

template <std::derived_from<UIPresentationController> T, typename... Args>
std::shared_ptr<T> MakePresentationController(Args&&... arguments) {
  return UIResponder::make<T>(std::forward<Args>(arguments)...);
}
