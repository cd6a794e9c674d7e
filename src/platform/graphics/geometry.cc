#include "platform/graphics/geometry.h"

#include <cmath>
#include <ostream>

namespace {

CGRect RectBetween(CGFloat minX, CGFloat minY, CGFloat maxX, CGFloat maxY) {
  if (maxX < minX || maxY < minY) return CGRectNull;
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

CGRect CGRect::insetBy(CGFloat dx, CGFloat dy) const {
  const CGRect result = standardized().inset({dy, dx, dy, dx});
  return isNull() || result.size.width < 0 || result.size.height < 0 ? CGRectNull : result;
}

CGRect CGRect::integral() const {
  if (isNull()) return CGRectNull;
  return RectBetween(std::floor(minX()), std::floor(minY()), std::ceil(maxX()), std::ceil(maxY()));
}

CGRect CGRect::intersection(const CGRect& other) const {
  if (isNull() || other.isNull()) return CGRectNull;
  return RectBetween(std::max(minX(), other.minX()), std::max(minY(), other.minY()), std::min(maxX(), other.maxX()),
                     std::min(maxY(), other.maxY()));
}

CGRect CGRect::unionWith(const CGRect& other) const {
  if (isNull()) return other;
  if (other.isNull()) return *this;
  return RectBetween(std::min(minX(), other.minX()), std::min(minY(), other.minY()), std::max(maxX(), other.maxX()),
                     std::max(maxY(), other.maxY()));
}

bool CGRect::contains(CGPoint point) const {
  return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool CGRect::contains(const CGRect& other) const {
  return other.isNull() ||
         (other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY());
}

bool CGRect::intersects(const CGRect& other) const {
  return minX() < other.maxX() && other.minX() < maxX() && minY() < other.maxY() && other.minY() < maxY();
}

CGAffineTransform CGAffineTransform::rotation(CGFloat radians) {
  const CGFloat cosine = std::cos(radians);
  const CGFloat sine = std::sin(radians);
  return {cosine, sine, -sine, cosine, 0, 0};
}

std::optional<CGAffineTransform> CGAffineTransform::inverted() const {
  const CGFloat det = a * d - b * c;
  if (!std::isnormal(det) || !std::isfinite(tx) || !std::isfinite(ty)) return std::nullopt;
  return CGAffineTransform{d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

CGRect CGAffineTransform::apply(const CGRect& rect) const {
  if (rect.isNull()) return CGRectNull;
  if (b == 0 && c == 0) return CGRect(apply(rect.origin), {a * rect.size.width, d * rect.size.height}).standardized();
  CGRect box = CGRectNull;
  for (const CGFloat x : {rect.minX(), rect.maxX()}) {
    for (const CGFloat y : {rect.minY(), rect.maxY()}) box = box.unionWith({apply(CGPoint{x, y}), CGSizeZero});
  }
  return box;
}

std::ostream& operator<<(std::ostream& out, CGPoint point) { return out << '{' << point.x << ", " << point.y << '}'; }

std::ostream& operator<<(std::ostream& out, CGSize size) {
  return out << '{' << size.width << ", " << size.height << '}';
}

std::ostream& operator<<(std::ostream& out, const CGRect& rect) {
  return out << '{' << rect.origin << ", " << rect.size << '}';
}

std::ostream& operator<<(std::ostream& out, const UIEdgeInsets& insets) {
  return out << '{' << insets.top << ", " << insets.left << ", " << insets.bottom << ", " << insets.right << '}';
}
