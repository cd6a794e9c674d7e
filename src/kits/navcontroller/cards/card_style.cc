#include "kits/navcontroller/cards/card_style.h"

#include <algorithm>

#include "kits/navcontroller/cards/card_cell.h"
#include "kits/navcontroller/cards/table_view.h"
#include "kits/navcontroller/resources/dialog_resources.h"
#include "kits/style/images/svg_images.h"
#include "map_framework/components/support/kit_resources.h"
#include "map_framework/components/support/right_to_left.h"
#include "platform/graphics/context.h"
#include "platform/graphics/traits.h"
#include "platform/views/controls/image_view.h"
#include "platform/views/window.h"

namespace {

constexpr char kCardStyleBundle[] = "CardStyle.bundle";
/// How far a card's picture reaches on each side before its middle stretches.
constexpr CGFloat kImageCap = 24;

bool IsSharpScreen() { return MainScreenScale() > 1; }

UIColor DividerColor() {
  InstallSVGRenderer();  // The divider is drawn from a vector picture.
  return UIColor::withPatternImage(TKVx_XUBResources::imageWithResourceName("cell_divider", kCardStyleBundle));
}

}  // namespace

// The card style.

TKVx_XUBCardStyle::TKVx_XUBCardStyle() : dividerColor_(DividerColor()) {}

void TKVx_XUBCardStyle::setUsesDarkTheme(bool dark) {
  if (dark == usesDarkTheme_) return;
  usesDarkTheme_ = dark;
  innerBackgroundColor_ = dark ? UIColor::blackColor() : UIColor::whiteColor();
  highlightedTop_ = UIColor::withWhite(dark ? 85 / 255.0 : 224 / 255.0);
  highlightedBottom_ = UIColor::withWhite(dark ? 34 / 255.0 : 224 / 255.0);
  images_.clear();
}

UIEdgeInsets TKVx_XUBCardStyle::dividerInsets() { return UIScreen::main().isPad() ? kCardPaddingiPad : kCardPadding; }

int TKVx_XUBCardStyle::cacheKeyForFirst(bool first, bool last, bool highlighted, bool drawDivider) const {
  return first + 2 * last + 4 * highlighted + 8 * drawDivider + 16 * shouldInsetCellDividers_;
}

int TKVx_XUBCardStyle::backgroundTagForFirst(bool first, bool last, bool drawDivider) const {
  return last + 2 * first + 4 + 8 * !drawDivider + 16 * !shouldInsetCellDividers_;
}

CGPath TKVx_XUBCardStyle::dividerPathForRect(const CGRect& rect) const {
  const UIEdgeInsets insets = shouldInsetCellDividers_ ? dividerInsets() : UIEdgeInsets();
  CGPath path;
  path.moveTo({rect.minX() + 0.5 + insets.left, rect.maxY() + 0.5});
  path.addLineTo({rect.maxX() - 0.5 - insets.right, rect.maxY() + 0.5});
  path.closeSubpath();
  return path;
}

UIImage TKVx_XUBCardStyle::imageForFirst(bool first, bool last, bool highlighted, bool drawDivider) const {
  const int key = cacheKeyForFirst(first, last, highlighted, drawDivider);
  if (const auto cached = images_.find(key); cached != images_.end()) return cached->second;
  const CGFloat side = 2 * kImageCap + 1;
  const CGRect bounds = {0, 0, side, side};
  UIImage image = RenderImage(bounds.size, 0, [&](CGContext& context) {
    // The card runs on past the picture's top or bottom where the section goes on.
    CGRect card = bounds.inset({first ? shadowWidth_ : -borderRadius_ - 1, shadowWidth_,
                                last ? shadowWidth_ + 1 : -borderRadius_ - 1, shadowWidth_});
    const CGPath outline = CGPath::withRoundedRect(card, borderRadius_);
    context.drawShadow(outline, {.offset = {0, 0.5}, .blur = shadowWidth_, .color = shadowColor_});
    context.setFillColor(borderColor_);
    context.fillPath(outline);
    const CGRect inner = card.inset(UIEdgeInsets::all(TKVx_kXUBCardStyleBorderWidth * 0.5));
    const CGPath innerPath = CGPath::withRoundedRect(inner, std::max<CGFloat>(borderRadius_ - 0.5, 0));
    if (highlighted) {
      context.fillPath(innerPath, {.stops = {{0, highlightedTop_}, {1, highlightedBottom_}},
                                   .start = {0, inner.minY()},
                                   .end = {0, inner.maxY()}});
    } else {
      context.setFillColor(innerBackgroundColor_);
      context.fillPath(innerPath);
    }
    if (drawDivider && !last) {
      context.setStrokeColor(dividerColor_);
      context.setLineWidth(1);
      context.strokePath(dividerPathForRect(bounds.inset({0, 0, 1, 0})));
    }
  });
  image = image.resizableImageWithCapInsets(UIEdgeInsets::all(kImageCap));
  images_.emplace(key, image);
  return image;
}

