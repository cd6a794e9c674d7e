#include "platform/graphics/path.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr CGFloat kQuarterTurn = std::numbers::pi / 2;
constexpr CGFloat kFullTurn = 2 * std::numbers::pi;
/// How far along its tangents lie the control points of a quarter circle of radius 1.
constexpr CGFloat kQuarterCircleHandle = 4 * (std::numbers::sqrt2 - 1) / 3;
constexpr int kSegmentsPerCurve = 24;

CGFloat Norm(CGPoint vector) { return std::hypot(vector.x, vector.y); }
CGFloat Cross(CGPoint a, CGPoint b) { return a.x * b.y - a.y * b.x; }
CGPoint Lerp(CGPoint a, CGPoint b, CGFloat t) { return a + (b - a) * t; }

CGPoint PointOnCurve(CGPoint start, const std::array<CGPoint, 3>& points, CGFloat t) {
  const CGFloat s = 1 - t;
  return start * (s * s * s) + points[0] * (3 * s * s * t) + points[1] * (3 * s * t * t) + points[2] * (t * t * t);
}

/// The parameters at which one coordinate of a cubic turns back. They need not lie on the curve.
std::array<CGFloat, 2> TurningParameters(CGFloat p0, CGFloat p1, CGFloat p2, CGFloat p3) {
  const CGFloat a = p3 - 3 * p2 + 3 * p1 - p0;
  const CGFloat b = 2 * (p2 - 2 * p1 + p0);
  const CGFloat c = p1 - p0;
  const CGFloat q = -(b + std::copysign(std::sqrt(b * b - 4 * a * c), b)) / 2;
  return {q / a, c / q};
}

/// Grows to hold the points it is given.
class Extent {
 public:
  void add(CGPoint point) {
    min_ = {std::min(min_.x, point.x), std::min(min_.y, point.y)};
    max_ = {std::max(max_.x, point.x), std::max(max_.y, point.y)};
  }
  CGRect rect() const { return min_.x > max_.x ? CGRectNull : CGRect(min_, {max_.x - min_.x, max_.y - min_.y}); }

 private:
  CGPoint min_{kCGFloatMax, kCGFloatMax};
  CGPoint max_{-kCGFloatMax, -kCGFloatMax};
};

using Polyline = std::vector<CGPoint>;

std::vector<Polyline> Flatten(const CGPath& path) {
  std::vector<Polyline> subpaths;
  for (const CGPath::Element& element : path.elements()) {
    if (element.verb == CGPath::Verb::kMove) subpaths.emplace_back();
    Polyline& points = subpaths.back();
    if (element.verb == CGPath::Verb::kCurve) {
      const CGPoint start = points.back();
      for (int i = 1; i < kSegmentsPerCurve; ++i)
        points.push_back(PointOnCurve(start, element.points, CGFloat(i) / kSegmentsPerCurve));
    }
    points.push_back(element.end());
  }
  return subpaths;
}

}  // namespace

CGPath CGPath::withRect(const CGRect& rect) {
  CGPath path;
  path.addRect(rect);
  return path;
}

CGPath CGPath::withEllipse(const CGRect& rect) {
  CGPath path;
  path.addEllipse(rect);
  return path;
}

CGPath CGPath::withRoundedRect(const CGRect& rect, CGFloat radius) {
  return withCornerRadii(rect, {radius, radius, radius, radius});
}

CGPath CGPath::withCornerRadii(const CGRect& rect, const CornerRadii& radii) {
  const auto corner = [limit = std::min(rect.width(), rect.height()) / 2](CGFloat radius) {
    return CGSize{std::min(radius, limit), std::min(radius, limit)};
  };
  CGPath path;
  path.addRectWithCorners(
      rect, {corner(radii.topRight), corner(radii.bottomRight), corner(radii.bottomLeft), corner(radii.topLeft)});
  return path;
}

void CGPath::moveTo(CGPoint point) {
  elements_.push_back({Verb::kMove, {point, point, point}});
  subpathStart_ = point;
}

void CGPath::addLineTo(CGPoint point) {
  if (isEmpty()) return moveTo(point);
  elements_.push_back({Verb::kLine, {point, point, point}});
}

