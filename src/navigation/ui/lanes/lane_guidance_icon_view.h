#pragma once

#include "navigation/ui/lanes/lane_icon_resources.h"
#include "platform/views/view.h"

inline constexpr UIEdgeInsets kTKVDLaneGuidanceIconViewInset = {.left = 10, .right = 10};

/// Draws lane icons in two colours. Where they overlap, only the recommended one shows.
class TKVDLaneGuidanceIconView : public UIView {
 public:
  explicit TKVDLaneGuidanceIconView(const CGRect& frame = {});

  /// Leaves the frame to the owner.
  void updateWithIcons(TKVDLaneIcons icons, const UIColor& recommendedLaneColor, const UIColor& otherLaneColor);
  const TKVDLaneIcons& icons() const { return icons_; }
  TKVDLaneIcons recommendedIcons() const { return iconsRecommended(true); }
  TKVDLaneIcons otherIcons() const { return iconsRecommended(false); }

  static constexpr UIEdgeInsets padding() { return kTKVDLaneGuidanceIconViewInset; }
  /// Where the middle of the first lane meets the base line.
  CGFloat xOffset() const { return origin_.x; }
  CGFloat yOffset() const { return origin_.y; }
  CGSize sizeThatFits(CGSize /*size*/) const override { return fittingSize_; }

  /// The icons filled in one colour, placed as in this view. No image without icons.
  UIImage laneGuidanceImageWithIcons(const TKVDLaneIcons& icons, const UIColor& color, CGSize size,
                                     CGFloat scale) const;
  void drawRect(CGContext& context, const CGRect& rect) override;

 private:
  TKVDLaneIcons iconsRecommended(bool recommended) const;
  void measureIcons();

  TKVDLaneIcons icons_;
  UIColor recommendedLaneColor_;
  UIColor otherLaneColor_;
  CGPoint origin_;
  CGSize fittingSize_;
};
