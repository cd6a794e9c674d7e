#include "kits/navcontroller/cards/card_cell.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "kits/navcontroller/cards/card_style.h"
#include "kits/navcontroller/cards/table_view.h"
#include "map_framework/components/support/kit_resources.h"
#include "map_framework/components/support/right_to_left.h"
#include "platform/views/screen.h"

TKVx_XUBCardTableViewCell::TKVx_XUBCardTableViewCell(const CGRect& frame) : UICollectionViewCell(frame) {
  setSelectionStyle(UICollectionViewCellSelectionStyle::kNone);
}

bool TKVx_XUBCardTableViewCell::shouldUpdateCellWithObject(const ContentViewObjectPtr& object) {
  if (cardContentView_ && (!object || typeid(*cardContentView_) != object->contentViewClass().type)) {
    cardContentView_->removeFromSuperview();
    cardContentView_ = nullptr;
  }
  if (!object) return true;
  const ContentViewClass& viewClass = object->contentViewClass();
  if (!cardContentView_) {
    cardContentView_ = viewClass.make();
    cardContentView_->setFrame(contentView()->bounds());
    cardContentView_->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
    contentView()->addSubview(cardContentView_);
  }
  cardContentView_->updateViewWithObject(object);
  cardContentView_->setNeedsLayout();
  return true;
}

void TKVx_XUBCardTableViewCell::setAccessoryView(std::shared_ptr<UIView> view) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
}

CGRect TKVx_XUBCardTableViewCell::contentBoundsWithTableView(const TKVx_XUBTableView& table,
                                                             XUBCellAccessoryType accessory) {
  CGRect bounds = table.bounds().inset(TKVx_XUBTableCellStyle::contentViewInsetsForTableView(table));
  if (accessory == XUBCellAccessoryType::kDetailDisclosureButton) {
    bounds.size.width -= TKVx_kXUBCardTableViewCellDetailDisclosureIndicatorWidth;
  } else if (accessory == XUBCellAccessoryType::kDisclosureIndicator) {
    bounds.size.width -= TKVx_kXUBCardTableViewCellDisclosureIndicatorWidth;
  }
  return bounds;
}

CGFloat TKVx_XUBCardTableViewCell::heightForObject(const TKVx_DRUXContentViewObject& object, NSIndexPath path,
                                                   const TKVx_XUBTableView& table) {
  const CGRect bounds = contentBoundsWithTableView(table, table.accessoryTypeForRow(path));
  return std::max(kMinimumCellHeight, HeightOfContentViewObject(object, bounds.width()));
}

bool TKVx_XUBCardTableViewCell::cellIsActionable() const {
  const TKVx_XUBTableView* table = TKVx_XUBTableCellStyle::parentTableViewForCell(*this);
  const auto path = table ? table->indexPathForCell(*this) : std::nullopt;
  return path && table->isRowActionable(*path);
}

void TKVx_XUBCardTableViewCell::setSelected(bool selected) {
  UICollectionViewCell::setSelected(selected && cellIsActionable());
}

void TKVx_XUBCardTableViewCell::prepareForReuse() {
  UICollectionViewCell::prepareForReuse();
  if (cardContentView_) cardContentView_->prepareForReuse();
}

void TKVx_XUBCardTableViewCell::layoutSubviews() {
  const auto layOut = [&] {
    UICollectionViewCell::layoutSubviews();
    // A row centres its accessory in its height; the cell style then places it along the row.
    if (accessoryView_) {
      const CGRect frame = accessoryView_->frame();
      accessoryView_->setFrame({{frame.minX(), std::floor((bounds().height() - frame.height()) / 2)}, frame.size});
    }
    TKVx_XUBTableCellStyle::layoutSubviewsOfCell(*this);
  };
  stateTransitioning_ ? layOut() : UIView::performWithoutAnimation(layOut);
  if (typeid(*this) == typeid(TKVx_XUBCardTableViewCell)) TKVx_xub_relayoutSubviewsForRTL(*this);
}

void TKVx_XUBCardTableViewCell::willTransitionToState(unsigned state) {
  UICollectionViewCell::willTransitionToState(state);
  stateTransitioning_ = true;
  if (UIScreen::main().isPad()) {
    if (state == UICollectionViewCellStateDefaultMask && backgroundView()) {
      backgroundView()->setFrame(backgroundView()->frame().inset(
          {0, TKVx_kXUBCardTableViewCellEditingInset, 0, TKVx_kXUBCardTableViewCellEditingInset}));
    }
  } else if (cardContentView_) {
    const bool showsControl = state & UICollectionViewCellStateShowingEditControlMask;
    CGRect frame = cardContentView_->frame();
    frame.origin.x = showsControl ? TKVx_kXUBCardTableViewCellEditingOffsetX : 0;
    // The room for the edit control is on the leading side, so right to left it is on the right.
    if (TKVx_XUBShouldLayoutForRTL()) frame.origin.x = contentView()->bounds().width() - frame.maxX();
    cardContentView_->setFrame(frame);
  }
}

void TKVx_XUBCardTableViewCell::didTransitionToState(unsigned state) {
  UICollectionViewCell::didTransitionToState(state);
  stateTransitioning_ = false;
}

std::shared_ptr<TKVx_XUBDisclosureAccessoryView> TKVx_XUBDisclosureAccessoryView::accessoryView(bool mirrored) {
  const UIImage image = TKVx_XUBResources::cellDisclosureAccessoryImage();
  const auto view = MakeView<TKVx_XUBDisclosureAccessoryView>(mirrored ? TKVx_XUBFlippedImageForRTL(image) : image);
  view->setFrame({{}, image.size()});
  return view;
}