void CGPath::addQuadCurveTo(CGPoint control, CGPoint end) {
  if (isEmpty()) moveTo(control);
  addCurveTo(Lerp(currentPoint(), control, 2.0 / 3), Lerp(end, control, 2.0 / 3), end);
}

void CGPath::addCurveTo(CGPoint control1, CGPoint control2, CGPoint end) {
  if (isEmpty()) moveTo(control1);
  elements_.push_back({Verb::kCurve, {control1, control2, end}});
}

void CGPath::closeSubpath() {
  if (isEmpty() || elements_.back().verb == Verb::kClose) return;
  elements_.push_back({Verb::kClose, {subpathStart_, subpathStart_, subpathStart_}});
}

void CGPath::addLines(std::span<const CGPoint> points) {
  if (points.empty()) return;
  moveTo(points.front());
  for (const CGPoint point : points.subspan(1)) addLineTo(point);
}

void CGPath::addRect(const CGRect& rect) {
  if (rect.isNull()) return;
  const CGPoint corners[] = {
      {rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()}, {rect.maxX(), rect.maxY()}, {rect.minX(), rect.maxY()}};
  addLines(corners);
  closeSubpath();
}

void CGPath::addEllipse(const CGRect& rect) {
  if (rect.isNull()) return;
  moveTo({rect.maxX(), rect.midY()});
  addRelativeArc(CGPointZero, 1, 0, kFullTurn, {rect.width() / 2, 0, 0, rect.height() / 2, rect.midX(), rect.midY()});
  closeSubpath();
}

void CGPath::addRoundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight) {
  const CGSize corner{std::min(cornerWidth, rect.width() / 2), std::min(cornerHeight, rect.height() / 2)};
  addRectWithCorners(rect, {corner, corner, corner, corner});
}

// The corners run clockwise from the top right.
void CGPath::addRectWithCorners(const CGRect& rect, const std::array<CGSize, 4>& corners) {
  if (rect.isNull()) return;
  const CGPoint tips[] = {
      {rect.maxX(), rect.minY()}, {rect.maxX(), rect.maxY()}, {rect.minX(), rect.maxY()}, {rect.minX(), rect.minY()}};
  constexpr CGPoint kHeadings[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  moveTo({rect.minX() + (corners[3].isEmpty() ? 0 : corners[3].width), rect.minY()});
  for (int i = 0; i < 4; ++i) {
    if (corners[i].isEmpty()) {
      addLineTo(tips[i]);
      continue;
    }
    const auto reach = [&](CGPoint heading) {
      return CGPoint{heading.x * corners[i].width, heading.y * corners[i].height};
    };
    const CGPoint from = tips[i] - reach(kHeadings[i]);
    const CGPoint to = tips[i] + reach(kHeadings[i + 1]);
    addLineTo(from);
    addCurveTo(Lerp(from, tips[i], kQuarterCircleHandle), Lerp(to, tips[i], kQuarterCircleHandle), to);
  }
  closeSubpath();
}

void CGPath::addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool decreasingAngles) {
  const CGFloat direction = decreasingAngles ? -1 : 1;
  CGFloat sweep = (endAngle - startAngle) * direction;
  if (std::abs(sweep) >= kFullTurn - 1e-9) {
    sweep = kFullTurn;
  } else if (sweep < 0) {
    sweep += kFullTurn;
  }
  addRelativeArc(center, radius, startAngle, sweep * direction);
}

void CGPath::addRelativeArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat sweep,
                            const CGAffineTransform& transform) {
  if (std::isnan(sweep)) return;
  sweep = std::clamp(sweep, -kFullTurn, kFullTurn);
  const auto point = [&](CGFloat angle, CGFloat alongTangent) {
    const CGPoint outward{std::cos(angle), std::sin(angle)};
    return transform.apply(center + (outward + CGPoint{-outward.y, outward.x} * alongTangent) * radius);
  };
  const CGPoint start = point(startAngle, 0);
  if (isEmpty() || currentPoint() != start) addLineTo(start);
  const CGFloat count = std::ceil(std::abs(sweep) / kQuarterTurn - 1e-9);
  for (int i = 0; i < count; ++i) {
    const CGFloat from = startAngle + sweep * i / count;
    const CGFloat to = startAngle + sweep * (i + 1) / count;
    const CGFloat handle = 4.0 / 3 * std::tan((to - from) / 4);
    addCurveTo(point(from, handle), point(to, -handle), point(to, 0));
  }
}

