#pragma once

#include <memory>
#include <optional>

#include "kits/content/rows/content_view.h"
#include "map_framework/components/collections/cell_factory.h"
#include "map_framework/components/ink/ink_view.h"
#include "platform/views/controls/image_view.h"

/// A view that has a say in the ink that a touch on it shows.
class TKVx_DRUXInkViewProvider {
 public:
  virtual std::shared_ptr<TKVx_FLXInkView> inkViewForTapAtPoint(CGPoint /*point*/) const { return nullptr; }
  virtual bool shouldHideInkViewForTapAtPoint(CGPoint /*point*/) const { return false; }

 protected:
  ~TKVx_DRUXInkViewProvider() = default;
};

/// The content view of a row that opens to show further rows.
class TKVx_DRUXExpandableHeaderContentView {
 public:
  virtual bool animatingCellExpansion() const = 0;
  /// Without an answer, the divider is hidden while the row is open or moving.
  virtual std::optional<bool> shouldHideDividerViewForCellExpansion() const { return {}; }

 protected:
  ~TKVx_DRUXExpandableHeaderContentView() = default;
};

/// Whether an expandable row shows its children.
enum class DRUXExpansionState { kCollapsed = 0, kExpanded = 1 };

/// The object of such a row.
class TKVx_DRUXExpandableContentViewObject {
 public:
  virtual DRUXExpansionState expansionState() const = 0;

 protected:
  ~TKVx_DRUXExpandableContentViewObject() = default;
};

CGFloat TKVx_DRUXCellCornerRadiusForStyleController(const TKVx_HWQCollectionViewStyleController& style);

/// Hosts a content view, and draws what depends on its place in the list: card, divider, hairlines and ink.
class TKVx_DRUXCollectionViewCell : public CollectionCell, public TKVx_DRUXInkViewProvider {
 public:
  using Style = TKVx_HWQCollectionViewStyleController;
  static constexpr bool shouldAppendObjectClassToReuseIdentifier = true;

  explicit TKVx_DRUXCollectionViewCell(const CGRect& frame = {});

  /// In whole points, with the divider and the card's ends.
  static CGFloat heightForObject(const CollectionObject& object, CGFloat itemWidth, NSIndexPath path,
                                 const UICollectionView& view, const Style& style);
  static CGFloat availableWidthForCellWidth(CGFloat width, const Style& style);
  static DRUXCellDividerType dividerTypeForObject(const CollectionObject* object);
  static CGFloat dividerLeftMarginForObject(const CollectionObject* object);

  // These two are read by the next style update.
  HWQOrdinalPosition sectionOrdinalPosition = HWQOrdinalPosition::kUnknown;
  /// The section runs from edge to edge, between hairlines.
  bool isFullBleedStyle = false;
  UIAccessibilityTraits additionalAccessibilityTraits = UIAccessibilityTraitNone;

  const std::shared_ptr<TKVx_XUBContentView>& innerContentView() const { return innerContentView_; }
  const ContentViewObjectPtr& innerContentViewObject() const { return object_; }
  UIView& dividerView() const { return *divider_; }
  UIView& topHairlineView() const { return *topHairline_; }
  UIView& bottomHairlineView() const { return *bottomHairline_; }

  /// Takes only content view objects.
  bool shouldUpdateCellWithObject(const CollectionObjectPtr& object) override;
  virtual void updateCellWithStyleController(const Style& style, NSIndexPath path);
  bool shouldHideDividerViewForExpansion() const;
  UIEdgeInsets safeAreaInsetsForContentViewFrame() const;

  std::shared_ptr<TKVx_FLXInkView> inkViewForTapAtPoint(CGPoint point) const override;
  void layoutSubviews() override;
  void prepareForReuse() override;
  void setSelected(bool selected) override;
  void setHighlighted(bool highlighted) override;
  std::string accessibilityLabel() const override;
  UIAccessibilityTraits accessibilityTraits() const override;

 private:
  /// Null for other kinds of object.
  const TKVx_DRUXBaseContentViewObject* row() const;
  bool drawsFullWidth() const { return row() && row()->alwaysDrawContentViewFullWidth; }
  bool hasDivider() const { return dividerTypeForObject(object_.get()) != DRUXCellDividerType::kNone; }
  UIEdgeInsets contentInsetsFor(const Style& style, bool card) const;
  void updateCorners(const Style& style, bool card);
  void updateLines(const Style& style, bool card, int section);

  ContentViewObjectPtr object_;
  std::shared_ptr<TKVx_XUBContentView> innerContentView_;
  std::shared_ptr<TKVx_FLXInkView> inkView_ = MakeView<TKVx_FLXInkView>();
  std::shared_ptr<UIImageView> backgroundImageView_ = MakeView<UIImageView>();
  std::shared_ptr<UIView> divider_;
  std::shared_ptr<UIView> topHairline_;
  std::shared_ptr<UIView> bottomHairline_;
  UIEdgeInsets contentInsets_;
  UIEdgeInsets dividerInsets_;
  CGFloat lineHeight_ = 0;
};
