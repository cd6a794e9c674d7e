#include "platform/views/collections/collection_layout.h"

#include <span>

#include "platform/views/collections/collection_view.h"

void UICollectionViewLayout::invalidateLayout() {
  prepared_ = false;
  if (collectionView_) collectionView_->setNeedsLayout();
}

UIEdgeInsets UICollectionViewFlowLayout::referenceInsets() const {
  switch (sectionInsetReference) {
    case UICollectionViewSectionInsetReference::kFromSafeArea:
      return collectionView()->safeAreaInsets();
    case UICollectionViewSectionInsetReference::kFromLayoutMargins:
      return collectionView()->layoutMargins();
    default:
      return collectionView()->adjustedContentInset();
  }
}

UIEdgeInsets UICollectionViewFlowLayout::oriented(const UIEdgeInsets& insets) const {
  return scrollsVertically() ? insets : UIEdgeInsets{insets.left, insets.top, insets.right, insets.bottom};
}

void UICollectionViewFlowLayout::prepareLayout() {
  const UICollectionView& view = *collectionView();
  const UIEdgeInsets outside = oriented(view.adjustedContentInset());
  const UIEdgeInsets beyond = oriented(referenceInsets()) + -outside;
  elements_.clear();
  itemPositions_.clear();
  contentSize_ = {std::max(oriented(view.bounds().size).width - outside.horizontal(), 0.0), 0};
  for (int section = 0; section < view.numberOfSections(); ++section) {
    addSection(section, {.left = std::max(beyond.left, 0.0), .right = std::max(beyond.right, 0.0)});
  }

  contentSize_ = oriented(contentSize_);
  const bool mirrored = scrollsVertically() && view.isRightToLeft();
  for (Attributes& element : elements_) {
    CGRect& frame = element.frame;
    if (!scrollsVertically()) frame = {{frame.origin.y, frame.origin.x}, oriented(frame.size)};
    if (mirrored) frame.origin.x = contentSize_.width - frame.maxX();
  }
}

void UICollectionViewFlowLayout::addSection(int section, const UIEdgeInsets& margins) {
  using Delegate = UICollectionViewDelegate;
  UICollectionView& view = *collectionView();
  const UIEdgeInsets insets = oriented(view.ask(&Delegate::insetForSection, section, sectionInset)) + margins;
  const CGFloat lineSpacing = view.ask(&Delegate::minimumLineSpacingForSection, section, minimumLineSpacing);
  const CGFloat itemSpacing = view.ask(&Delegate::minimumInteritemSpacingForSection, section, minimumInteritemSpacing);

  addSupplementaryView(UICollectionElementKindSectionHeader, section,
                       view.ask(&Delegate::referenceSizeForHeaderInSection, section, headerReferenceSize));
  if (const int count = view.numberOfItemsInSection(section); count > 0) {
    contentSize_.height += insets.top;
    size_t lineStart = elements_.size();
    CGFloat used = 0;
    for (NSIndexPath path{section, 0}; path.item < count; ++path.item) {
      const CGSize size = oriented(view.ask(&Delegate::sizeForItemAtIndexPath, path, itemSize));
      if (path.item > 0 && used + size.width > contentSize_.width - insets.horizontal()) {
        placeLine(std::exchange(lineStart, elements_.size()), insets);
        contentSize_.height += lineSpacing;
        used = 0;
      }
      itemPositions_[path] = elements_.size();
      elements_.push_back({.indexPath = path, .frame = {{}, size}});
      used += size.width + itemSpacing;
    }
    placeLine(lineStart, insets);
    contentSize_.height += insets.bottom;
  }
  addSupplementaryView(UICollectionElementKindSectionFooter, section,
                       view.ask(&Delegate::referenceSizeForFooterInSection, section, footerReferenceSize));
}

void UICollectionViewFlowLayout::addSupplementaryView(const char* kind, int section, CGSize size) {
  const CGFloat height = oriented(size).height;
  if (!(height > 0)) return;
  elements_.push_back({{section, 0}, kind, {0, contentSize_.height, contentSize_.width, height}});
  contentSize_.height += height;
}

/// Spreads the items over the line, or centres a single one.
void UICollectionViewFlowLayout::placeLine(size_t first, const UIEdgeInsets& insets) {
  const auto line = std::span(elements_).subspan(first);
  CGFloat slack = contentSize_.width - insets.horizontal();
  CGFloat height = 0;
  for (const Attributes& item : line) {
    slack -= item.frame.width();
    height = std::max(height, item.frame.height());
  }
  const CGFloat gap = line.size() > 1 ? slack / (line.size() - 1) : 0;
  CGFloat x = insets.left + (line.size() > 1 ? 0 : slack / 2);
  for (Attributes& item : line) {
    item.frame.origin = {x, contentSize_.height + (height - item.frame.height()) / 2};
    x += item.frame.width() + gap;
  }
  contentSize_.height += height;
}

auto UICollectionViewFlowLayout::layoutAttributesForElementsInRect(const CGRect& rect) -> std::vector<Attributes> {
  std::vector<Attributes> found;
  std::ranges::copy_if(elements_, std::back_inserter(found),
                       [&](const Attributes& element) { return element.frame.intersects(rect); });
  return found;
}

auto UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(NSIndexPath path) const
    -> std::optional<Attributes> {
  const auto position = itemPositions_.find(path);
  if (position == itemPositions_.end()) return std::nullopt;
  return elements_[position->second];
}

bool UICollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) {
  return collectionView() && oriented(collectionView()->bounds().size).width != oriented(newBounds.size).width;
}
