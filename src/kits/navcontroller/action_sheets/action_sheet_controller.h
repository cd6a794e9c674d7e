#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/navcontroller/dialogs/dialog_view.h"
#include "kits/navcontroller/popover_presentation/popover_presentation_controller.h"
#include "kits/navcontroller/sheets/bottom_sheet_controller.h"

class TKVx_XUBActionSheetController;

/// The least height of an action sheet's rows, in points.
inline constexpr CGFloat TKVx_kXUBActionSheetDefaultButtonHeight = 56.0;

/// How a row of an action sheet looks. Choosing the cancel row, or none, tells the delegate the sheet was cancelled.
enum class XUBActionStyle : int64_t { kDefault = 0, kCancel = 1, kDestructive = 2 };

/// One row of an action sheet. Its handler runs once the sheet has gone.
class TKVx_XUBAction {
 public:
  using Handler = std::function<void(TKVx_XUBAction& action)>;

  static std::shared_ptr<TKVx_XUBAction> actionWithTitle(const std::string& title, XUBActionStyle style,
                                                         Handler handler) {
    return actionWithTitle(title, UIImage(), style, std::move(handler));
  }
  static std::shared_ptr<TKVx_XUBAction> actionWithTitle(const std::string& title, const UIImage& icon,
                                                         XUBActionStyle style, Handler handler) {
    return std::make_shared<TKVx_XUBAction>(title, icon, style, std::move(handler));
  }
  TKVx_XUBAction(std::string title, UIImage icon, XUBActionStyle style, Handler handler)
      : title(std::move(title)), style(style), iconImage(std::move(icon)), handler(std::move(handler)) {}

  /// Keeps the title, style, handler and automation identifier; not the icon, divider or traits.
  std::shared_ptr<TKVx_XUBAction> copy() const;

  bool showDivider = false;
  std::string title;
  XUBActionStyle style;
  UIImage iconImage;
  std::string automationIdentifier;
  /// Added to the row's traits.
  UIAccessibilityTraits accessibilityTraits = UIAccessibilityTraitNone;
  Handler handler;
};

/// Told when the sheet has gone, after the action's handler.
class XUBActionSheetControllerDelegate {
 public:
  virtual ~XUBActionSheetControllerDelegate() = default;
  virtual void actionSheetDidDisappear(TKVx_XUBActionSheetController& /*controller*/) {}
  virtual void actionSheetDidDisappear(TKVx_XUBActionSheetController& /*controller*/, bool /*cancelAction*/) {}
};

/// A scroll view around a dialog view, sized by it. Its background colour is only kept, for its host to read: it
/// starts as the dialog's and never paints.
class TKVx_XUBDialogContainerScrollView : public UIScrollView {
 public:
  TKVx_XUBDialogContainerScrollView(const CGRect& frame, std::shared_ptr<TKVx_XUBDialogView> dialogView);

  const std::shared_ptr<TKVx_XUBDialogView>& dialogView() const { return dialogView_; }
  UIColor backgroundColor() const override { return keptBackgroundColor_; }
  void setBackgroundColor(const UIColor& color) override { keptBackgroundColor_ = color; }
  CGSize sizeThatFits(CGSize size) const override { return dialogView_->sizeThatFits(size); }
  void layoutSubviews() override;

 private:
  std::shared_ptr<TKVx_XUBDialogView> dialogView_;
  UIColor keptBackgroundColor_;
};

/// The content of an action sheet: a message and the rows, in a scroll view that the bottom sheet drags with.
class TKVx_XUBActionSheetDialogViewController : public UIViewController, public TKVx_XUBPrimaryScrollViewProviding {
 public:
  explicit TKVx_XUBActionSheetDialogViewController(const std::string& message);

  const std::shared_ptr<TKVx_XUBDialogView>& actionSheetView() const { return actionSheetView_; }
  std::shared_ptr<UIScrollView> navigationPrimaryScrollView() override {
    return std::dynamic_pointer_cast<UIScrollView>(view());
  }
  bool isQueryingSupportedOrientations() const { return queryingSupportedOrientations_; }
  /// The presenter, except while it is being asked, so that the question cannot come back here.
  UIViewController* targetViewControllerForInterfaceOrientationQuery() const;
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
  void didMoveToParentViewController(UIViewController* parent) override;
  void viewDidDisappear(bool animated) override;

  /// Runs when the container has been dismissed, by whoever dismissed it.
  std::function<void()> didDisappearByDismissal;
  /// Kept for whoever hosts the content; the controller itself neither sets nor reads it.
  std::shared_ptr<TKVx_XUBDialogContainerScrollView> scrollView;

 protected:
  void loadView() override;

 private:
  mutable bool queryingSupportedOrientations_ = false;
  std::shared_ptr<TKVx_XUBDialogView> actionSheetView_;
};

/// The container that shows an action sheet keeps its controller alive while the sheet is on screen.
std::shared_ptr<TKVx_XUBActionSheetController> TKVx_xub_presentingSheetController(const UIViewController& container);
void TKVx_xub_setPresentingSheetController(const UIViewController& container,
                                           std::shared_ptr<TKVx_XUBActionSheetController> controller);

