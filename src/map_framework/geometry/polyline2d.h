#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "map_framework/geometry/point2d.h"
#include "map_framework/geometry/rectangle2d.h"

namespace foundation {
class Archive;
}

namespace tkvcore::model {

/// Consecutive vertices of a polyline, which must outlive the span.
using PolylineSpan2D = std::span<const Point2D>;

}  // namespace tkvcore::model

/// An immutable line through points of the world plane. It is shared by pointer, and two routes are on the same line
/// when they hold the same pointer. "Distance" and "length" are in world units. Indices often come from the server, so
/// every operation accepts any index.
class TKVPolyline2D {
 public:
  using Ptr = std::shared_ptr<const TKVPolyline2D>;

  TKVPolyline2D() = default;
  explicit TKVPolyline2D(std::vector<TKVPoint2D> vertices, float simplificationWorldUnits = 0);

  static Ptr create(std::vector<TKVPoint2D> vertices);
  /// Coordinates that are not on the earth become the point (0, 0), so that indices keep their meaning.
  static Ptr polylineWithCoordinates(std::span<const TKVCoordinate> coordinates);
  /// The vertices of `polyline` from `start` up to, but not including, `end`.
  static Ptr polylineWithPolyline(const TKVPolyline2D& polyline, int64_t start, int64_t end);

  const std::vector<TKVPoint2D>& vertices() const { return vertices_; }
  int numberOfVertices() const { return static_cast<int>(vertices_.size()); }
  /// The invalid point or coordinate where there is no such vertex.
  TKVPoint2D pointAtIndex(int64_t index) const;
  TKVCoordinate coordinateAtIndex(int64_t index) const { return TKVPoint2DToCoordinate(pointAtIndex(index)); }
  TKVPoint2D lastVertex() const { return pointAtIndex(numberOfVertices() - 1); }
  /// The vertices from `first` to `last`, both included.
  tkvcore::model::PolylineSpan2D span(int64_t first, int64_t last) const;

  /// Invalid without vertices.
  const tkvcore::model::Rectangle2D& bound2D() const { return bound_; }
  /// How far this line may stray from the one it was simplified from.
  float simplificationWorldUnits() const { return simplificationWorldUnits_; }

  double length() const { return distances_.empty() ? 0 : distances_.back(); }
  double lengthInMeters() const { return meters_.empty() ? 0 : meters_.back(); }

  /// From the first vertex. -1 for a negative index, the whole length for one past the end.
  double distanceAlongPolylineToVertexIndex(int64_t index) const;
  double metersAlongPolylineToVertexIndex(int64_t index) const;

  /// The last vertex at or before a position along the line, but never one before `startingAtVertexIndex`.
  int vertexIndexNotExceedingDistance(double distance) const;
  int vertexIndexNotExceedingMeters(double meters, int64_t startingAtVertexIndex = 0) const;

  /// The point at a position along the line, clamped to its ends, and optionally the vertex at or before it.
  TKVPoint2D interpolatedPointAtMetersAlongPolyline(double meters, int* vertexIndexNotExceedingPoint = nullptr) const;

  /// Degrees clockwise from north of the segment that starts at a vertex; 0 where there is no such segment. A segment
  /// of no length takes the bearing of the next that has one, or else of the one before.
  double bearingForSegment(int64_t index) const;

  /// To the nearest point of the line; infinite without vertices.
  double distanceFromPoint(TKVPoint2D point) const;

  /// A line of fewer vertices that stays within `maxError` world units of this one and keeps both ends.
  Ptr simplifyWithMaxError(float maxError) const;

  bool operator==(const TKVPolyline2D& other) const { return vertices_ == other.vertices_; }
  uint64_t hash() const;

  void fields(foundation::Archive& archive);

 private:
  std::vector<TKVPoint2D> vertices_;
  std::vector<double> distances_;  // From the first vertex to each vertex.
  std::vector<double> meters_;     // The same in metres.
  tkvcore::model::Rectangle2D bound_;
  float simplificationWorldUnits_ = 0;
};
