#pragma once

#include "navigation/ui/lanes/lane_guidance_icon_view.h"
#include "navigation/ui/style/header_style.h"

class TKVDStep;

inline constexpr UIEdgeInsets kTKVDLaneGuidanceViewInset = {.bottom = 4, .right = 4};

/// The lane strip: a background with the lane icons centred on its bottom edge. Lanes keep their order in every
/// layout direction.
class TKVDLaneGuidanceView : public HeaderStripView {
 public:
  TKVDLaneGuidanceView();
  /// For a banner of either design; its corners start square.
  explicit TKVDLaneGuidanceView(bool navKV8Enabled);
  /// The step's lanes in white, without dividers or insets.
  explicit TKVDLaneGuidanceView(const TKVDStep& step);

  void updateWithIcons(TKVDLaneIcons icons);
  const std::shared_ptr<TKVDLaneGuidanceIconView>& laneGuidanceIconView() const { return iconView_; }

  // The colours take effect with the next icons, the insets with the next layout.
  const UIColor& recommendedLaneColor() const { return recommendedLaneColor_; }
  void setRecommendedLaneColor(const UIColor& color) { recommendedLaneColor_ = color; }
  const UIColor& otherLaneColor() const { return otherLaneColor_; }
  void setOtherLaneColor(const UIColor& color) { otherLaneColor_ = color; }
  const UIEdgeInsets& contentInsets() const { return contentInsets_; }
  void setContentInsets(const UIEdgeInsets& insets) { contentInsets_ = insets; }

  /// Rounds the bottom corners like the banner's card; false changes nothing.
  void updateViewCorners(bool rounded);

  /// The icons alone, shrunk if they are higher than `maxHeight`. No image without icons.
  UIImage laneGuidanceImageWithMaxHeight(CGFloat maxHeight, CGFloat scale);

  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<TKVDLaneGuidanceIconView> iconView_ = MakeView<TKVDLaneGuidanceIconView>();
  UIColor recommendedLaneColor_;
  UIColor otherLaneColor_;
  UIEdgeInsets contentInsets_ = kTKVDLaneGuidanceViewInset;
};
