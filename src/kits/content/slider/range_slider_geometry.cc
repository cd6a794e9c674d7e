#include "kits/content/slider/range_slider_geometry.h"

#include <cmath>

#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/components/support/text_measuring.h"

using Geometry = DRUXRangeSliderGeometry;

namespace {

constexpr CGFloat kRippleAlpha = 0.12;

/// From right to left, measured from the tip: two control points and an end.
constexpr CGPoint kCaretCurves[][3] = {
    {{3.81, -5.15}, {4.76, -5.58}, {3.11, -4.62}},
    {{1.37, -3.23}, {1.97, -3.77}, {0.92, -1.98}},
    {{0.74, 0}, {0.48, -0.73}, {0, 0}},
    {{-0.48, -0.73}, {-0.74, 0}, {-0.92, -1.98}},
    {{-1.97, -3.77}, {-1.36, -3.23}, {-3.11, -4.62}},
    {{-4.76, -5.58}, {-3.81, -5.15}, {-6.1, -6}},
};

}  // namespace

UIFont TKVx_DRUXRangeSliderCalloutTextFont() { return TKVx_InjectWEFFont()->titleSmall(); }
UIColor TKVx_DRUXRangeSliderCalloutBackgroundColor() { return TKVx_InjectWEFColor()->surface2(); }
UIColor TKVx_DRUXRangeSliderCalloutTextColor() { return TKVx_DRUXDynamicPalette::sharedInstance().grey800(); }
UIColor TKVx_DRUXRangeSliderRippleColor() {
  return TKVx_InjectWEFColor()->primaryContainer().withAlphaComponent(kRippleAlpha);
}
UIColor TKVx_DRUXRangeSliderThumbColor() { return TKVx_InjectWEFColor()->primaryContainer(); }
UIColor TKVx_DRUXRangeSliderTrackSelectedColor() { return TKVx_InjectWEFColor()->primaryContainer(); }
UIColor TKVx_DRUXRangeSliderTrackUnselectedColor() { return TKVx_DRUXDynamicPalette::sharedInstance().grey300(); }

CGFloat TKVx_DRUXRangeSliderCalloutHeight() {
  return std::ceil(TKVx_DRUXRangeSliderCalloutTextFont().lineHeight()) +
         2 * TKVx_DRUXRangeSliderCalloutTextVerticalPadding + TKVx_DRUXRangeSliderCalloutCaretSize.height;
}

CGPath TKVx_DRUXRangeSliderCalloutPath(const CGRect& frame, CGFloat caretX) {
  constexpr CGFloat kRadius = TKVx_DRUXRangeSliderCalloutCornerRadius;
  const CGRect body = frame.inset({.bottom = TKVx_DRUXRangeSliderCalloutCaretSize.height});
  const CGPoint tip{caretX, frame.maxY()};
  const CGPoint topRight{body.maxX(), body.minY()};
  const CGPoint bottomRight{body.maxX(), body.maxY()};
  const CGPoint bottomLeft{body.minX(), body.maxY()};

  CGPath path;
  path.moveTo({body.minX() + kRadius, body.minY()});
  path.addTangentArc(topRight, bottomRight, kRadius);
  path.addTangentArc(bottomRight, bottomLeft, kRadius);
  path.addLineTo({caretX + TKVx_DRUXRangeSliderCalloutCaretSize.width / 2, body.maxY()});
  for (const auto& curve : kCaretCurves) path.addCurveTo(tip + curve[0], tip + curve[1], tip + curve[2]);
  path.addTangentArc(bottomLeft, body.origin, kRadius);
  path.addTangentArc(body.origin, topRight, kRadius);
  path.closeSubpath();
  return path;
}

