#include "platform/views/collections/collection_cell.h"

UICollectionViewCell::UICollectionViewCell(const CGRect& frame) : UICollectionReusableView(frame) {
  contentView_->setFrame(bounds());
  addSubview(contentView_);
}

void UICollectionViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void UICollectionViewCell::prepareForReuse() {
  setSelected(false);
  setHighlighted(false);
}

void UICollectionViewCell::layoutSubviews() {
  contentView_->setFrame(bounds());
  if (backgroundView_) backgroundView_->setFrame(bounds());
}