void TKVx_XUBCardStyle::applyBackgroundToCell(UICollectionViewCell& cell, bool first, bool last,
                                              bool drawDivider) const {
  const auto background = MakeView<UIImageView>(imageForFirst(first, last, false, drawDivider));
  background->setTag(backgroundTagForFirst(first, last, drawDivider));
  cell.setBackgroundView(background);
  cell.setSelectedBackgroundView(MakeView<UIImageView>(imageForFirst(first, last, true, drawDivider)));
}

// The table cell style.

TKVx_XUBTableCellStyle::TKVx_XUBTableCellStyle()
    : sectionHeaderInsets_(UIScreen::main().isPad() ? kSectionHeaderContentInsets_iPad
                                                    : kSectionHeaderContentInsets_iPhone) {}

TKVx_XUBTableView* TKVx_XUBTableCellStyle::parentTableViewForCell(const UIView& cell) {
  for (UIView* view = cell.superview(); view; view = view->superview()) {
    if (auto* table = dynamic_cast<TKVx_XUBTableView*>(view)) return table;
  }
  return nullptr;
}

CGFloat TKVx_XUBTableCellStyle::backgroundViewHorizontalInsetForTableView(const TKVx_XUBTableView& table) {
  switch (table.style()) {
    case UITableViewStyle::kPlain:
      return 17;
    case UITableViewStyle::kGrouped:
      return UIScreen::main().isPad() && table.frame().width() > 320 ? 30 : 9;
  }
  return 0;
}

UIEdgeInsets TKVx_XUBTableCellStyle::backgroundViewHorizontalInsetsForTableView(const TKVx_XUBTableView& table) {
  const CGFloat inset = backgroundViewHorizontalInsetForTableView(table);
  const UIEdgeInsets safe = table.safeAreaInsets();
  return {0, std::max(inset, safe.left), 0, std::max(inset, safe.right)};
}

UIEdgeInsets TKVx_XUBTableCellStyle::contentViewInsetsForTableView(const TKVx_XUBTableView& table) {
  UIEdgeInsets insets = backgroundViewHorizontalInsetsForTableView(table);
  const CGFloat extra = TKVx_kXUBCardStyleBorderWidth + (IsSharpScreen() ? 0.5 : 1.0);
  insets.left += extra;
  insets.right += extra;
  return insets;
}

CGFloat TKVx_XUBTableCellStyle::hairline() { return TKVx_kXUBCardStyleBorderWidth + (IsSharpScreen() ? 0.5 : 0); }

UIEdgeInsets TKVx_XUBTableCellStyle::contentViewInsetsAtIndexPath(NSIndexPath path, const TKVx_XUBTableView& table) {
  UIEdgeInsets insets = contentViewInsetsForTableView(table);
  const int rows = table.numberOfRowsInSection(path.section);
  if (rows <= 1 || path.item == 0) insets.top += hairline();
  if (rows <= 1 || path.item == rows - 1) insets.bottom += hairline();
  return insets;
}

CGFloat TKVx_XUBTableCellStyle::extraHeightForCellAtIndexPath(NSIndexPath path, const TKVx_XUBTableView& table) {
  const int rows = table.dataSourceRowsInSection(path.section);
  if (rows <= 1) return 2 * hairline();
  if (path.item == 0 || path.item == rows - 1) return hairline();
  return 1;
}

void TKVx_XUBTableCellStyle::layoutSubviewsOfCell(TKVx_XUBCardTableViewCell& cell) {
  layoutSubviewsOfCell(cell, /*hasCellDivider=*/true);
}

