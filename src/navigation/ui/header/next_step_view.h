#pragma once

#include "navigation/ui/instructions/instruction_text.h"
#include "navigation/ui/style/header_style.h"
#include "platform/views/controls/image_view.h"
#include "platform/views/controls/label.h"

/// How far a strip reaches up under the banner.
constexpr CGFloat TKVNavHeaderStripOverlap(bool navKV8Enabled) { return navKV8Enabled ? 0 : 4; }

/// The strip under a banner that says "Then" with the picture of the maneuver that follows.
class TKVx_NextStepView : public HeaderStripView {
 public:
  /// Null when the localized phrase has no single place for the picture.
  static std::shared_ptr<TKVx_NextStepView> create(bool navKV8Enabled);
  TKVx_NextStepView(const TextAroundPlaceholder& phrase, bool navKV8Enabled);

  const UIImage& actionImage() const { return actionImageView_->image(); }
  void setActionImage(const UIImage& image) { actionImageView_->setImage(image); }

  /// No colour is white, no font the medium headline.
  const UIColor& labelsTextColor() const { return labelsTextColor_; }
  void setLabelsTextColor(const UIColor& color);
  const UIFont& labelsFont() const { return labelsFont_; }
  void setLabelsFont(const UIFont& font);

  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;

 private:
  void addLabelWithText(const std::string& text);
  void styleLabels();

  const bool navKV8Enabled_;
  std::shared_ptr<UIImageView> actionImageView_;
  std::vector<std::shared_ptr<UILabel>> labels_;
  UIColor labelsTextColor_;
  UIFont labelsFont_;
};