void CGPath::addTangentArc(CGPoint corner, CGPoint next, CGFloat radius) {
  const CGPoint in = (corner - currentPoint()) * (1 / Norm(corner - currentPoint()));
  const CGPoint out = (next - corner) * (1 / Norm(next - corner));
  const CGFloat sine = Cross(in, out);  // Not a number when a leg has no length.
  if (isEmpty() || !(radius > 0) || !(std::abs(sine) > 1e-9)) return addLineTo(corner);
  const CGFloat turn = std::atan2(sine, in.x * out.x + in.y * out.y);
  const CGPoint start = corner - in * (radius * std::tan(std::abs(turn) / 2));
  const CGPoint toCenter = CGPoint{-in.y, in.x} * std::copysign(radius, turn);
  addRelativeArc(start + toCenter, radius, std::atan2(-toCenter.y, -toCenter.x), turn);
}

void CGPath::addPath(const CGPath& path, const CGAffineTransform& transform) {
  const size_t count = path.elements_.size();  // The path may be this one.
  for (size_t i = 0; i < count; ++i) {
    Element element = path.elements_[i];
    for (CGPoint& point : element.points) point = transform.apply(point);
    if (element.verb == Verb::kMove) subpathStart_ = element.end();
    elements_.push_back(element);
  }
}

CGPath CGPath::applying(const CGAffineTransform& transform) const {
  CGPath result;
  result.addPath(*this, transform);
  return result;
}

CGRect CGPath::controlPointBox() const {
  Extent extent;
  for (const Element& element : elements_) {
    for (const CGPoint point : element.points) extent.add(point);
  }
  return extent.rect();
}

CGRect CGPath::boundingBox() const {
  Extent extent;
  CGPoint start;
  for (const Element& element : elements_) {
    extent.add(element.end());
    if (element.verb == Verb::kCurve) {
      const auto& [p1, p2, p3] = element.points;
      for (const auto axis : {&CGPoint::x, &CGPoint::y}) {
        for (const CGFloat t : TurningParameters(start.*axis, p1.*axis, p2.*axis, p3.*axis)) {
          if (t > 0 && t < 1) extent.add(PointOnCurve(start, element.points, t));
        }
      }
    }
    start = element.end();
  }
  return extent.rect();
}

CGFloat CGPath::length() const {
  CGFloat total = 0;
  for (const Polyline& points : Flatten(*this)) {
    for (size_t i = 1; i < points.size(); ++i) total += Norm(points[i] - points[i - 1]);
  }
  return total;
}

bool CGPath::contains(CGPoint point, FillRule rule) const {
  int winding = 0;
  for (const Polyline& points : Flatten(*this)) {
    CGPoint from = points.back();
    for (const CGPoint to : points) {
      const CGFloat side = Cross(to - from, point - from);
      if (from.y <= point.y && to.y > point.y && side > 0) ++winding;
      if (from.y > point.y && to.y <= point.y && side < 0) --winding;
      from = to;
    }
  }
  return rule == FillRule::kEvenOdd ? winding % 2 != 0 : winding != 0;
}

CGPath CGPath::trimmed(CGFloat from, CGFloat to) const {
  if (from <= 0 && to >= 1) return *this;
  const CGFloat total = length();
  CGPath result;
  CGFloat walked = 0;
  for (const Polyline& points : Flatten(*this)) {
    bool penDown = false;
    for (size_t i = 1; i < points.size(); ++i) {
      const CGFloat step = Norm(points[i] - points[i - 1]);
      const CGFloat first = std::max(from * total - walked, 0.0);
      const CGFloat last = std::min(to * total - walked, step);
      walked += step;
      if (!(first < last)) continue;
      if (!std::exchange(penDown, true)) result.moveTo(Lerp(points[i - 1], points[i], first / step));
      result.addLineTo(Lerp(points[i - 1], points[i], last / step));
    }
  }
  return result;
}
