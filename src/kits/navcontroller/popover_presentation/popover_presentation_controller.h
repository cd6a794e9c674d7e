#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kits/navcontroller/popover/popover_view.h"
#include "platform/views/controllers/presentation_controller.h"
#include "platform/views/input/gesture_recognizer.h"

/// Seconds.
inline constexpr double TKVx_kXUBPopoverPresentationControllerDefaultPresentationDuration = 0.2;
inline constexpr double TKVx_kXUBPopoverPresentationControllerDefaultDismissalDuration = 0.15;

class TKVx_XUBPopoverPresentationController;
class TKVx_XUBPopoverViewController;

/// Takes the touches that nothing else in it takes, unless one of its passthrough views claims them.
class TKVx_XUBTouchForwardingView : public UIView {
 public:
  using UIView::UIView;

  const std::vector<std::weak_ptr<UIView>>& passthroughViews() const { return passthroughViews_; }
  void setPassthroughViews(std::vector<std::weak_ptr<UIView>> views) { passthroughViews_ = std::move(views); }
  UIView* hitTest(CGPoint point) override;

 private:
  std::vector<std::weak_ptr<UIView>> passthroughViews_;
};

/// Reports its first subview's fitting size as its own.
class TKVx_XUBShrinkWrapView : public UIView {
 public:
  using UIView::UIView;
  CGSize sizeThatFits(CGSize size) const override;
};

/// Hears when the user tries to send the popover away.
class TKVx_XUBPopoverPresentationControllerDelegate {
 public:
  virtual ~TKVx_XUBPopoverPresentationControllerDelegate() = default;
  /// A tap or swipe landed outside the popover. The popover stays until its owner dismisses it.
  virtual void popoverPresentationControllerDidDismissPopover(TKVx_XUBPopoverPresentationController& controller) = 0;
};

/// Shows the presented controller's view in a popover over a full-screen background that catches the touches
/// outside it. The popover points at a source rectangle with an arrow, or sits at one of its corners as a menu.
class TKVx_XUBPopoverPresentationController : public UIPresentationController {
 public:
  TKVx_XUBPopoverPresentationController(UIViewController& presented, XUBPopoverMenuAnchorCorner menuAnchor);

  /// Whether the popover of an anchor is an arrow popover or a menu.
  static bool usesMenuForAnchor(XUBPopoverMenuAnchorCorner anchor) {
    return anchor != XUBPopoverMenuAnchorCorner::kNone;
  }

  void setDelegate(std::weak_ptr<TKVx_XUBPopoverPresentationControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  /// Made on first use.
  const std::shared_ptr<TKVx_XUBTouchForwardingView>& backgroundView();
  const std::shared_ptr<TKVx_XUBPopoverView>& popoverView() const { return popoverView_; }

  bool passesThroughTouchesOnPopoverView = false;
  bool enableSwipeToDismiss = false;
  bool disableMinimumInsets = false;
  std::shared_ptr<UIView> sourceView;
  /// In the source view; empty means its bounds.
  CGRect sourceRect;
  XUBPopoverMenuAnchorCorner menuAnchor;
  /// `UIPopoverArrowDirection`s.
  unsigned permittedArrowDirections = 0;
  UIColor backgroundColor = UIColor::whiteColor();
  double presentationTransitionDuration = TKVx_kXUBPopoverPresentationControllerDefaultPresentationDuration;
  double dismissalTransitionDuration = TKVx_kXUBPopoverPresentationControllerDefaultDismissalDuration;
  std::vector<std::weak_ptr<UIView>> passthroughViews() { return backgroundView()->passthroughViews(); }
  void setPassthroughViews(std::vector<std::weak_ptr<UIView>> views) {
    backgroundView()->setPassthroughViews(std::move(views));
  }

  std::shared_ptr<UIView> presentedView() override { return popoverView_; }
  CGRect frameOfPresentedViewInContainerView() override { return popoverView_ ? popoverView_->frame() : CGRect(); }
  void presentationTransitionWillBegin() override;
  void dismissalTransitionWillBegin() override;
  void containerViewWillLayoutSubviews() override {}
  void containerViewDidLayoutSubviews() override { updateContentSize(); }
  void viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator& coordinator) override;
  void preferredContentSizeDidChangeForChildContentContainer(UIViewController& child) override;

