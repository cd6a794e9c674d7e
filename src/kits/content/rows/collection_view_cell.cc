#include "kits/content/rows/collection_view_cell.h"

#include <cmath>

#include "map_framework/appearance/colors.h"
#include "map_framework/components/support/view_helpers.h"

using Cell = TKVx_DRUXCollectionViewCell;

namespace {

constexpr CGFloat kWideTabletMargin = 8;

CGFloat BorderInsetForStyleController(const Cell::Style& style) {
  if (std::abs(style.borderWidth) < std::numeric_limits<CGFloat>::epsilon()) return style.borderWidth;
  return std::max(style.borderWidth / 2, 1 / MainScreenScale());
}

/// From the edge of a cell to the inside of its card.
CGFloat CardInset(const Cell::Style& style) { return style.shadowWidth + BorderInsetForStyleController(style); }

}  // namespace

CGFloat TKVx_DRUXCellCornerRadiusForStyleController(const Cell::Style& style) {
  return std::max(0.0, style.borderRadius - BorderInsetForStyleController(style));
}

Cell::TKVx_DRUXCollectionViewCell(const CGRect& frame)
    : CollectionCell(frame),
      divider_(TKVx_DRUXCellDividerView()),
      topHairline_(TKVx_DRUXCellDividerView()),
      bottomHairline_(TKVx_DRUXCellDividerView()) {
  inkView_->setMaxRippleRadius(-1);
  contentView()->addSubview(inkView_);
  setBackgroundView(backgroundImageView_);
  topHairline_->setBackgroundColor(TKVx_DRUXThickDividerColor());
  bottomHairline_->setBackgroundColor(TKVx_DRUXThickDividerColor());
  for (const auto& line : {divider_, topHairline_, bottomHairline_}) {
    line->setHidden(true);
    backgroundImageView_->addSubview(line);
  }
}

CGFloat Cell::heightForObject(const CollectionObject& object, CGFloat itemWidth, NSIndexPath path,
                              const UICollectionView& view, const Style& style) {
  const auto* content = dynamic_cast<const TKVx_DRUXContentViewObject*>(&object);
  CGFloat height = content ? HeightOfContentViewObject(
                                 *content, content->widthForMeasuring(availableWidthForCellWidth(itemWidth, style)))
                           : 0;
  const bool framed = style.cellStyle != HWQCellStyle::kPlain;
  if (framed && path.item == 0) height += CardInset(style);
  if (framed && path.item == view.numberOfItemsInSection(path.section) - 1) {
    height += CardInset(style);
  } else if (dividerTypeForObject(&object) != DRUXCellDividerType::kNone) {
    height += style.cellDividerHeight;
  }
  return std::ceil(height);
}

CGFloat Cell::availableWidthForCellWidth(CGFloat width, const Style& style) {
  return style.cellStyle == HWQCellStyle::kPlain ? width : width - 2 * CardInset(style);
}

DRUXCellDividerType Cell::dividerTypeForObject(const CollectionObject* object) {
  const auto* row = dynamic_cast<const TKVx_DRUXBaseContentViewObject*>(object);
  return row ? row->cellDividerType : DRUXCellDividerType::kNone;
}

CGFloat Cell::dividerLeftMarginForObject(const CollectionObject* object) {
  const auto* row = dynamic_cast<const TKVx_DRUXBaseContentViewObject*>(object);
  return row && row->cellDividerType == DRUXCellDividerType::kInset ? row->insetDividerMargin() : 0;
}

const TKVx_DRUXBaseContentViewObject* Cell::row() const {
  return dynamic_cast<const TKVx_DRUXBaseContentViewObject*>(object_.get());
}

bool Cell::shouldUpdateCellWithObject(const CollectionObjectPtr& object) {
  auto content = std::dynamic_pointer_cast<TKVx_DRUXContentViewObject>(object);
  if (!content) return false;
  object_ = std::move(content);
  const ContentViewClass& viewClass = object_->contentViewClass();
  if (UIView* old = innerContentView_.get(); !old || typeid(*old) != viewClass.type) {
    if (old) old->removeFromSuperview();
    innerContentView_ = viewClass.make();
    innerContentView_->setFrame(contentView()->bounds());
    contentView()->addSubview(innerContentView_);
  }
  innerContentView_->updateViewWithObject(object_);
  innerContentView_->setNeedsLayout();
  setNeedsLayout();
  return true;
}

void Cell::updateCellWithStyleController(const Style& style, NSIndexPath path) {
  const bool card = style.isCardStyleAtSectionIndex(path.section);
  const bool hasBackground =
      card || (row() && !TKVColorIsClearOrNil(row()->backgroundColor)) || style.delegatedBackgroundColor(path);
  backgroundImageView_->setImage(
      hasBackground ? style.cellBackgroundImage(sectionOrdinalPosition, path, traitCollection()) : UIImage());
  contentInsets_ = contentInsetsFor(style, card);
  updateCorners(style, card);
  updateLines(style, card, path.section);
  setNeedsLayout();
}

UIEdgeInsets Cell::contentInsetsFor(const Style& style, bool card) const {
  UIEdgeInsets insets{.bottom = hasDivider() ? style.cellDividerHeight : 0};
  if (card) {
    insets.left = insets.right = CardInset(style);
    if (IsFirstInSection(sectionOrdinalPosition)) insets.top = CardInset(style);
    if (IsLastInSection(sectionOrdinalPosition)) insets.bottom = CardInset(style);
  }
  if (TKVx_DRUXDeviceStyleGetOverrideToAlwaysBeSmall() && TKVx_DRUXIsiPadIdiom() && !drawsFullWidth() &&
      !isFullBleedStyle && traitCollection().horizontalSizeClass == UIUserInterfaceSizeClass::kRegular) {
    insets.left += kWideTabletMargin;
    insets.right += kWideTabletMargin;
  }
  // What rounding the cell's height has added is kept from the content.
  if (object_ && object_->contentViewClass().heightForObject) {
    const CGFloat needed = HeightOfContentViewObject(*object_, availableWidthForCellWidth(bounds().width(), style));
    const CGFloat slack = bounds().height() - insets.vertical() - needed;
    if (slack > 0 && slack < 1) insets.bottom += slack;
  }
  return insets;
}

