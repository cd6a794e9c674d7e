#pragma once

#include <algorithm>
#include <iosfwd>
#include <limits>
#include <optional>

// Screen geometry, measured in points with y growing downwards.

using CGFloat = double;

inline constexpr CGFloat kCGFloatMax = std::numeric_limits<CGFloat>::max();

struct CGPoint {
  CGFloat x = 0;
  CGFloat y = 0;

  friend constexpr CGPoint operator+(CGPoint a, CGPoint b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr CGPoint operator-(CGPoint a, CGPoint b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr CGPoint operator*(CGPoint p, CGFloat k) { return {p.x * k, p.y * k}; }
  bool operator==(const CGPoint&) const = default;
};

struct CGSize {
  CGFloat width = 0;
  CGFloat height = 0;

  /// True unless both dimensions are positive.
  constexpr bool isEmpty() const { return !(width > 0 && height > 0); }
  bool operator==(const CGSize&) const = default;
};

/// Distances in from each edge of a rectangle; negative ones push the edge outwards.
struct UIEdgeInsets {
  CGFloat top = 0;
  CGFloat left = 0;
  CGFloat bottom = 0;
  CGFloat right = 0;

  static constexpr UIEdgeInsets all(CGFloat inset) { return {inset, inset, inset, inset}; }
  constexpr CGFloat horizontal() const { return left + right; }
  constexpr CGFloat vertical() const { return top + bottom; }
  /// Left and right exchanged.
  constexpr UIEdgeInsets mirrored() const { return {top, right, bottom, left}; }

  friend constexpr UIEdgeInsets operator+(const UIEdgeInsets& a, const UIEdgeInsets& b) {
    return {a.top + b.top, a.left + b.left, a.bottom + b.bottom, a.right + b.right};
  }
  constexpr UIEdgeInsets operator-() const { return {-top, -left, -bottom, -right}; }
  bool operator==(const UIEdgeInsets&) const = default;
};

/// A rectangle. Its size may be negative; the accessors answer for the area it covers.
struct CGRect {
  CGPoint origin;
  CGSize size;

  constexpr CGRect() = default;
  constexpr CGRect(CGPoint origin, CGSize size) : origin(origin), size(size) {}
  constexpr CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height) : origin{x, y}, size{width, height} {}

  static constexpr CGRect centeredAt(CGPoint center, CGSize size) {
    return {{center.x - size.width / 2, center.y - size.height / 2}, size};
  }

  constexpr CGFloat minX() const { return std::min(origin.x, origin.x + size.width); }
  constexpr CGFloat maxX() const { return std::max(origin.x, origin.x + size.width); }
  constexpr CGFloat midX() const { return origin.x + size.width / 2; }
  constexpr CGFloat minY() const { return std::min(origin.y, origin.y + size.height); }
  constexpr CGFloat maxY() const { return std::max(origin.y, origin.y + size.height); }
  constexpr CGFloat midY() const { return origin.y + size.height / 2; }
  constexpr CGFloat width() const { return size.width < 0 ? -size.width : size.width; }
  constexpr CGFloat height() const { return size.height < 0 ? -size.height : size.height; }
  constexpr CGPoint center() const { return {midX(), midY()}; }

  /// The null rectangle is "nowhere": what disjoint rectangles have in common.
  constexpr bool isNull() const {
    return origin.x == std::numeric_limits<CGFloat>::infinity() || origin.y == std::numeric_limits<CGFloat>::infinity();
  }
  constexpr bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

  /// The same area with a size that is not negative.
  constexpr CGRect standardized() const { return {minX(), minY(), width(), height()}; }
  constexpr CGRect offsetBy(CGFloat dx, CGFloat dy) const { return {{origin.x + dx, origin.y + dy}, size}; }
  /// Shrunk on every side; null when less than nothing remains.
  CGRect insetBy(CGFloat dx, CGFloat dy) const;
  /// Shrunk by the insets; the size may become negative.
  constexpr CGRect inset(const UIEdgeInsets& insets) const {
    return {origin.x + insets.left, origin.y + insets.top, size.width - insets.horizontal(),
            size.height - insets.vertical()};
  }
  /// The smallest rectangle with whole coordinates that holds this one.
  CGRect integral() const;
  CGRect intersection(const CGRect& other) const;
  CGRect unionWith(const CGRect& other) const;

  /// The minimum edges belong to the rectangle, the maximum edges do not.
  bool contains(CGPoint point) const;
  bool contains(const CGRect& other) const;
  /// Rectangles that only touch do not intersect.
  bool intersects(const CGRect& other) const;

  bool operator==(const CGRect&) const = default;
};

inline constexpr CGPoint CGPointZero;
inline constexpr CGSize CGSizeZero;
inline constexpr CGRect CGRectZero;
inline constexpr UIEdgeInsets UIEdgeInsetsZero;
inline constexpr CGRect CGRectNull(std::numeric_limits<CGFloat>::infinity(), std::numeric_limits<CGFloat>::infinity(),
                                   0, 0);
inline constexpr CGRect CGRectInfinite(-kCGFloatMax / 2, -kCGFloatMax / 2, kCGFloatMax, kCGFloatMax);

/// Maps (x, y) to (a x + c y + tx, b x + d y + ty). The default is the identity.
struct CGAffineTransform {
  CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr CGAffineTransform translation(CGFloat x, CGFloat y) { return {1, 0, 0, 1, x, y}; }
  static constexpr CGAffineTransform scale(CGFloat x, CGFloat y) { return {x, 0, 0, y, 0, 0}; }
  /// A positive angle turns the x axis towards the y axis.
  static CGAffineTransform rotation(CGFloat radians);

  /// This transform followed by `next`.
  constexpr CGAffineTransform concatenating(const CGAffineTransform& next) const {
    return {a * next.a + b * next.c,
            a * next.b + b * next.d,
            c * next.a + d * next.c,
            c * next.b + d * next.d,
            tx * next.a + ty * next.c + next.tx,
            tx * next.b + ty * next.d + next.ty};
  }
  /// These three apply their step first, then this transform.
  constexpr CGAffineTransform translatedBy(CGFloat x, CGFloat y) const {
    return translation(x, y).concatenating(*this);
  }
  constexpr CGAffineTransform scaledBy(CGFloat x, CGFloat y) const { return scale(x, y).concatenating(*this); }
  CGAffineTransform rotatedBy(CGFloat radians) const { return rotation(radians).concatenating(*this); }

  /// None when the transform collapses the plane or is not finite.
  std::optional<CGAffineTransform> inverted() const;
  constexpr bool isIdentity() const { return *this == CGAffineTransform(); }

  constexpr CGPoint apply(CGPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// The bounding box of the transformed corners.
  CGRect apply(const CGRect& rect) const;

  bool operator==(const CGAffineTransform&) const = default;
};

inline constexpr CGAffineTransform CGAffineTransformIdentity;

std::ostream& operator<<(std::ostream& out, CGPoint point);
std::ostream& operator<<(std::ostream& out, CGSize size);
std::ostream& operator<<(std::ostream& out, const CGRect& rect);
std::ostream& operator<<(std::ostream& out, const UIEdgeInsets& insets);