  void installPopoverInContainerView();
  void updateContentSize();
  void positionPopover();

 private:
  void handleGestureOnBackground(UIGestureRecognizer& recognizer);
  void addBackgroundRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer);

  std::weak_ptr<TKVx_XUBPopoverPresentationControllerDelegate> delegate_;
  std::shared_ptr<TKVx_XUBTouchForwardingView> backgroundView_;
  std::shared_ptr<TKVx_XUBPopoverView> popoverView_;
};

/// Decides what happens when the user sends a popover away.
class TKVx_XUBPopoverViewControllerDelegate {
 public:
  virtual ~TKVx_XUBPopoverViewControllerDelegate() = default;
  /// The user sent the popover away; the delegate dismisses it.
  virtual void popoverViewControllerDidCancel(TKVx_XUBPopoverViewController& controller) = 0;
};

/// Presents a content controller in the kit's popover. It never dismisses itself: a tap outside, a swipe or an
/// escape goes to its delegate.
class TKVx_XUBPopoverViewController : public UIViewController,
                                      public UIViewControllerTransitioningDelegate,
                                      public TKVx_XUBPopoverPresentationControllerDelegate {
 public:
  explicit TKVx_XUBPopoverViewController(std::shared_ptr<UIViewController> contentViewController);

  const std::shared_ptr<UIViewController>& contentViewController() const { return contentViewController_; }
  std::shared_ptr<TKVx_XUBPopoverViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVx_XUBPopoverViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<TKVx_XUBPopoverPresentationController>& popoverPresentationController() const {
    return presentationController_;
  }

  bool passesThroughTouchesOnPopoverView = false;
  bool enableSwipeToDismiss = false;
  /// None keeps the presentation controller's white.
  std::optional<UIColor> backgroundColor;
  std::shared_ptr<UIView> sourceView;
  /// In the source view; empty means its bounds.
  CGRect sourceRect;
  XUBPopoverMenuAnchorCorner menuAnchor = XUBPopoverMenuAnchorCorner::kNone;
  unsigned permittedArrowDirections = 0;
  std::vector<std::weak_ptr<UIView>> passthroughViews;
  double presentationTransitionDuration() const { return presentationDuration_; }
  void setPresentationTransitionDuration(double seconds);
  double dismissalTransitionDuration() const { return dismissalDuration_; }
  void setDismissalTransitionDuration(double seconds);

  CGSize preferredContentSize() const override { return contentViewController_->preferredContentSize(); }
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return contentViewController_->supportedInterfaceOrientations();
  }
  UIStatusBarStyle preferredStatusBarStyle() const override;
  bool prefersStatusBarHidden() const override;
  void preferredContentSizeDidChangeForChildContentContainer(UIViewController& child) override;
  bool accessibilityPerformEscape() override;

  std::shared_ptr<UIPresentationController> presentationControllerForPresentedViewController(
      UIViewController& presented) override;
  void popoverPresentationControllerDidDismissPopover(TKVx_XUBPopoverPresentationController& controller) override;

 protected:
  void setUp() override;
  void loadView() override;

 private:
  void tellDelegateOfCancel();

  std::shared_ptr<UIViewController> contentViewController_;
  std::weak_ptr<TKVx_XUBPopoverViewControllerDelegate> delegate_;
  double presentationDuration_ = TKVx_kXUBPopoverPresentationControllerDefaultPresentationDuration;
  double dismissalDuration_ = TKVx_kXUBPopoverPresentationControllerDefaultDismissalDuration;
  std::shared_ptr<TKVx_XUBPopoverPresentationController> presentationController_;
};