Geometry::DRUXRangeSliderGeometry(const TKVx_DRUXRangeSliderContentViewObject& slider, CGFloat width, bool rightToLeft)
    : slider_(slider),
      padding_(TKVx_DRUXPaddingFromContentViewObject(slider)),
      rightToLeft_(rightToLeft),
      track_(padding_.left + TKVx_DRUXRangeSliderThumbRadiusPressed,
             padding_.top + TKVx_DRUXRangeSliderCalloutTopMargin + TKVx_DRUXRangeSliderCalloutHeight() +
                 TKVx_DRUXRangeSliderCalloutBottomMargin,
             std::max(0.0, width - padding_.horizontal() - 2 * TKVx_DRUXRangeSliderThumbRadiusPressed),
             TKVx_DRUXRangeSliderTrackHeight) {}

CGFloat Geometry::rowHeight() const {
  return track_.midY() + std::max(TKVx_DRUXRangeSliderRippleRadiusPressed, TKVx_DRUXRangeSliderThumbRadiusPressed) +
         padding_.bottom;
}

CGRect Geometry::selectedTrack() const {
  const CGFloat start = thumbCenter(Endpoint::kMinimum).x;
  return CGRect(start, track_.minY(), thumbCenter(Endpoint::kMaximum).x - start, track_.height()).standardized();
}

CGRect Geometry::calloutFrame() const {
  const CGFloat text =
      std::ceil(TKVx_drux_sizeWithFont(slider_.labelText, TKVx_DRUXRangeSliderCalloutTextFont()).width);
  const CGFloat width = std::min(text + 2 * TKVx_DRUXRangeSliderCalloutTextHorizontalPadding, track_.width());
  const CGFloat x =
      std::clamp(selectedTrack().midX() - width / 2, track_.minX() - TKVx_DRUXRangeSliderThumbRadiusUnpressed,
                 track_.maxX() + TKVx_DRUXRangeSliderThumbRadiusUnpressed - width);
  return {x, padding_.top + TKVx_DRUXRangeSliderCalloutTopMargin, width, TKVx_DRUXRangeSliderCalloutHeight()};
}

CGFloat Geometry::screenXFromValue(int64_t value) const {
  const CGFloat distance = track_.width() * slider_.fractionOfValue(value);
  return rightToLeft_ ? track_.maxX() - distance : track_.minX() + distance;
}

int64_t Geometry::valueFromScreenX(CGFloat x) const {
  const double fraction = x <= track_.minX() ? 0 : x >= track_.maxX() ? 1 : (x - track_.minX()) / track_.width();
  return slider_.valueAtFraction(rightToLeft_ ? 1 - fraction : fraction);
}

CGPoint Geometry::thumbCenter(Endpoint endpoint) const {
  const int64_t selected = slider_.selectedValue(endpoint);
  const int64_t limit = slider_.innermostValue(endpoint);
  return {screenXFromValue(endpoint == Endpoint::kMaximum ? std::max(selected, limit) : std::min(selected, limit)),
          track_.midY()};
}

bool Geometry::isTouchValidForThumb(Endpoint endpoint, CGFloat x) const {
  return std::abs(x - thumbCenter(endpoint).x) < TKVx_DRUXMinimumTapDimension;
}

Geometry::Endpoint Geometry::manipulatedEndpointForTouchX(CGFloat x) const {
  const CGFloat minimumX = thumbCenter(Endpoint::kMinimum).x;
  const bool nearMinimum = isTouchValidForThumb(Endpoint::kMinimum, x);
  const bool nearMaximum = isTouchValidForThumb(Endpoint::kMaximum, x);
  const bool takesMinimum = nearMinimum && nearMaximum ? (x < selectedTrack().midX()) != rightToLeft_
                                                       : nearMinimum || (x < minimumX) != rightToLeft_;
  return takesMinimum ? Endpoint::kMinimum : Endpoint::kMaximum;
}

CGRect Geometry::thumbAccessibilityFrame(Endpoint endpoint) const {
  constexpr CGFloat kSide = 2 * TKVx_DRUXRangeSliderThumbRadiusPressed;
  return CGRect::centeredAt({screenXFromValue(slider_.selectedValue(endpoint)), track_.midY()}, {kSide, kSide});
}
