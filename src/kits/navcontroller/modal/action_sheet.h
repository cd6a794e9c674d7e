#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "kits/navcontroller/modal/modal_view.h"
#include "platform/views/rotation/snapshot_rotation.h"

class TKVx_XUBActionSheet;

/// Told when an action sheet goes away.
class XUBActionSheetDelegate {
 public:
  virtual ~XUBActionSheetDelegate() = default;
  virtual void actionSheetWillDisappear(TKVx_XUBActionSheet& /*sheet*/) {}
  virtual void actionSheetDidDisappear(TKVx_XUBActionSheet& /*sheet*/) {}
  virtual void actionSheetDidDisappear(TKVx_XUBActionSheet& /*sheet*/, bool /*cancelAction*/) {}
};

/// The kit's bottom sheet of actions: a dialog as wide as the safe area that slides up from the bottom edge, stays
/// above the keyboard and ends with a cancel row. Its rows are left-aligned; cancel and delete rows carry icons.
class TKVx_XUBActionSheet : public TKVx_XUBModalView, public UISnapshotRotationDelegate {
 public:
  static constexpr CGFloat kDefaultButtonHeight = 56;
  static constexpr CGFloat kDefaultVerticalMargin = 8;

  static std::shared_ptr<TKVx_XUBActionSheet> actionSheet() { return MakeView<TKVx_XUBActionSheet>(); }
  explicit TKVx_XUBActionSheet(std::weak_ptr<const void> target = {}) : TKVx_XUBModalView(std::move(target)) {}
  ~TKVx_XUBActionSheet() override;

  /// Sets the sheet's dialog up; a subclass may do it its own way.
  virtual void configureView();

  void show() override { showWithCancelButton(true); }
  void showWithCancelButton(bool withCancelButton) { showWithCancelButton(withCancelButton, {}); }
  virtual void showWithCancelButton(bool withCancelButton, std::function<void()> cancelAction);
  // The sheet itself points at nothing: these show it without a cancel row.
  void showPointingAtView(const std::shared_ptr<UIView>& view, unsigned arrowDirections) {
    showPointingAtView(view, CGSize(), arrowDirections);
  }
  virtual void showPointingAtView(const std::shared_ptr<UIView>& view, CGSize offset, unsigned arrowDirections);
  virtual void showPointingAtView(const std::shared_ptr<UIView>& view, const CGRect& rect, unsigned arrowDirections);
  void dismiss() override { dismissWithCancelAction(false); }
  void dismissWithCancelAction(bool cancel) override;
  bool accessibilityPerformEscape() override;

  void addMessage(const std::string& message);
  const UIColor& messageColor() const { return messageColor_; }
  void setMessageColor(const UIColor& color);
  /// Above the first row; 0 hands every action straight to the dialog.
  CGFloat actionButtonsVerticalMargin() const { return verticalMargin_; }
  void setActionButtonsVerticalMargin(CGFloat margin) { verticalMargin_ = margin; }
  UIView* sourceView() const { return sourceView_.lock().get(); }
  void setSourceView(const std::shared_ptr<UIView>& view) { sourceView_ = view; }
  bool isPresenting() const { return presenting_; }
  std::shared_ptr<XUBActionSheetDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<XUBActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
  /// The action added last, which waits for the next one or for `show`.
  const std::optional<TKVx_XUBModalViewAction>& lastAddedAction() const { return lastAddedAction_; }

  using TKVx_XUBModalView::addTitle;
  using TKVx_XUBModalView::addTitleWithCancelAction;
  using TKVx_XUBModalView::addTitleWithCancelSelector;
  using TKVx_XUBModalView::addTitleWithDestructiveAction;
  using TKVx_XUBModalView::addTitleWithDestructiveSelector;
  void addTitleWithCancelAction(const std::string& title, std::string_view identifier,
                                std::function<void()> action) override;
  void addTitleWithCancelSelector(const std::string& title, std::string_view identifier,
                                  XUBModalViewSelector selector) override;
  void addTitleWithDestructiveAction(const std::string& title, std::string_view identifier,
                                     std::function<void()> action) override;
  void addTitleWithDestructiveSelector(const std::string& title, std::string_view identifier,
                                       XUBModalViewSelector selector) override;
  void addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style, std::string_view identifier,
                UIAccessibilityTraits traits, std::function<void()> action) override;
  /// Hands the action to the dialog, with a divider above a cancel row.
  void addTitleWithInsets(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                          std::string_view identifier, UIAccessibilityTraits traits, const UIEdgeInsets& insets,
                          std::function<void()> action);

  UIEdgeInsets xub_safeAreaInsets() const { return safeAreaInsets(); }
  CGRect boundsForContainerWithInsets(const UIEdgeInsets& insets) const;
  CGRect frameForOffscreenDialog() const;
  CGRect frameForOnscreenDialog() const;
  void reposition() override;
  void revealDialog() override;
  void layoutSubviews() override;
  UIImage cancelButtonIconImage() const;
  bool canBecomeFirstResponder() const override { return true; }

  /// A turn shows a picture of the dialog stretched over the sheet.
  std::shared_ptr<UIView> containerViewForSnapshotRotation(UISnapshotRotation& /*rotation*/) override {
    return std::static_pointer_cast<UIView>(shared_from_this());
  }
  std::shared_ptr<UIView> rotatingViewForSnapshotRotation(UISnapshotRotation& /*rotation*/) override {
    return dialogView();
  }

 protected:
  void setUp() override;
  /// Hands over the action that waits for the next one, for a subclass that adds it its own way.
  std::optional<TKVx_XUBModalViewAction> takeLastAddedAction() { return std::exchange(lastAddedAction_, std::nullopt); }

 private:
  void keyboardStateChanged(const UIKeyboardChange& change);
  /// Adds the action with no insets.
  void addPendingAction(const TKVx_XUBModalViewAction& action, const UIEdgeInsets& insets);

  std::optional<TKVx_XUBModalViewAction> lastAddedAction_;
  std::weak_ptr<UIView> sourceView_;
  bool presenting_ = false;
  std::weak_ptr<XUBActionSheetDelegate> delegate_;
  CGFloat verticalMargin_ = kDefaultVerticalMargin;
  UIColor messageColor_;
  Observation keyboardObservation_;
};
