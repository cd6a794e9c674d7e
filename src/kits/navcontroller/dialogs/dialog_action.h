#pragma once

#include <functional>
#include <memory>

#include "kits/navcontroller/controls/multi_line_view.h"
#include "map_framework/components/buttons/button.h"

/// How an action of a dialog looks and behaves. A cancel action is always enabled and goes to the end of a stack or
/// the front of a row; a destructive one has a red title unless the buttons are coloured.
enum class XUBDialogActionStyle : int32_t { kDefault = 0, kCancel = 1, kButton = 2, kDestructive = 4 };

/// What a dialog view keeps of each of its actions.
struct TKVx_XUBDialogViewAction {
  std::shared_ptr<UIButton> button;
  /// As given when the action was added.
  UIEdgeInsets insets;
  std::shared_ptr<UIView> horizontalDivider;
  std::shared_ptr<UIView> verticalDivider;
  /// Runs when the button is tapped.
  std::function<void()> block;
  XUBDialogActionStyle style = XUBDialogActionStyle::kDefault;
};

/// The button of a dialog's action: it lays a title of several lines out beside its icon, centred vertically, and
/// mirrors itself for right-to-left layout.
class TKVx_XUBDialogActionFLXButton : public TKVx_FLXButton, public TKVx_XUBMultiLineButtonImplementsSizeThatFits {
 public:
  explicit TKVx_XUBDialogActionFLXButton(const CGRect& frame = {});

  /// The least height of the content, in points, before the content insets.
  CGFloat minimumContentHeight() const { return minimumContentHeight_; }
  void setMinimumContentHeight(CGFloat height) { updateLayout(minimumContentHeight_, height); }
  CGFloat minimumWidth() const { return minimumWidth_; }
  void setMinimumWidth(CGFloat width) { updateLayout(minimumWidth_, width); }
  /// Keeps the title's alignment when the button is mirrored.
  bool disableRTLTextAlignmentForTitle() const { return disableRTLTextAlignmentForTitle_; }
  void setDisableRTLTextAlignmentForTitle(bool disable) { disableRTLTextAlignmentForTitle_ = disable; }
  /// Kept for the dialog view, which leaves such a button's colours alone.
  bool disableAutomaticButtonColor() const { return disableAutomaticButtonColor_; }
  void setDisableAutomaticButtonColor(bool disable) { disableAutomaticButtonColor_ = disable; }
  /// Kept for the dialog view: the content insets its style gave.
  const UIEdgeInsets& calculatedContentEdgeInsets() const { return calculatedContentEdgeInsets_; }
  void setCalculatedContentEdgeInsets(const UIEdgeInsets& insets) { calculatedContentEdgeInsets_ = insets; }

  CGSize sizeThatFits(CGSize size) const override { return contentLayout(size).size; }
  void layoutSubviews() override;
  /// The size the content needs within `size`; with `shouldLayout`, a title of several lines and the icon are also
  /// placed for it.
  CGSize sizeOfContentsWithSize(CGSize size, bool shouldLayout);
  CGSize titleSizeWithWidth(CGFloat width) const;

 private:
  struct ContentLayout {
    CGSize size;
    /// Only for a title of several lines.
    std::optional<CGRect> imageFrame;
    std::optional<CGRect> titleFrame;
  };
  ContentLayout contentLayout(CGSize size) const;

  CGFloat minimumContentHeight_ = 0;
  CGFloat minimumWidth_ = 0;
  bool disableRTLTextAlignmentForTitle_ = false;
  bool disableAutomaticButtonColor_ = false;
  UIEdgeInsets calculatedContentEdgeInsets_;
};

/// The dialog's checkbox. It takes touches over at least 48 points of height.
class TKVx_XUBCheckboxButton : public UIButton {
 public:
  static constexpr CGFloat kMinimumTouchHeight = 48;

  using UIButton::UIButton;
  CGSize sizeThatFits(CGSize size) const override;
  bool pointInside(CGPoint point) const override;
};

/// Holds a caller's content over its whole area; it is as large as its first subview wants to be.
class TKVx_XUBDialogContentView : public UIView {
 public:
  using UIView::UIView;
  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize size) const override;
};
