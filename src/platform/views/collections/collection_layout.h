#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/views/collections/index_path.h"

class UICollectionView;

inline constexpr char UICollectionElementKindSectionHeader[] = "SectionHeader";
inline constexpr char UICollectionElementKindSectionFooter[] = "SectionFooter";

/// Where and how an item or a supplementary view is shown.
struct UICollectionViewLayoutAttributes {
  NSIndexPath indexPath;
  /// Empty for an item.
  std::string elementKind = {};
  CGRect frame = {};
  CGFloat alpha = 1;
  int zIndex = 0;

  bool isItem() const { return elementKind.empty(); }
};

/// Places the elements of one collection view.
class UICollectionViewLayout {
 public:
  using Attributes = UICollectionViewLayoutAttributes;

  virtual ~UICollectionViewLayout() = default;

  /// Null while the layout is not in use.
  UICollectionView* collectionView() const { return collectionView_; }
  /// Has everything measured again at the next layout of the view.
  void invalidateLayout();

  /// The answers below hold from one call of this to the next.
  virtual void prepareLayout() = 0;
  virtual CGSize collectionViewContentSize() const = 0;
  /// In reading order.
  virtual std::vector<Attributes> layoutAttributesForElementsInRect(const CGRect& rect) = 0;
  virtual std::optional<Attributes> layoutAttributesForItemAtIndexPath(NSIndexPath path) const = 0;

  /// Asked before the view's bounds change, and when its safe area has.
  virtual bool shouldInvalidateLayoutForBoundsChange(const CGRect& /*newBounds*/) { return false; }

  /// How an item that a batch of updates inserts starts out, given how it will end; transparent by default.
  virtual Attributes initialLayoutAttributesForAppearingItem(Attributes resting) { return faded(std::move(resting)); }
  /// How a deleted item ends, given how it was shown.
  virtual Attributes finalLayoutAttributesForDisappearingItem(Attributes shown) { return faded(std::move(shown)); }
  virtual void finalizeCollectionViewUpdates() {}

 private:
  friend class UICollectionView;

  static Attributes faded(Attributes attributes) {
    attributes.alpha = 0;
    return attributes;
  }

  UICollectionView* collectionView_ = nullptr;
  bool prepared_ = false;
};

enum class UICollectionViewScrollDirection { kVertical = 0, kHorizontal = 1 };
/// Which of the collection view's insets a section's own insets are added to.
enum class UICollectionViewSectionInsetReference { kFromContentInset = 0, kFromSafeArea = 1, kFromLayoutMargins = 2 };

/// Fills lines with items, section by section. The view's delegate may override each measure.
class UICollectionViewFlowLayout : public UICollectionViewLayout {
 public:
  // A change takes effect after `invalidateLayout`.
  UICollectionViewScrollDirection scrollDirection = UICollectionViewScrollDirection::kVertical;
  CGSize itemSize = {50, 50};
  CGFloat minimumLineSpacing = 10;
  CGFloat minimumInteritemSpacing = 10;
  CGSize headerReferenceSize;
  CGSize footerReferenceSize;
  UIEdgeInsets sectionInset;
  UICollectionViewSectionInsetReference sectionInsetReference =
      UICollectionViewSectionInsetReference::kFromContentInset;

  bool scrollsVertically() const { return scrollDirection == UICollectionViewScrollDirection::kVertical; }
  /// The part of the view's bounds from which section insets are measured. Needs a view.
  UIEdgeInsets referenceInsets() const;

  void prepareLayout() override;
  CGSize collectionViewContentSize() const override { return contentSize_; }
  std::vector<Attributes> layoutAttributesForElementsInRect(const CGRect& rect) override;
  std::optional<Attributes> layoutAttributesForItemAtIndexPath(NSIndexPath path) const override;
  /// When the length of a line changes.
  bool shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) override;

 private:
  // These work as if the direction were vertical, and append below the content so far.
  void addSection(int section, const UIEdgeInsets& margins);
  void addSupplementaryView(const char* kind, int section, CGSize size);
  void placeLine(size_t first, const UIEdgeInsets& insets);
  /// Exchanges the axes for the horizontal direction.
  CGSize oriented(CGSize size) const { return scrollsVertically() ? size : CGSize{size.height, size.width}; }
  UIEdgeInsets oriented(const UIEdgeInsets& insets) const;

  std::vector<Attributes> elements_;
  std::map<NSIndexPath, size_t> itemPositions_;
  CGSize contentSize_;
};