void TKVx_XUBTableCellStyle::layoutSubviewsOfCell(TKVx_XUBCardTableViewCell& cell, bool hasCellDivider) {
  if (const TKVx_XUBTableView* table = parentTableViewForCell(cell)) layoutSubviewsOfCell(cell, *table, hasCellDivider);
}

void TKVx_XUBTableCellStyle::layoutSubviewsOfCell(TKVx_XUBCardTableViewCell& cell, const TKVx_XUBTableView& table,
                                                  bool hasCellDivider) {
  const auto& background = cell.backgroundView();
  if (!background || background->tag() == 0 || background->tag() == kXUBHeaderCardBackgroundTag) return;
  const CGRect area = cell.bounds().inset(backgroundViewHorizontalInsetsForTableView(table));
  UIView::performWithoutAnimation([&] {
    background->setFrame(area);
    if (cell.selectedBackgroundView()) cell.selectedBackgroundView()->setFrame(area);
  });
  const NSIndexPath path = table.indexPathForCell(cell).value_or(NSIndexPath{0, 0});
  UIEdgeInsets insets = contentViewInsetsAtIndexPath(path, table);
  insets.left -= area.minX();
  insets.right -= cell.bounds().width() - area.maxX();
  const int rows = table.dataSourceRowsInSection(path.section);
  if (hasCellDivider && rows >= 2 && path.item != rows - 1) insets.bottom += 1;

  const auto& accessory = cell.accessoryView();
  CGFloat accessoryWidth = accessory ? accessory->bounds().width() : 0;
  if (cell.accessoryType() == XUBCellAccessoryType::kDetailDisclosureButton) {
    accessoryWidth = TKVx_kXUBCardTableViewCellDetailDisclosureIndicatorWidth;
  }
  insets.right += accessoryWidth;
  if (accessory) {
    const CGRect frame = accessory->frame();
    accessory->setFrame({{area.maxX() - accessoryWidth - 16, frame.minY()}, frame.size});
    insets.right += 6;
  }
  if (UIScreen::main().isPad() && cell.isEditing()) {
    const CGRect padded =
        area.inset({0, TKVx_kXUBCardTableViewCellEditingInset, 0, TKVx_kXUBCardTableViewCellEditingInset});
    background->setFrame(padded);
    cell.contentView()->setFrame(padded);
    return;
  }
  cell.contentView()->setFrame(area.inset(insets));
}

CGFloat TKVx_XUBTableCellStyle::tableViewHeightForHeaderInSection(const TKVx_XUBTableView& table, int section,
                                                                  const std::string& sectionTitle) {
  if (sectionTitle.empty()) return table.style() == UITableViewStyle::kGrouped ? 10 : 0;
  if (section > 0) return 61;
  const auto& header = table.tableHeaderView();
  return header && header->tag() == kXUBNilHeaderViewTag ? 62 - header->bounds().height() : 62;
}

CGFloat TKVx_XUBTableCellStyle::tableViewHeightForFooterInSection(const TKVx_XUBTableView& table, int section) {
  const int sections = table.dataSourceSections();
  const bool last = sections > 0 ? section == sections - 1 : section == 0;
  return last ? 11 : 1;
}

void TKVx_XUBTableCellStyle::prepareTableView(TKVx_XUBTableView& table) {
  table.setBackgroundColor(TKVx_XUBResources::backgroundColor());
}

std::shared_ptr<UIView> TKVx_XUBTableCellStyle::nilHeaderViewForTableView(const TKVx_XUBTableView& table) {
  const auto view = MakeView<UIView>(CGRect(0, 0, table.bounds().width(), 1));
  view->setTag(kXUBNilHeaderViewTag);
  return view;
}

