#pragma once

#include <functional>
#include <memory>

#include "kits/navcontroller/modal/action_sheet.h"
#include "kits/navcontroller/popover/popover_view.h"
#include "platform/dispatch/queue.h"

/// The action sheet in a popover: it points at a view with an arrow, or sits at one of its corners as a menu. It
/// neither dims the screen nor adds a cancel row: a tap beside it cancels. Shown once; it lets go of its dialog and
/// popover when they have gone.
class TKVx_XUBPopoverActionSheet : public TKVx_XUBActionSheet, public TKVx_XUBPopoverViewDelegate {
 public:
  /// How long after a rotation the popover finds its view again, in seconds.
  static constexpr double kRepositionDelay = 0.1;

  explicit TKVx_XUBPopoverActionSheet(std::weak_ptr<const void> target = {}) : TKVx_XUBActionSheet(std::move(target)) {}

  void configureView() override;
  bool shouldDimBackground() const override { return false; }

  using TKVx_XUBActionSheet::showPointingAtView;
  void showPointingAtView(const std::shared_ptr<UIView>& view, CGSize offset, unsigned arrowDirections) override;
  /// The rectangle is in the view's coordinates.
  void showPointingAtView(const std::shared_ptr<UIView>& view, const CGRect& rect, unsigned arrowDirections) override;
  void showPointingAtView(const std::shared_ptr<UIView>& view, CGSize offset, XUBPopoverMenuAnchorCorner corner);
  void reposition() override;
  void dismissWithCancelAction(bool cancel) override;
  void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override;
  void didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) override;

  const std::shared_ptr<TKVx_XUBPopoverMenuView>& popoverView() const { return popoverView_; }
  UIView* pointingAtView() const { return pointingAtView_.get(); }
  /// None once the popover has gone.
  UIColor popoverBackgroundColor() const { return popoverView_ ? popoverView_->backgroundColor() : UIColor(); }
  void setPopoverBackgroundColor(const UIColor& color) {
    if (popoverView_) popoverView_->setBackgroundColor(color);
  }
  bool shouldDismissOnRotate() const { return shouldDismissOnRotate_; }
  void setShouldDismissOnRotate(bool dismisses) { shouldDismissOnRotate_ = dismisses; }

  void popoverViewDidAppear(TKVx_XUBPopoverView& popover) override;
  void popoverViewDidDisappear(TKVx_XUBPopoverView& popover) override;

 protected:
  void setUp() override;

 private:
  /// Adds the held-back action, puts the sheet on the modal stack and places the popover with `place`.
  void openViewBasedPopover(const std::shared_ptr<UIView>& view, unsigned arrowDirections,
                            const std::function<void()>& place);
  CGRect innerRectInSuperview() const;

  std::shared_ptr<TKVx_XUBPopoverMenuView> popoverView_;
  std::shared_ptr<UIView> pointingAtView_;
  /// Empty: the whole view, moved by `offset_`.
  std::optional<CGRect> viewInnerRect_;
  unsigned allowedDirections_ = 0;
  CGSize offset_;
  bool shouldDismissOnRotate_ = false;
  dispatch::ScheduledTask repositionTask_;
};
