#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kits/navcontroller/header/header_protocols.h"
#include "kits/navcontroller/navigation/view_controller_protocol.h"
#include "util/signal.h"

class TKVx_XUBUINavigationController;
class TKVx_XUBUINavigationState;

/// Holds one controller pushed on the kit's navigation controller. It answers the controller's optional questions,
/// with a default where the controller has no answer, builds the controller's own header and footer, and keeps the
/// default header in step with the controller's title and navigation item.
class TKVx_XUBUIViewControllerWrapper {
 public:
  /// Called with the controller just before it is popped off the stack.
  using WillPopBlock = std::function<void(UIViewController& popped)>;

  explicit TKVx_XUBUIViewControllerWrapper(std::shared_ptr<UIViewController> controller);
  ~TKVx_XUBUIViewControllerWrapper() { stopObserving(); }
  TKVx_XUBUIViewControllerWrapper(const TKVx_XUBUIViewControllerWrapper&) = delete;
  TKVx_XUBUIViewControllerWrapper& operator=(const TKVx_XUBUIViewControllerWrapper&) = delete;

  const std::shared_ptr<UIViewController>& viewController() const { return viewController_; }
  /// The controller as it answers the kit's questions; null when it does not adopt them.
  TKVx_XUBUIViewController* options() const { return options_; }
  std::string description() const;

  WillPopBlock willPopBlock;
  /// The state the wrapper belongs to.
  std::weak_ptr<TKVx_XUBUINavigationState> stateDelegate;

  // Answers, defaulted.
  bool hasView() const;
  bool isTransientController() const;
  bool hidesHeaderView() const;
  bool controllerWantsCustomHeaderView() const;
  bool shouldCreateDefaultHeaderView() const;
  bool controllerWantsCustomFooterView() const;
  bool shouldAutomaticallyUpdateHeaderView() const;
  CGFloat minimumViewHeight() const { return 0; }
  CGFloat initialFooterHeight() const { return 0; }
  bool footerCoversView() const { return false; }
  bool hasStatusBarStyle() const { return false; }
  UIStatusBarStyle statusBarStyle() const { return UIStatusBarStyle::kDefault; }
  void footerDidAppear() {}
  void footerDidDisappear() {}

  // Answers passed on as they are: no value where the controller has none.
  std::optional<UIEdgeInsets> headerViewInsets() const;
  std::optional<XUBUIHeaderViewType> headerViewType() const;
  std::optional<bool> headerViewShowsHorizontalMargins() const;
  std::optional<bool> shouldCrossFadeHeaderDuringOrientationChange() const;
  std::optional<bool> shouldCrossFadeFooterDuringOrientationChange() const;
  std::optional<XUBUIViewControllerTransition> transitionTypeForView() const;
  std::optional<XUBUIViewControllerTransition> transitionTypeForHeader() const;
  std::optional<XUBUIViewControllerTransition> transitionTypeForFooter() const;
  std::optional<double> transitionDuration() const;
  std::optional<double> headerAnimationDuration() const;

  // Notifications, passed to a controller that adopts the protocol.
  void viewportWillChange(bool animated, const CGRect& from, const CGRect& to);
  void animateViewport(const CGRect& from, const CGRect& to);
  void viewportDidChange(bool animated, const CGRect& from, const CGRect& to);
  void headerViewWillAppear(bool animated);
  void headerViewDidAppear(bool animated);
  void headerViewWillDisappear(bool animated);
  void headerViewDidDisappear(bool animated);
  void footerViewWillAppear(bool animated);
  void footerViewDidAppear(bool animated);
  void footerViewWillDisappear(bool animated);
  void footerViewDidDisappear(bool animated);

  // Header and footer.
  /// The one given by the state, else the controller's own.
  std::shared_ptr<UIView> headerView() const;
  void setHeaderView(std::shared_ptr<UIView> view);
  /// Not kept: the given header, else the controller's own, loaded for the bounds the first time.
  std::shared_ptr<UIView> headerViewWithBounds(const CGRect& bounds);
  std::shared_ptr<UIView> footerViewWithBounds(const CGRect& bounds);
  TKVx_XUBUINavigationUpdatableHeaderView* updatableHeaderView() const;
  void extendHeaderViewToTopEdgeIfNecessary();

  /// The state made the default header for this controller.
  void viewControllerDidReceiveHeaderView(const std::shared_ptr<UIView>& header);
  void viewControllerWillBePopped() { stopObserving(); }
  void startObserving();
  void stopObserving();
  bool isObservingViewController() const { return observingViewController_; }
  size_t observedBarButtonItemCount() const { return observedItems_.size(); }

 private:
  void startObservingBarButtonItems(const UINavigationItem::Items& items);
  void stopObservingBarButtonItems(const UINavigationItem::Items& items);
  void navigationItemDidChange(UINavigationItem::Property property);
  void barButtonItemDidChange(const std::weak_ptr<UIBarButtonItem>& item, UIBarButtonItem::Property property);

  std::shared_ptr<UIViewController> viewController_;
  TKVx_XUBUIViewController* options_;
  std::shared_ptr<UIView> headerView_;
  bool observingViewController_ = false;
  Observation navigationItemObservation_;
  /// Each observed item once, in the order they were first observed.
  std::vector<std::pair<std::shared_ptr<UIBarButtonItem>, Observation>> observedItems_;
  /// The items each side showed when last told, so that the replaced ones stop being observed.
  UINavigationItem::Items shownLeftItems_;
  UINavigationItem::Items shownRightItems_;
};

/// The nearest kit navigation controller above the controller, or null.
TKVx_XUBUINavigationController* TKVx_xub_navigationController(const UIViewController& controller);