void Cell::updateCorners(const Style& style, bool card) {
  unsigned corners = 0;
  if (!card || IsFirstInSection(sectionOrdinalPosition)) corners |= kCALayerMinXMinYCorner | kCALayerMaxXMinYCorner;
  if (!card || IsLastInSection(sectionOrdinalPosition)) corners |= kCALayerMinXMaxYCorner | kCALayerMaxXMaxYCorner;
  for (CALayer* layer : {&contentView()->layer(), &inkView_->layer()}) {
    layer->setCornerRadius(card ? TKVx_DRUXCellCornerRadiusForStyleController(style) : 0);
    layer->setMaskedCorners(corners);
  }
}

void Cell::updateLines(const Style& style, bool card, int section) {
  const bool last = IsLastInSection(sectionOrdinalPosition);
  const bool hairlines = isFullBleedStyle && !(row() && row()->omitSectionHairlineDivider);
  topHairline_->setHidden(!hairlines || section == 0 || !IsFirstInSection(sectionOrdinalPosition));
  bottomHairline_->setHidden(!hairlines || !last);
  divider_->setHidden(!hasDivider() || (last && (card || hairlines)) || shouldHideDividerViewForExpansion());
  if (style.cellDividerColor) divider_->setBackgroundColor(style.cellDividerColor);

  const CGFloat edge = card ? style.shadowWidth : 0;
  dividerInsets_ = {.left = dividerLeftMarginForObject(object_.get()) + edge, .right = edge};
  lineHeight_ = style.cellDividerHeight;
}

bool Cell::shouldHideDividerViewForExpansion() const {
  const auto* header = dynamic_cast<const TKVx_DRUXExpandableHeaderContentView*>(innerContentView_.get());
  if (!header) return false;
  const auto* expandable = dynamic_cast<const TKVx_DRUXExpandableContentViewObject*>(object_.get());
  const bool expanded = expandable && expandable->expansionState() == DRUXExpansionState::kExpanded;
  return header->shouldHideDividerViewForCellExpansion().value_or(header->animatingCellExpansion() || expanded);
}

UIEdgeInsets Cell::safeAreaInsetsForContentViewFrame() const {
  const UIEdgeInsets safe = drawsFullWidth() ? UIEdgeInsetsZero : safeAreaInsets();
  return {.left = safe.left, .right = safe.right};
}

void Cell::layoutSubviews() {
  const CGRect safe = bounds().inset(safeAreaInsetsForContentViewFrame());
  contentView()->setFrame(safe.inset(contentInsets_));
  inkView_->setFrame(contentView()->bounds());
  if (innerContentView_) innerContentView_->setFrame(contentView()->bounds());
  if (backgroundView()) backgroundView()->setFrame(safe);

  const CGRect bottomLine(0, safe.height() - lineHeight_, safe.width(), lineHeight_);
  topHairline_->setFrame(bottomLine.offsetBy(0, -safe.height()));
  bottomHairline_->setFrame(bottomLine);
  divider_->setFrame(bottomLine.inset(dividerInsets_));
  if (typeid(*this) != typeid(Cell)) return;
  TKVx_xub_relayoutSubviewsForRTL(*this);
  TKVx_xub_relayoutSubviewsForRTL(*backgroundImageView_);
}

std::shared_ptr<TKVx_FLXInkView> Cell::inkViewForTapAtPoint(CGPoint point) const {
  if (const auto* provider = dynamic_cast<const TKVx_DRUXInkViewProvider*>(innerContentView_.get())) {
    const CGPoint inner = convertPointToView(point, innerContentView_.get());
    if (provider->shouldHideInkViewForTapAtPoint(inner)) return nullptr;
    if (auto ink = provider->inkViewForTapAtPoint(inner)) return ink;
  }
  return inkView_;
}

void Cell::prepareForReuse() {
  CollectionCell::prepareForReuse();
  inkView_->cancelAllAnimations(false);
  if (innerContentView_) innerContentView_->prepareForReuse();
  for (const auto& line : {divider_, topHairline_, bottomHairline_}) line->setHidden(true);
  layer().setZPosition(0);
  additionalAccessibilityTraits = UIAccessibilityTraitNone;
}

void Cell::setSelected(bool selected) {
  CollectionCell::setSelected(selected);
  if (innerContentView_) innerContentView_->setSelected(selected);
}

void Cell::setHighlighted(bool highlighted) {
  CollectionCell::setHighlighted(highlighted);
  if (innerContentView_) innerContentView_->setHighlighted(highlighted);
}

std::string Cell::accessibilityLabel() const {
  return innerContentView_ ? innerContentView_->accessibilityLabel() : std::string();
}

UIAccessibilityTraits Cell::accessibilityTraits() const {
  const UIAccessibilityTraits inner =
      innerContentView_ ? innerContentView_->accessibilityTraits() : UIAccessibilityTraitNone;
  return (inner != UIAccessibilityTraitNone ? inner : CollectionCell::accessibilityTraits()) |
         additionalAccessibilityTraits;
}
