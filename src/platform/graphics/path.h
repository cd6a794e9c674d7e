#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/graphics/geometry.h"

/// Which points inside overlapping or nested outlines are filled: those the outline winds round, or those inside an odd
/// number of them.
enum class FillRule { kNonZero = 0, kEvenOdd = 1 };

/// The radius of each corner of a rounded rectangle, in points; 0 leaves it square.
struct CornerRadii {
  CGFloat topLeft = 0;
  CGFloat topRight = 0;
  CGFloat bottomRight = 0;
  CGFloat bottomLeft = 0;

  bool operator==(const CornerRadii&) const = default;
};

/// An outline made of lines and cubic curves. A segment added to an empty path starts the path.
class CGPath {
 public:
  enum class Verb { kMove, kLine, kCurve, kClose };
  struct Element {
    Verb verb;
    /// Two control points and the end point. Only a curve's control points differ from its end.
    std::array<CGPoint, 3> points;

    CGPoint end() const { return points[2]; }
    bool operator==(const Element&) const = default;
  };

  static CGPath withRect(const CGRect& rect);
  static CGPath withEllipse(const CGRect& rect);
  static CGPath withRoundedRect(const CGRect& rect, CGFloat radius);
  /// Each radius is limited to half the shorter side.
  static CGPath withCornerRadii(const CGRect& rect, const CornerRadii& radii);

  void moveTo(CGPoint point);
  void addLineTo(CGPoint point);
  void addQuadCurveTo(CGPoint control, CGPoint end);
  void addCurveTo(CGPoint control1, CGPoint control2, CGPoint end);
  void closeSubpath();

  /// Starts a subpath through the points.
  void addLines(std::span<const CGPoint> points);
  void addRect(const CGRect& rect);
  void addEllipse(const CGRect& rect);
  /// The corner's width and height are limited to half the rectangle's.
  void addRoundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight);
  /// A line to the start of the arc, then the arc. Angles grow from the x axis towards the y axis,
  /// which is clockwise on the screen. Angles a full turn apart give a circle in either direction.
  void addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool decreasingAngles = false);
  /// An arc through a signed `sweep`, mapped by `transform`; this is how to draw part of an ellipse.
  void addRelativeArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat sweep,
                      const CGAffineTransform& transform = {});
  /// Rounds the corner between the current point, `corner` and `next`, ending where the arc meets
  /// the second leg.
  void addTangentArc(CGPoint corner, CGPoint next, CGFloat radius);
  void addPath(const CGPath& path, const CGAffineTransform& transform = {});

  bool isEmpty() const { return elements_.empty(); }
  const std::vector<Element>& elements() const { return elements_; }
  /// (0, 0) for an empty path.
  CGPoint currentPoint() const { return isEmpty() ? CGPointZero : elements_.back().end(); }
  /// The tight box around the outline; null for an empty path.
  CGRect boundingBox() const;
  /// The box around the outline and its control points: looser, and much cheaper.
  CGRect controlPointBox() const;
  CGFloat length() const;
  bool contains(CGPoint point, FillRule rule = FillRule::kNonZero) const;
  CGPath applying(const CGAffineTransform& transform) const;
  /// The part between two fractions of the length, as straight segments.
  CGPath trimmed(CGFloat from, CGFloat to) const;

  bool operator==(const CGPath&) const = default;

 private:
  void addRectWithCorners(const CGRect& rect, const std::array<CGSize, 4>& corners);

  std::vector<Element> elements_;
  CGPoint subpathStart_;
};