std::shared_ptr<UIView> TKVx_XUBTableCellStyle::tableViewViewForContentViewObject(TKVx_XUBTableView& table,
                                                                                  const ContentViewObjectPtr& object,
                                                                                  int section) {
  followAppearanceOfTable(table);
  const auto cell = MakeView<TKVx_XUBCardTableViewCell>();
  cell->shouldUpdateCellWithObject(object);
  const bool empty = table.numberOfRowsInSection(section) == 0;
  const auto background = MakeView<UIImageView>(imageForFirst(true, empty, false, true));
  background->setTag(kXUBHeaderCardBackgroundTag);
  cell->setBackgroundView(background);
  const auto container = MakeView<UIView>(CGRect(0, 0, table.bounds().width(), 50));
  cell->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  cell->setBackgroundColor(table.backgroundColor());
  cell->setUserInteractionEnabled(false);

  if (!didSizeSections_) {
    const auto cells = table.visibleCells();
    const auto measured =
        std::ranges::find_if(cells, [](const auto& each) { return each->backgroundView() != nullptr; });
    if (measured != cells.end()) {
      (*measured)->layoutIfNeeded();
      const CGRect frame =
          (*measured)->backgroundView()->convertRectToView((*measured)->backgroundView()->bounds(), &table);
      sectionHeaderInsets_.left = frame.minX();
      sectionHeaderInsets_.right = table.bounds().maxX() - frame.maxX();
      didSizeSections_ = true;
    } else if (!cells.empty()) {
      sectionHeaderInsets_ = {};
      didSizeSections_ = true;
    }
  }
  cell->setFrame(container->bounds().inset(sectionHeaderInsets_));
  container->addSubview(cell);
  return container;
}

void TKVx_XUBTableCellStyle::tableViewUpdateBackgroundForHeaderView(TKVx_XUBTableView& table, UIView& headerView,
                                                                    int section) {
  if (headerView.subviews().empty()) return;
  auto* cell = dynamic_cast<TKVx_XUBCardTableViewCell*>(headerView.subviews().front().get());
  if (!cell) return;
  const bool empty = table.numberOfRowsInSection(section) == 0;
  const auto background = MakeView<UIImageView>(imageForFirst(true, empty, false, true));
  background->setFrame(cell->bounds());
  background->setTag(kXUBHeaderCardBackgroundTag);
  cell->setBackgroundView(background);
  cell->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  cell->setFrame(headerView.bounds().inset(sectionHeaderInsets_));
}

void TKVx_XUBTableCellStyle::tableViewWillDisplayCell(TKVx_XUBTableView& table, UICollectionViewCell& cell,
                                                      NSIndexPath path) {
  followAppearanceOfTable(table);
  cell.setBackgroundColor(UIColor::clearColor());
  auto* card = dynamic_cast<TKVx_XUBCardTableViewCell*>(&cell);
  if (card && card->isTransparent()) {
    cell.setBackgroundColor(table.backgroundColor());
    const auto background = MakeView<UIView>();
    background->setBackgroundColor(table.backgroundColor());
    background->setTag(kXUBTransparentCellBackgroundTag);
    cell.setBackgroundView(background);
  } else if (card) {
    const int rows = table.dataSourceRowsInSection(path.section);
    applyBackgroundToCell(cell, path.item == 0, path.item == rows - 1, /*drawDivider=*/true);
    cell.setBackgroundColor(table.backgroundColor());
  } else if (usesDarkTheme()) {
    // By night a plain cell is picked out by a dark picture just inside its edges.
    const UIImage image = TKVx_XUBResources::cellBackgroundSelectedDarkImage();
    const auto picture = MakeView<UIImageView>(image);
    picture->setFrame({{2, 2}, image.size()});
    picture->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
    const auto holder = MakeView<UIView>();
    holder->setFrame(CGRect{{}, image.size()}.inset(UIEdgeInsets::all(-2)));
    holder->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
    holder->addSubview(picture);
    cell.setSelectedBackgroundView(holder);
  } else {
    cell.setBackgroundColor(table.backgroundColor());
  }
  if (!card) return;
  if (card->accessoryType() == XUBCellAccessoryType::kDisclosureIndicator) {
    card->setAccessoryView(TKVx_XUBDisclosureAccessoryView::accessoryView(shouldLayoutCellViewsForRTL()));
  } else if (dynamic_cast<TKVx_XUBDisclosureAccessoryView*>(card->accessoryView().get())) {
    card->setAccessoryView(nullptr);
  }
}

void TKVx_XUBTableCellStyle::followAppearanceOfTable(const TKVx_XUBTableView& table) {
  setUsesDarkTheme(table.traitCollection().userInterfaceStyle == UIUserInterfaceStyle::kDark);
}

bool TKVx_XUBTableCellStyle::shouldLayoutCellViewsForRTL() const { return TKVx_XUBShouldLayoutForRTL(); }
