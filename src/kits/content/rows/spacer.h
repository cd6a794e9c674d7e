#pragma once

#include "kits/content/rows/content_view.h"

/// An empty row.
class TKVx_DRUXSpacerContentViewObject : public TKVx_DRUXBaseContentViewObject {
 public:
  /// Without the padding.
  CGFloat contentHeight = 50;

  const ContentViewClass& contentViewClass() const override;
  std::string description() const override;
};

/// Shows a spacer row: empty, as tall as its content height and padding.
class TKVx_DRUXSpacerContentView : public TKVx_DRUXBaseContentView {
 public:
  using TKVx_DRUXBaseContentView::TKVx_DRUXBaseContentView;

  static CGFloat heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width);
  void updateViewWithObject(const ContentViewObjectPtr& object) override;
};
