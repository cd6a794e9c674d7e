#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kits/navcontroller/navigation/navigation_resources.h"
#include "kits/navcontroller/navigation/view_controller_wrapper.h"

/// An overlay view that may stay on screen from one screen to the next.
class TKVx_XUBUINavigationOverlayView {
 public:
  virtual bool shouldBePreservedBetweenViewController(const UIViewController* from,
                                                      const UIViewController* to) const = 0;

 protected:
  ~TKVx_XUBUINavigationOverlayView() = default;
};

/// One screen of the kit's navigation controller: which pushed controllers supply the content, the header and the
/// footer, whether header and footer show, the overlays, and where all of them go in the container. Every frame is
/// in the container's coordinates.
class TKVx_XUBUINavigationState : public std::enable_shared_from_this<TKVx_XUBUINavigationState> {
 public:
  using Wrapper = std::shared_ptr<TKVx_XUBUIViewControllerWrapper>;
  using Completion = std::function<void(bool finished)>;

  explicit TKVx_XUBUINavigationState(const std::shared_ptr<UIView>& containerView);
  virtual ~TKVx_XUBUINavigationState() = default;
  /// A state on the same container with the same content, header and footer controllers, and nothing else.
  virtual std::shared_ptr<TKVx_XUBUINavigationState> copy() const;
  std::string description() const;

  Wrapper initiatingControllerWrapper;
  Wrapper viewControllerWrapper;
  Wrapper headerControllerWrapper;
  Wrapper footerControllerWrapper;
  UIInterfaceOrientation interfaceOrientation = UIInterfaceOrientation::kUnknown;

  // How its parts change when this state is entered.
  XUBUIViewControllerTransition transitionTypeForView() const;
  XUBUIViewControllerTransition transitionTypeForHeader() const;
  XUBUIViewControllerTransition transitionTypeForFooter() const;

  // Views.
  std::shared_ptr<UIView> view() const;
  /// The header controller's own, else the default header, made the first time.
  std::shared_ptr<UIView> headerView();
  std::shared_ptr<UIView> footerView();
  void loadViews();
  UIView* containerView() const { return containerView_.lock().get(); }

  // Geometry.
  CGRect containerBounds() const;
  UIEdgeInsets containerSafeAreaInsets() const;
  CGRect viewport();
  CGRect maxViewport();
  CGRect frameForView();
  CGRect frameForViewWithStatusBarHeight(CGFloat height);
  CGRect frameForOffscreenView();
  CGRect frameForHeaderView();
  CGRect frameForHeaderViewWithStatusBarHeight(CGFloat height);
  CGRect frameForOffscreenHeaderView();
  CGRect frameForFooterView();
  CGRect frameForOffscreenFooterView();
  /// The content never makes room for the status bar itself: every controller has its own status bar style.
  CGFloat statusBarHeightFromHeight(CGFloat /*height*/) const { return 0; }
  bool statusBarIsOpaque() const { return false; }

  // Showing and hiding.
  bool isHeaderViewHidden() const { return headerViewHidden_; }
  bool isFooterViewHidden() const { return footerViewHidden_; }
  void setHeaderViewHidden(bool hidden, bool animated, Completion completion = {});
  void setHeaderViewHidden(bool hidden, bool animated, double duration, Completion completion);
  void setFooterViewHidden(bool hidden, bool animated, Completion completion = {});
  /// For a state that is not on top: only what it will show.
  void hintHeaderViewHidden(bool hidden) { headerViewHidden_ = hidden; }
  void hintFooterViewHidden(bool hidden) { footerViewHidden_ = hidden; }
  void updateHeaderViewHiddenAnimated(bool animated);
  void updateFooterViewHiddenAnimated(bool animated);

  // Overlays.
  void addOverlayView(const std::shared_ptr<UIView>& view, TKVx_XUBUIOverlay::LayoutBlock layoutBlock);
  void removeOverlayView(const std::shared_ptr<UIView>& view);
  std::vector<std::shared_ptr<UIView>> overlayViews() const;
  void preserveOverlayViewsFromPreviousState(const TKVx_XUBUINavigationState* previous);
  void updateOverlayViewFrames() { updateOverlayViewFramesWithViewFrame(frameForView()); }
  void updateOverlayViewFramesWithViewFrame(const CGRect& frame);

  // The content controller's viewport.
  void viewportWillChange(bool animated, const CGRect& from, const CGRect& to);
  void animateViewport(const CGRect& from, const CGRect& to);
  void viewportDidChange(bool animated, const CGRect& from, const CGRect& to);
  void viewportWillChange(bool animated, const CGRect& to) { viewportWillChange(animated, viewport(), to); }
  void animateViewport(const CGRect& to) { animateViewport(viewport(), to); }
  void viewportDidChange(bool animated, const CGRect& to) { viewportDidChange(animated, viewport(), to); }

  UIStatusBarStyle statusBarStyle() const;
  /// A controller's style has changed: the status bar fades to this state's style.
  void statusBarStyleDidChange() const;
  /// Moves header, content and footer for a status bar of the new height.
  void statusBarFrameWillChangeToHeight(CGFloat height);

  // Rotation and traits. The platform tells every controller with a loaded view of a turn, and every controller
  // whose view is on screen of new traits; a header or footer controller that supplies no content may have neither,
  // and hears them from its screen here, once.
  void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration);
  /// Lays the header and footer views out for the orientation.
  void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation);
  void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, double duration);
  void didRotateFromInterfaceOrientation(UIInterfaceOrientation fromOrientation);
  void traitCollectionDidChange(const UITraitCollection& previous);
  bool shouldCrossFadeHeaderDuringOrientationChange() const;
  bool shouldCrossFadeFooterDuringOrientationChange() const;
  std::shared_ptr<UIView> rotatingHeaderView();
  std::shared_ptr<UIView> rotatingFooterView();
  /// A hook for states that place their footer by orientation.
  virtual void adjustFooterFrameForOrientation() {}

 private:
  bool contentExtendsToTopEdge() const;
  /// The header controller when it differs from the content's, then the footer controller when it differs from both,
  /// each only when the platform does not tell it itself: without a loaded view, or without one on screen.
  std::vector<UIViewController*> barControllersOutOfReach(bool onScreenReaches) const;
  CGFloat currentStatusBarHeight() const;
  CGFloat heightOf(const std::shared_ptr<UIView>& view) const { return view ? view->frame().size.height : 0; }
  CGRect insetByHeaderInsets(CGRect frame) const;

  /// The members that showing or hiding the header, or the footer, works on.
  struct Bar {
    bool TKVx_XUBUINavigationState::* hidden;
    bool TKVx_XUBUINavigationState::* presentationHidden;
    std::shared_ptr<UIView> (TKVx_XUBUINavigationState::*view)();
    CGRect (TKVx_XUBUINavigationState::*frame)();
    CGRect (TKVx_XUBUINavigationState::*offscreenFrame)();
    /// Whether a bar that was replaced while it was being hidden leaves too.
    bool dropsReplacedBar;
  };
  static const Bar kHeaderBar;
  static const Bar kFooterBar;
  void setBarHidden(const Bar& bar, bool hidden, bool animated, double duration, Completion completion);

  std::weak_ptr<UIView> containerView_;
  std::vector<TKVx_XUBUIOverlay> overlays_;  // One for each view, in the order they were added.
  bool presentationHeaderViewHidden_ = false;
  bool presentationFooterViewHidden_ = false;
  bool headerViewHidden_ = false;
  bool footerViewHidden_ = false;
};
