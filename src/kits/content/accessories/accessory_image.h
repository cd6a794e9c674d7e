#pragma once

#include "kits/content/rows/text_content_view.h"

/// A text row with an image after its text.
class TKVx_DRUXAccessoryImageContentViewObject : public TKVx_DRUXTextContentViewObject {
 public:
  explicit TKVx_DRUXAccessoryImageContentViewObject(DRUXText title = {}, DRUXText subtitle = {}, UIImage image = {},
                                                    UIImage accessoryImage = {});

  UIImage accessoryImage;
  /// Moves the image without narrowing the text.
  CGFloat accessoryImageRightPadding = 0;
  bool shouldAccessoryImageBeMirroredForRTL = false;

  const ContentViewClass& contentViewClass() const override;
};

/// Shows a `TKVx_DRUXAccessoryImageContentViewObject`.
class TKVx_DRUXAccessoryImageContentView : public TKVx_DRUXTextContentView {
 public:
  using TKVx_DRUXTextContentView::TKVx_DRUXTextContentView;

  void updateViewWithObject(const ContentViewObjectPtr& object) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<UIView> createAccessoryView() final;

  std::shared_ptr<UIImageView> accessory_ = MakeView<UIImageView>();
  CGFloat rightPadding_ = 0;
};
