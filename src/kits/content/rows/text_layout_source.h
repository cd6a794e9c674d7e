#pragma once

#include <string>

#include "kits/content/rows/text_content_view_object.h"

/// Where each part of a text row goes, in the row's coordinates.
struct DRUXTextContentLayoutSpec {
  CGRect textLabelFrame;
  CGRect detailTextLabelFrame;
  CGRect imageViewFrame;
  CGRect accessoryViewFrame;
};

/// Where a part starts down the row, and how tall it is.
struct DRUXVerticalSpan {
  CGFloat y = 0;
  CGFloat height = 0;
};

/// Measured from the top of the row.
struct DRUXTextContentVerticalLayoutSpec {
  CGFloat height = 0;
  DRUXVerticalSpan textLabel;
  DRUXVerticalSpan detailTextLabel;
  DRUXVerticalSpan imageView;
  DRUXVerticalSpan accessoryView;
};

/// What the padding, the text insets and the accessory leave to the two labels.
CGRect TKVx_DRUXTextContainerFrameForObjectWithBounds(const TKVx_DRUXTextContentViewObject& object,
                                                      const CGRect& bounds);

/// The heights of a row's two labels at some width.
struct DRUXLabelHeights {
  DRUXLabelHeights(const TKVx_DRUXTextContentViewObject& object, CGFloat width);
  CGFloat total() const { return title + gap + detail; }

  CGFloat title;
  CGFloat detail;
  /// 0 unless there are both.
  CGFloat gap;
};

/// Lays a text row out from left to right. It keeps no state.
class TKVx_DRUXTextContentLayoutSource {
 public:
  using Object = TKVx_DRUXTextContentViewObject;

  virtual ~TKVx_DRUXTextContentLayoutSource() = default;

  virtual CGFloat heightForObject(const Object& object, CGFloat width) const;
  /// Bounds that are `kCGFloatMax` high ask for the row's own height.
  virtual DRUXTextContentVerticalLayoutSpec verticalLayoutSpecForObject(const Object& object,
                                                                        const CGRect& bounds) const;
  virtual DRUXTextContentLayoutSpec layoutSpecForObject(const Object& object, const CGRect& bounds) const;
  virtual CGSize imageViewSizeForObject(const Object& object, const CGRect& bounds) const {
    return TKVx_DRUXImageSizeFromContentViewObject(object, bounds.size);
  }
  virtual CGRect containerFrameForTextLabelsFromObject(const Object& object, const CGRect& bounds) const {
    return TKVx_DRUXTextContainerFrameForObjectWithBounds(object, bounds);
  }
  std::string layoutDescriptionForObject(const Object& object, const CGRect& bounds) const;
};
