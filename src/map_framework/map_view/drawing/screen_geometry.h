#pragma once

#include <cmath>
#include <optional>
#include <vector>

#include "map_framework/geometry/camera.h"
#include "map_framework/geometry/polyline2d.h"

namespace map_drawing {

/// A straight piece of a line on the screen, in points.
struct Segment {
  CGPoint a;
  CGPoint b;

  double length() const { return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)); }
};
using Segments = std::vector<Segment>;

std::optional<Segment> ClipSegment(Segment segment, const CGRect& rect);
/// Infinite when there are none.
double DistanceToSegments(CGPoint point, const Segments& segments);

/// The point that many world units along a line that has vertices.
TKVPoint2D PointAtDistance(const TKVPolyline2D& polyline, double distance);
/// The line between two such distances.
std::vector<TKVPoint2D> Slice(const TKVPolyline2D& polyline, double start, double end);
/// The stretches between two such distances that lie in `bounds`, each from its start to its end.
std::vector<std::pair<double, double>> VisibleRanges(const TKVPolyline2D& polyline, double start, double end,
                                                     const tkvcore::model::Rectangle2D& bounds);

/// Turns lines on the ground into what can be seen of them, within a margin around the screen.
class Projector {
 public:
  Projector(const tkvcore::vector::Camera& camera, double marginPoints);

  const tkvcore::vector::Camera& camera() const { return camera_; }
  const tkvcore::model::Rectangle2D& groundBounds() const { return groundBounds_; }

  /// Appends to `segments`. Vertices too close together to be told apart are skipped.
  void project(tkvcore::model::PolylineSpan2D vertices, Segments& segments) const;
  /// How large things appear at a height of the screen; 1 at the centre of the view.
  double scaleAtRow(double y) const { return std::max(0.0, 1 + (y - centerY_) * scalePerPoint_); }

 private:
  bool isOutOfSight(TKVPoint2D a, TKVPoint2D b) const;

  tkvcore::vector::Camera camera_;
  CGRect screen_;
  tkvcore::model::Rectangle2D groundBounds_;
  TKVPoint2D groundCenter_;
  double leastStep_;  // World units.
  double centerY_;
  double scalePerPoint_;
};

}  // namespace map_drawing
