#pragma once

#include "kits/content/slider/range_slider_object.h"
#include "platform/graphics/path.h"

inline constexpr CGSize TKVx_DRUXRangeSliderCalloutCaretSize = {12.2f, 6};
inline constexpr CGFloat TKVx_DRUXRangeSliderCalloutCornerRadius = 6;
inline constexpr CGFloat TKVx_DRUXRangeSliderCalloutBottomMargin = 6;
inline constexpr CGFloat TKVx_DRUXRangeSliderCalloutTopMargin = 2;
inline constexpr CGFloat TKVx_DRUXRangeSliderCalloutTextHorizontalPadding = 12;
inline constexpr CGFloat TKVx_DRUXRangeSliderCalloutTextVerticalPadding = 4;
inline constexpr CGFloat TKVx_DRUXRangeSliderRippleRadiusUnpressed = 1;
inline constexpr CGFloat TKVx_DRUXRangeSliderRippleRadiusPressed = 16;
inline constexpr CGFloat TKVx_DRUXRangeSliderThumbRadiusUnpressed = 6;
inline constexpr CGFloat TKVx_DRUXRangeSliderThumbRadiusPressed = 9;
inline constexpr CGFloat TKVx_DRUXRangeSliderTrackHeight = 2;
/// How much a press scales the ripple and the thumb.
inline constexpr CGFloat TKVx_DRUXRangeSliderRippleRadiusRatio =
    TKVx_DRUXRangeSliderRippleRadiusPressed / TKVx_DRUXRangeSliderRippleRadiusUnpressed;
inline constexpr CGFloat TKVx_DRUXRangeSliderThumbRadiusRatio =
    TKVx_DRUXRangeSliderThumbRadiusPressed / TKVx_DRUXRangeSliderThumbRadiusUnpressed;
inline constexpr CGFloat TKVx_DRUXRangeSliderShadowElevation = 2;
/// Seconds that a thumb takes to press or let go.
inline constexpr double TKVx_DRUXRangeSliderAnimationDurationSeconds = 0.1;

UIFont TKVx_DRUXRangeSliderCalloutTextFont();
UIColor TKVx_DRUXRangeSliderCalloutBackgroundColor();
UIColor TKVx_DRUXRangeSliderCalloutTextColor();
UIColor TKVx_DRUXRangeSliderRippleColor();
UIColor TKVx_DRUXRangeSliderThumbColor();
UIColor TKVx_DRUXRangeSliderTrackSelectedColor();
UIColor TKVx_DRUXRangeSliderTrackUnselectedColor();
/// With the caret.
CGFloat TKVx_DRUXRangeSliderCalloutHeight();
/// A rounded bubble whose caret reaches the bottom of the frame.
CGPath TKVx_DRUXRangeSliderCalloutPath(const CGRect& frame, CGFloat caretX);

/// Where the parts of a slider are, in a row of some width. It must not outlive the slider.
class DRUXRangeSliderGeometry {
 public:
  using Endpoint = DRUXRangeSliderEndpoint;

  DRUXRangeSliderGeometry(const TKVx_DRUXRangeSliderContentViewObject& slider, CGFloat width, bool rightToLeft);

  CGFloat rowHeight() const;
  const CGRect& track() const { return track_; }
  /// Between the thumbs.
  CGRect selectedTrack() const;
  /// Centred over the thumbs as far as the track allows.
  CGRect calloutFrame() const;

  CGFloat screenXFromValue(int64_t value) const;
  int64_t valueFromScreenX(CGFloat x) const;
  /// The thumbs are drawn the smallest range apart even while their values are closer.
  CGPoint thumbCenter(Endpoint endpoint) const;
  /// The thumbs shown on the left and on the right: the maximum is on the left from right to left.
  Endpoint leftThumbEndpoint() const { return rightToLeft_ ? Endpoint::kMaximum : Endpoint::kMinimum; }
  Endpoint rightThumbEndpoint() const { return rightToLeft_ ? Endpoint::kMinimum : Endpoint::kMaximum; }
  /// Whether a touch at `x` is within a finger's reach of the thumb.
  bool isTouchValidForThumb(Endpoint endpoint, CGFloat x) const;
  /// Every touch takes one of the two.
  Endpoint manipulatedEndpointForTouchX(CGFloat x) const;
  CGRect thumbAccessibilityFrame(Endpoint endpoint) const;

 private:
  const TKVx_DRUXRangeSliderContentViewObject& slider_;
  UIEdgeInsets padding_;
  bool rightToLeft_;
  CGRect track_;
};
