#include "kits/content/controller/collection_views.h"

#include "kits/tokens/design_system.h"

void TKVx_DRUXCollectionReusableView::setContentView(std::shared_ptr<UIView> view) {
  if (view == contentView_ && holdsContentView()) return;
  if (holdsContentView()) contentView_->removeFromSuperview();
  contentView_ = std::move(view);
  addSubview(contentView_);
  setNeedsLayout();
}

void TKVx_DRUXCollectionReusableView::setUsedAsTrackingPixel(bool used) {
  if (std::exchange(trackingPixel_, used) == used) return;
  setBackgroundColor(used ? TKVx_InjectWEFColor()->transparentSurface() : UIColor());
  setUserInteractionEnabled(!used);
}

void TKVx_DRUXCollectionReusableView::layoutSubviews() {
  if (holdsContentView()) contentView_->setFrame(bounds());
}

void TKVx_DRUXCollectionReusableView::prepareForReuse() {
  setUsedAsTrackingPixel(false);
  setContentView(nullptr);
}

std::optional<NSIndexPath> TKVx_DRUXNextIndexPathInCollectionView(NSIndexPath path, const UICollectionView& view) {
  for (++path.item; path.section < view.numberOfSections(); path = {path.section + 1, 0}) {
    if (path.item < view.numberOfItemsInSection(path.section)) return path;
  }
  return std::nullopt;
}

std::optional<NSIndexPath> TKVx_DRUXPreviousIndexPathInCollectionView(NSIndexPath path, const UICollectionView& view) {
  while (path.item <= 0) {
    if (--path.section < 0) return std::nullopt;
    path.item = view.numberOfItemsInSection(path.section);
  }
  return NSIndexPath{path.section, path.item - 1};
}

std::shared_ptr<UICollectionViewCell> TKVx_DRUXCollectionViewVisibleCenterCell(const UICollectionView& view) {
  const auto cells = view.visibleCells();
  for (const auto& cell : cells) {
    if (cell->frame().contains(view.bounds().center())) return cell;
  }
  return cells.empty() ? nullptr : cells.front();
}
