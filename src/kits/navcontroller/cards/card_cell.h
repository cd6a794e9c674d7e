#pragma once

#include <memory>

#include "kits/content/rows/content_view.h"
#include "platform/views/collections/collection_cell.h"
#include "platform/views/collections/index_path.h"
#include "platform/views/controls/image_view.h"

/// What a row shows at its trailing edge.
enum class XUBCellAccessoryType { kNone = 0, kDisclosureIndicator = 1, kDetailDisclosureButton = 2 };

inline constexpr CGFloat TKVx_kXUBCardTableViewCellDisclosureIndicatorWidth = 18;
inline constexpr CGFloat TKVx_kXUBCardTableViewCellDetailDisclosureIndicatorWidth = 50;
/// How far editing moves a card's content aside for the edit control.
inline constexpr CGFloat TKVx_kXUBCardTableViewCellEditingOffsetX = 10;
/// How far a card on a tablet is padded in from each side while editing.
inline constexpr CGFloat TKVx_kXUBCardTableViewCellEditingInset = 14;

/// A row of a card table: one content view for its object, on the card background of its place in the section.
class TKVx_XUBCardTableViewCell : public UICollectionViewCell {
 public:
  static constexpr CGFloat kMinimumCellHeight = 50;
  static constexpr CGFloat minimumCellHeight() { return kMinimumCellHeight; }

  /// Cards never show their selected background.
  explicit TKVx_XUBCardTableViewCell(const CGRect& frame = {});

  const std::shared_ptr<TKVx_XUBContentView>& cardContentView() const { return cardContentView_; }
  /// Keeps the content view while the object's names the same class; no object leaves the cell empty. Always true.
  bool shouldUpdateCellWithObject(const ContentViewObjectPtr& object);
  const std::shared_ptr<UIView>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<UIView> view);
  XUBCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(XUBCellAccessoryType type) { accessoryType_ = type; }
  /// Transparent cells draw no card.
  virtual bool isTransparent() const { return false; }

  /// Where a row's content goes in the table: inside the card's border, short of the room an accessory takes.
  static CGRect contentBoundsWithTableView(const class TKVx_XUBTableView& table,
                                           XUBCellAccessoryType accessory = XUBCellAccessoryType::kNone);
  /// At least the minimum height, as the object's view class measures it in the width of the content bounds, short
  /// of the accessory that the table's actions give the row.
  static CGFloat heightForObject(const TKVx_DRUXContentViewObject& object, NSIndexPath path,
                                 const class TKVx_XUBTableView& table);

  /// Whether a tap on the row does something; only such a row shows selection.
  bool cellIsActionable() const;
  using UICollectionViewCell::setSelected;
  void setSelected(bool selected) override;

  void prepareForReuse() override;
  void layoutSubviews() override;

 protected:
  /// Editing moves the card's content aside for the edit control, or on a tablet pads the card in from its sides.
  void willTransitionToState(unsigned state) override;
  void didTransitionToState(unsigned state) override;

 private:
  std::shared_ptr<TKVx_XUBContentView> cardContentView_;
  bool stateTransitioning_ = false;  ///< Its layout animates only then.
  std::shared_ptr<UIView> accessoryView_;
  XUBCellAccessoryType accessoryType_ = XUBCellAccessoryType::kNone;
};

/// A row without a card of its own.
class TKVx_XUBTransparentTableViewCell : public TKVx_XUBCardTableViewCell {
 public:
  using TKVx_XUBCardTableViewCell::TKVx_XUBCardTableViewCell;
  bool isTransparent() const override { return true; }
};

/// The chevron at the end of a row that leads on.
class TKVx_XUBDisclosureAccessoryView : public UIImageView {
 public:
  using UIImageView::UIImageView;
  static std::shared_ptr<TKVx_XUBDisclosureAccessoryView> accessoryView(bool mirrored = false);
};
