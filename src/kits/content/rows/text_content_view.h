#pragma once

#include <memory>
#include <string>

#include "kits/content/rows/text_layout_source.h"
#include "platform/views/controls/image_view.h"
#include "platform/views/controls/label.h"

/// Shows a `TKVx_DRUXTextContentViewObject`. Its subviews exist from `setUp` on.
class TKVx_DRUXTextContentView : public TKVx_DRUXBaseContentView {
 public:
  using TKVx_DRUXBaseContentView::TKVx_DRUXBaseContentView;

  /// 0 for other kinds of object.
  static CGFloat heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width);
  /// The height of the labels, or of the image if that is more, in a width that is without the padding.
  static CGFloat textHeightForObject(const TKVx_DRUXTextContentViewObject& object, CGFloat width);

  const std::shared_ptr<UILabel>& textLabel() const { return textLabel_; }
  const std::shared_ptr<UILabel>& detailTextLabel() const { return detailTextLabel_; }
  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
  /// Null unless a subclass makes one.
  const std::shared_ptr<UIView>& accessoryView() const { return accessoryView_; }

  /// The room for the two labels, before mirroring.
  CGRect boundsForText() const;
  DRUXText stringForTextLabel() const;
  DRUXText stringForDetailTextLabel() const;

  void updateViewWithObject(const ContentViewObjectPtr& object) override;
  void prepareForReuse() override;
  void setHighlighted(bool highlighted) override;
  /// A subclass calls it first, and ends its own with `MirrorIfExactClass`.
  void layoutSubviews() override;
  std::string accessibilityLabel() const override;
  std::string description() const;

 protected:
  void setUp() override;
  virtual std::shared_ptr<UILabel> createTextLabel() { return MakeView<UILabel>(); }
  virtual std::shared_ptr<UILabel> createDetailTextLabel() { return MakeView<UILabel>(); }
  virtual std::shared_ptr<UIView> createAccessoryView() { return nullptr; }
  virtual void updateWithLayoutSpec(const DRUXTextContentLayoutSpec& spec);

 private:
  const TKVx_DRUXTextContentViewObject* row() const { return objectAs<TKVx_DRUXTextContentViewObject>(); }
  void updateTextColors();
  /// Null clears them.
  void updateLogging(const TKVx_DRUXTextContentViewObject* row);

  std::shared_ptr<UILabel> textLabel_;
  std::shared_ptr<UILabel> detailTextLabel_;
  std::shared_ptr<UIImageView> imageView_ = MakeView<UIImageView>();
  std::shared_ptr<UIView> accessoryView_;
};
