#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/content/rows/collection_view_cell.h"
#include "platform/views/input/gesture_recognizer.h"

/// The classes of a stacked row's children. Rows with equal layouts reuse each other's child views.
class TKVx_DRUXStackedContentViewObjectCellReuseLayout {
 public:
  /// None for no children.
  static std::optional<TKVx_DRUXStackedContentViewObjectCellReuseLayout> create(
      const std::vector<ContentViewObjectPtr>& objects);

  const std::string& reuseIdentifierSuffix() const { return suffix_; }
  bool operator==(const TKVx_DRUXStackedContentViewObjectCellReuseLayout&) const = default;

 private:
  TKVx_DRUXStackedContentViewObjectCellReuseLayout() = default;

  std::string suffix_;
};

/// Gives every stacked row that is made from now on a reuse layout.
void DRUXForceContentViewReuse();

void DRUXConfigureContainerCornerRadius(UIView& view, CGFloat radius);
void TKVx_DRUXConfigureContainerBorder(UIView& view, bool enabled);
void DRUXConfigureContainerShadow(UIView& view, bool enabled);
/// The children, but for the last, that choose a divider of their own.
size_t CountNumberOfVerticalDividersForNestedCVOs(const std::vector<ContentViewObjectPtr>& objects);

/// Whether the children of a stacked row go under each other or beside each other.
enum class DRUXStackedLayoutType { kVertical = 0, kHorizontal = 1 };

class TKVx_DRUXStackedContentViewObject;

/// Hears of taps on a stacked row's children.
class DRUXStackedContentViewObjectDelegate {
 public:
  virtual ~DRUXStackedContentViewObjectDelegate() = default;
  /// The point is in the child.
  virtual void didTapStackedContentView(TKVx_DRUXStackedContentViewObject& object, TKVx_XUBContentView& child,
                                        CGPoint point) = 0;
  virtual void accessibilityElementDidBecomeFocused(TKVx_DRUXStackedContentViewObject&) {}
};

/// Several rows in one, under or beside each other, in a container that may be framed.
class TKVx_DRUXStackedContentViewObject : public TKVx_DRUXBaseContentViewObject {
 public:
  using ReuseLayout = TKVx_DRUXStackedContentViewObjectCellReuseLayout;

  explicit TKVx_DRUXStackedContentViewObject(std::vector<ContentViewObjectPtr> children,
                                             std::optional<ReuseLayout> cellReuseLayout = {});

  DRUXStackedLayoutType layoutType = DRUXStackedLayoutType::kVertical;
  /// Between children that stand side by side.
  bool enableHorizontalDivider = false;
  bool enableContainerBorder = false;
  bool enableContainerShadow = false;
  CGFloat cornerRadius = 0;
  UIColor containerBackgroundColor;
  /// Above 0, the row is measured at this width.
  CGFloat availableWidthOverride = 0;

  bool userInteractionEnabled = true;
  bool shouldCancelTapsToViews = true;
  bool shouldHideInkView = false;
  std::weak_ptr<DRUXStackedContentViewObjectDelegate> delegate;
  /// Handed to the row's tap recogniser.
  struct {
    std::function<bool()> shouldBegin;
    std::function<bool(const UITouch&)> shouldReceiveTouch;
    std::function<bool(UIGestureRecognizer&)> shouldRecognizeSimultaneously;
  } tapGestureDelegate;

  const std::vector<ContentViewObjectPtr>& stackedContentViewObjects() const { return children_; }
  const std::optional<ReuseLayout>& cellReuseLayout() const { return reuseLayout_; }

  const ContentViewClass& contentViewClass() const override;
  std::string reuseIdentifierSuffix() const override {
    return reuseLayout_ ? reuseLayout_->reuseIdentifierSuffix() : std::string();
  }
  CGFloat widthForMeasuring(CGFloat available) const override {
    return availableWidthOverride > 0 ? availableWidthOverride : available;
  }

 private:
  std::vector<ContentViewObjectPtr> children_;
  std::optional<ReuseLayout> reuseLayout_;
};

/// Shows a stacked row: a view for each child, with the dividers between them.
class TKVx_DRUXStackedContentView : public TKVx_DRUXBaseContentView, public TKVx_DRUXInkViewProvider {
 public:
  explicit TKVx_DRUXStackedContentView(const CGRect& frame = {});

  static CGFloat heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width);

  const std::vector<std::shared_ptr<TKVx_XUBContentView>>& stackedContentViews() const { return children_; }
  const std::vector<std::shared_ptr<UIView>>& dividerViews() const { return dividers_; }

  void updateViewWithObject(const ContentViewObjectPtr& object) override;
  void prepareForReuse() override;
  void layoutSubviews() override;
  bool shouldHideInkViewForTapAtPoint(CGPoint /*point*/) const override { return row() && row()->shouldHideInkView; }
  std::string accessibilityLabel() const override;
  std::vector<UIAccessibilityCustomAction> accessibilityCustomActions() const override;
  Elements accessibilityElements() const override { return {children_.begin(), children_.end()}; }
  void accessibilityElementDidBecomeFocused() override;

 private:
  TKVx_DRUXStackedContentViewObject* row() const { return objectAs<TKVx_DRUXStackedContentViewObject>(); }
  bool canReuseChildrenFor(const TKVx_DRUXStackedContentViewObject& next) const;
  void tearDown();
  void updateChildren();
  void updateDividers();
  void layOutVertically();
  void layOutHorizontally();
  void handleTap();

  std::shared_ptr<UIView> container_ = MakeView();
  std::shared_ptr<UITapGestureRecognizer> tap_ = std::make_shared<UITapGestureRecognizer>();
  /// Empty, or one for each of the object's children.
  std::vector<std::shared_ptr<TKVx_XUBContentView>> children_;
  std::vector<std::shared_ptr<UIView>> dividers_;
};