/// An optional message over a list of actions. On a pad whose root screen is regular-width at creation it is a
/// popover pointing at `sourceView`; everywhere else a draggable bottom sheet. A tapped row dismisses the sheet and
/// then runs its handler; a cancel (a tap outside, a drag away, an escape) dismisses it with no action.
/// Made with `actionSheetController`; the caller may let go once it has presented it.
class TKVx_XUBActionSheetController : public TKVx_XUBBottomSheetControllerDelegate,
                                      public TKVx_XUBPopoverViewControllerDelegate,
                                      public std::enable_shared_from_this<TKVx_XUBActionSheetController> {
 public:
  /// Only `actionSheetController` makes one, since the container is chosen once the controller is shared.
  class MadeByFactory {
    friend class TKVx_XUBActionSheetController;
    MadeByFactory() = default;
  };

  static std::shared_ptr<TKVx_XUBActionSheetController> actionSheetController(const std::string& message = "");

  TKVx_XUBActionSheetController(MadeByFactory, const std::string& message);

  std::vector<std::shared_ptr<TKVx_XUBAction>> actions() const { return actions_; }
  void addAction(std::shared_ptr<TKVx_XUBAction> action);
  void presentFromViewController(UIViewController& presenter, bool animated, std::function<void()> completion = {});
  /// With no action, the dismissal counts as a cancel.
  void dismissWithAction(std::shared_ptr<TKVx_XUBAction> action, bool animated, std::function<void()> completion = {});
  void dismissViewController(bool animated, std::function<void()> completion = {}) {
    dismissWithAction(nullptr, animated, std::move(completion));
  }

  std::shared_ptr<XUBActionSheetControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<XUBActionSheetControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  /// `UIPopoverArrowDirection`s.
  unsigned permittedArrowDirections = UIPopoverArrowDirectionAny;
  XUBPopoverMenuAnchorCorner anchorCorner = XUBPopoverMenuAnchorCorner::kNone;
  std::shared_ptr<UIView> sourceView;
  /// Moves the rectangle that the popover points at.
  CGSize offset;
  XUBSheetCornerRounding cornerRoundingBehavior() const { return cornerRounding_; }
  void setCornerRoundingBehavior(XUBSheetCornerRounding behavior);

  const std::shared_ptr<UIViewController>& containerViewController() const { return containerViewController_; }
  const std::shared_ptr<TKVx_XUBActionSheetDialogViewController>& actionsController() const {
    return actionsController_;
  }
  std::shared_ptr<TKVx_XUBPopoverViewController> popoverViewController() const {
    return std::dynamic_pointer_cast<TKVx_XUBPopoverViewController>(containerViewController_);
  }
  std::shared_ptr<TKVx_XUBBottomSheetController> bottomSheetController() const {
    return std::dynamic_pointer_cast<TKVx_XUBBottomSheetController>(containerViewController_);
  }

  // Looks, kept by the dialog view.
  UIColor backgroundColor() const { return dialog().backgroundColor(); }
  void setBackgroundColor(const UIColor& color) { dialog().setBackgroundColor(color); }
  UIColor messageTextColor() const { return dialog().titleLabel()->textColor(); }
  void setMessageTextColor(const UIColor& color) { dialog().titleLabel()->setTextColor(color); }
  const UIColor& textColor() const { return dialog().actionButtonTitleColor(); }
  void setTextColor(const UIColor& color) { dialog().setActionButtonTitleColor(color); }
  const UIColor& iconTintColor() const { return dialog().actionButtonIconColor(); }
  void setIconTintColor(const UIColor& color) { dialog().setActionButtonIconColor(color); }
  bool useCustomColors() const { return dialog().colorizeActionButtons(); }
  void setUseCustomColors(bool uses) { dialog().setColorizeActionButtons(uses); }

  /// Seconds; 0 and ignored for a container that has none.
  double presentationTransitionDuration() const;
  void setPresentationTransitionDuration(double seconds);
  double dismissalTransitionDuration() const;
  void setDismissalTransitionDuration(double seconds);

  void bottomSheetControllerDidCancel(TKVx_XUBBottomSheetController& controller) override;
  void popoverViewControllerDidCancel(TKVx_XUBPopoverViewController& controller) override;

 private:
  void chooseContainer();
  void releaseFromContainer();
  TKVx_XUBDialogView& dialog() const { return *actionsController_->actionSheetView(); }

  std::vector<std::shared_ptr<TKVx_XUBAction>> actions_;
  std::weak_ptr<XUBActionSheetControllerDelegate> delegate_;
  XUBSheetCornerRounding cornerRounding_ = XUBSheetCornerRounding::kNever;
  std::shared_ptr<UIViewController> containerViewController_;
  std::shared_ptr<TKVx_XUBActionSheetDialogViewController> actionsController_;
  /// A second dismissal while one is under way would report the sheet's end twice.
  bool dismissing_ = false;
};
