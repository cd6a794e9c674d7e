#include "platform/views/collections/collection_cell.h"

namespace {

constexpr double kEditingTransitionSeconds = 0.3;
constexpr double kDeselectionSeconds = 0.3;

}  // namespace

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

void UICollectionViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  if (!selectedBackgroundView_) return;
  insertSubviewBelow(selectedBackgroundView_, contentView_.get());
  showSelectedBackground();
  setNeedsLayout();
}

void UICollectionViewCell::setSelectionStyle(UICollectionViewCellSelectionStyle style) {
  selectionStyle_ = style;
  showSelectedBackground();
}

void UICollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  showSelectedBackground();
}

void UICollectionViewCell::setSelected(bool selected, bool animated) {
  const std::shared_ptr<UIView> background = selectedBackgroundView_;
  const bool wasShown = background && !background->isHidden();
  setSelected(selected);
  if (!animated || !wasShown || !background->isHidden()) return;
  background->setHidden(false);
  UIView::animate(
      {.duration = kDeselectionSeconds}, [&] { background->setAlpha(0); },
      guarded([this, background](bool /*finished*/) {
        background->setAlpha(1);
        if (background == selectedBackgroundView_) showSelectedBackground();
      }));
}

void UICollectionViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  showSelectedBackground();
}

void UICollectionViewCell::showSelectedBackground() {
  if (!selectedBackgroundView_) return;
  selectedBackgroundView_->setHidden(selectionStyle_ == UICollectionViewCellSelectionStyle::kNone ||
                                     !(selected_ || highlighted_));
}

void UICollectionViewCell::prepareForReuse() {
  setSelected(false);
  setHighlighted(false);
}

void UICollectionViewCell::layoutSubviews() {
  contentView_->setFrame(bounds());
  if (backgroundView_) backgroundView_->setFrame(bounds());
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
}

void UICollectionViewCell::setEditing(bool editing, bool animated) {
  transitionToState(editing ? state_ | UICollectionViewCellStateShowingEditControlMask
                            : state_ & ~UICollectionViewCellStateShowingEditControlMask,
                    animated);
}

void UICollectionViewCell::setShowingDeleteConfirmation(bool showing, bool animated) {
  transitionToState(showing ? state_ | UICollectionViewCellStateShowingDeleteConfirmationMask
                            : state_ & ~UICollectionViewCellStateShowingDeleteConfirmationMask,
                    animated);
}

void UICollectionViewCell::transitionToState(unsigned state, bool animated) {
  if (state == state_) return;
  state_ = state;
  willTransitionToState(state);
  setNeedsLayout();
  if (!animated) {
    layoutIfNeeded();
    return didTransitionToState(state);
  }
  animate(
      {.duration = kEditingTransitionSeconds}, [this] { layoutIfNeeded(); },
      guarded([this, state](bool) { didTransitionToState(state); }));
}
