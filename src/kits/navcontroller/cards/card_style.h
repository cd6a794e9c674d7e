#pragma once

#include <map>
#include <memory>
#include <string>

#include "kits/content/rows/content_view.h"
#include "platform/graphics/image.h"
#include "platform/graphics/path.h"
#include "platform/views/collections/index_path.h"
#include "platform/views/view.h"

class TKVx_XUBCardTableViewCell;
class TKVx_XUBTableView;
class UICollectionViewCell;

inline constexpr CGFloat TKVx_kXUBCardStyleBorderWidth = 1;

// Tags of the background views that the cell layout knows.
inline constexpr int kXUBNilHeaderViewTag = 100000;
inline constexpr int kXUBHeaderCardBackgroundTag = 100001;
inline constexpr int kXUBTransparentCellBackgroundTag = 100002;

/// The look of a card: a rounded, bordered and shadowed background for each place of a row in its section, with an
/// inset divider under every row but the last. Its pictures are drawn once for each place and kept.
class TKVx_XUBCardStyle {
 public:
  static constexpr UIEdgeInsets kCardPaddingiPad = UIEdgeInsets::all(24);
  static constexpr UIEdgeInsets kCardPadding = UIEdgeInsets::all(16);

  TKVx_XUBCardStyle();
  virtual ~TKVx_XUBCardStyle() = default;

  bool usesDarkTheme() const { return usesDarkTheme_; }
  void setUsesDarkTheme(bool dark);
  bool shouldInsetCellDividers() const { return shouldInsetCellDividers_; }
  void setShouldInsetCellDividers(bool inset) { shouldInsetCellDividers_ = inset; }
  const UIColor& innerBackgroundColor() const { return innerBackgroundColor_; }

  /// The divider insets of the device.
  static UIEdgeInsets dividerInsets();
  static CGFloat shadowPlusBorderWidthForCardStyle(const TKVx_XUBCardStyle& style) { return style.shadowWidth_ + 1; }

  int cacheKeyForFirst(bool first, bool last, bool highlighted, bool drawDivider) const;
  /// Tells the backgrounds apart; always above 3.
  int backgroundTagForFirst(bool first, bool last, bool drawDivider) const;
  /// The divider along the bottom of `rect`.
  CGPath dividerPathForRect(const CGRect& rect) const;
  /// Resizable.
  UIImage imageForFirst(bool first, bool last, bool highlighted, bool drawDivider) const;
  /// Gives the cell the background of its place in its section.
  void applyBackgroundToCell(UICollectionViewCell& cell, bool first, bool last, bool drawDivider) const;

 private:
  CGFloat borderRadius_ = 1.5;
  CGFloat shadowWidth_ = 1;
  UIColor shadowColor_ = UIColor::withWhite(0, 0.1);
  UIColor borderColor_ = UIColor::withWhite(0, 0.05);
  UIColor innerBackgroundColor_ = UIColor::whiteColor();
  UIColor highlightedTop_ = UIColor::withWhite(224 / 255.0);
  UIColor highlightedBottom_ = UIColor::withWhite(224 / 255.0);
  UIColor dividerColor_;
  bool usesDarkTheme_ = false;
  bool shouldInsetCellDividers_ = true;
  mutable std::map<int, UIImage> images_;
};

/// Lays out the cards of a table: the insets of backgrounds and contents, the extra height of a row's border and
/// hairline, section header cards and header and footer heights. It also gives each row its background.
class TKVx_XUBTableCellStyle : public TKVx_XUBCardStyle {
 public:
  static constexpr UIEdgeInsets kSectionHeaderContentInsets_iPad = {10, 30, -2, 30};
  static constexpr UIEdgeInsets kSectionHeaderContentInsets_iPhone = {10, 9, -2, 9};

  TKVx_XUBTableCellStyle();

  /// The first table view that holds the view.
  static TKVx_XUBTableView* parentTableViewForCell(const UIView& cell);
  static CGFloat backgroundViewHorizontalInsetForTableView(const TKVx_XUBTableView& table);
  static UIEdgeInsets backgroundViewHorizontalInsetsForTableView(const TKVx_XUBTableView& table);
  static UIEdgeInsets contentViewInsetsForTableView(const TKVx_XUBTableView& table);
  static UIEdgeInsets contentViewInsetsAtIndexPath(NSIndexPath path, const TKVx_XUBTableView& table);
  /// The border's and hairline's share of a row's height.
  static CGFloat extraHeightForCellAtIndexPath(NSIndexPath path, const TKVx_XUBTableView& table);
  /// The width of a hairline: 1.5 points on a sharp screen, 1 otherwise.
  static CGFloat hairline();
  static void layoutSubviewsOfCell(TKVx_XUBCardTableViewCell& cell, const TKVx_XUBTableView& table,
                                   bool hasCellDivider);
  /// In the table that holds the cell; with a divider unless the cell says it draws none.
  static void layoutSubviewsOfCell(TKVx_XUBCardTableViewCell& cell);
  static void layoutSubviewsOfCell(TKVx_XUBCardTableViewCell& cell, bool hasCellDivider);
  static CGFloat tableViewHeightForHeaderInSection(const TKVx_XUBTableView& table, int section,
                                                   const std::string& sectionTitle);
  static CGFloat tableViewHeightForFooterInSection(const TKVx_XUBTableView& table, int section);
  static void prepareTableView(TKVx_XUBTableView& table);
  static std::shared_ptr<UIView> nilHeaderViewForTableView(const TKVx_XUBTableView& table);

  /// A card that shows the object, in a container as wide as the table.
  std::shared_ptr<UIView> tableViewViewForContentViewObject(TKVx_XUBTableView& table,
                                                            const ContentViewObjectPtr& object, int section);
  void tableViewUpdateBackgroundForHeaderView(TKVx_XUBTableView& table, UIView& headerView, int section);
  void tableViewWillDisplayCell(TKVx_XUBTableView& table, UICollectionViewCell& cell, NSIndexPath path);
  bool shouldLayoutCellViewsForRTL() const;
  /// Cards are dark by night, like the text on them.
  void followAppearanceOfTable(const TKVx_XUBTableView& table);
  const UIEdgeInsets& sectionHeaderInsets() const { return sectionHeaderInsets_; }

 private:
  UIEdgeInsets sectionHeaderInsets_;
  bool didSizeSections_ = false;
};
