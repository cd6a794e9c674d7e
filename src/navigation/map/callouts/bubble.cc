#include "navigation/map/callouts/bubble.h"

#include <algorithm>
#include <cmath>

using tkvcore::vector::ArrowPosition;

namespace {

TKVDCalloutShadowMetrics BlackShadow(CGFloat radius, CGFloat down, CGFloat alpha) {
  return {radius, {0, down}, UIColor::withWhite(0, alpha)};
}

/// Each corner of the body, clockwise, with the directions in which the outline enters and leaves it.
struct Corner {
  ArrowPosition position;
  CGPoint in;
  CGPoint out;
};
constexpr Corner kCorners[] = {{ArrowPosition::kTopLeft, {0, -1}, {1, 0}},
                               {ArrowPosition::kTopRight, {1, 0}, {0, 1}},
                               {ArrowPosition::kBottomRight, {0, 1}, {-1, 0}},
                               {ArrowPosition::kBottomLeft, {-1, 0}, {0, -1}}};

}  // namespace

std::vector<TKVDCalloutShadowMetrics> TKVDCalloutShadowMetrics::deepShadowMetrics() {
  return {BlackShadow(4, 3, 0.12), BlackShadow(4, 0, 0.12), BlackShadow(4, 2, 0.24)};
}

std::vector<TKVDCalloutShadowMetrics> TKVDCalloutShadowMetrics::shallowShadowMetrics() {
  return {BlackShadow(4, 0, 0.24), BlackShadow(2, 2, 0.24)};
}

CalloutImageLayout CalloutBubble::layout(CGFloat imageScale) const {
  const CGFloat w = std::trunc(bodySize.width), h = std::trunc(bodySize.height), length = std::trunc(arrowLength);
  const CGFloat top = std::round(arrowInsets.top), left = std::round(arrowInsets.left);
  const CGFloat bottom = std::round(arrowInsets.bottom), right = std::round(arrowInsets.right);

  using enum ArrowPosition;
  const ArrowPosition p = arrowPosition;
  CGPoint body, arrow, anchor;
  CGSize image{w, h + length};
  if (p == kTopLeft || p == kBottomLeft) {
    body.x = length + left;
    arrow.x = left;
    image.width += body.x;
  } else if (p == kTopRight || p == kBottomRight) {
    arrow.x = w;
    anchor.x = image.width = w + length + right;
  } else {
    arrow.x = std::trunc((w - length) / 2);
    anchor.x = std::trunc(w / 2) + right - left;
  }
  if (p == kTopLeft || p == kTopRight || p == kTop) {
    body.y = length + top;
    arrow.y = top;
    image.height += top;
  } else {
    arrow.y = h;
    anchor.y = image.height += bottom;
  }

  const auto pixels = [&](CGFloat points) { return std::trunc(points * imageScale); };
  const auto place = [&](CGPoint point) { return CGPoint{pixels(point.x + margin), pixels(point.y + margin)}; };
  return {.anchor = place(anchor),
          .body = CGRect(place(body), {pixels(w), pixels(h)}),
          .arrow = CGRect(place(arrow), {pixels(length), pixels(length)}),
          .imageSize = {pixels(image.width + 2 * margin), pixels(image.height + 2 * margin)}};
}

CGPath CalloutBubble::outline() const {
  const CGRect body = layout(1).body;
  const CGFloat length = std::trunc(arrowLength);
  const CGFloat radius = std::min({cornerRadius, body.width() / 2, body.height() / 2});
  const CGFloat middleX = body.minX() + std::trunc(body.width() / 2);

  CGPath path;
  for (const Corner& corner : kCorners) {
    const CGPoint outwards = corner.in - corner.out;
    const CGPoint point{outwards.x < 0 ? body.minX() : body.maxX(), outwards.y < 0 ? body.minY() : body.maxY()};
    if (corner.position == arrowPosition) {
      path.addLineTo(point - corner.in * arrowThickness);
      path.addLineTo(point + outwards * length);
      path.addLineTo(point + corner.out * arrowThickness);
    } else {
      path.addLineTo(point - corner.in * radius);
      if (radius > 0) path.addTangentArc(point, point + corner.out * radius, radius);
    }
    const bool arrowOnNextEdge = (arrowPosition == ArrowPosition::kTop && corner.out.x > 0) ||
                                 (arrowPosition == ArrowPosition::kBottom && corner.out.x < 0);
    if (arrowOnNextEdge) {
      const CGPoint middle{middleX, point.y};
      path.addLineTo(middle - corner.out * (arrowThickness / 2));
      path.addLineTo(middle + corner.in * length);
      path.addLineTo(middle + corner.out * (arrowThickness / 2));
    }
  }
  path.closeSubpath();
  return path;
}
