#pragma once

#include "kits/content/rows/text_content_view.h"

/// The size of an accessory label row's text, with a little room before it.
CGSize TKVx_DRUXStandardTextAccessorySizeProvider(const TKVx_DRUXBaseContentViewObject& object, CGSize bounds);
/// The same, wrapped where it would take more than half of the row.
CGSize TKVx_DRUXDynamicTextAccessorySizeProvider(const TKVx_DRUXBaseContentViewObject& object, CGSize bounds);

/// A text row with a short text at its end.
class TKVx_DRUXAccessoryLabelContentViewObject : public TKVx_DRUXTextContentViewObject {
 public:
  explicit TKVx_DRUXAccessoryLabelContentViewObject(DRUXText title = {}, DRUXText subtitle = {}, UIImage image = {});

  DRUXText accessoryText;
  UIFont accessoryTextFont = textFont;
  UIColor accessoryTextColor = textColor;
  int numberOfAccessoryTextLines = 1;

  /// Whether the accessory text carries its own attributes.
  bool accessoryTextLabelIsAttributed() const { return accessoryText.isAttributed(); }

  const ContentViewClass& contentViewClass() const override;

 protected:
  std::string describeFields() const override;
};

/// Shows a `TKVx_DRUXAccessoryLabelContentViewObject`.
class TKVx_DRUXAccessoryLabelContentView : public TKVx_DRUXTextContentView {
 public:
  using TKVx_DRUXTextContentView::TKVx_DRUXTextContentView;

  void updateViewWithObject(const ContentViewObjectPtr& object) override;
  void layoutSubviews() override;
  /// The accessory is spoken only after a title or subtitle.
  std::string accessibilityLabel() const override;

 private:
  std::shared_ptr<UIView> createAccessoryView() final { return accessory_; }

  std::shared_ptr<UILabel> accessory_ = MakeView<UILabel>();
};
