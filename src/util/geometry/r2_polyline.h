#pragma once

#include <iosfwd>
#include <memory>
#include <utility>
#include <vector>

#include "util/geometry/r2_bounding_box.h"
#include "util/geometry/r2_segment.h"

class R2Polygon;

/// A chain of points in the double-precision plane. Used as a loop it does not repeat its first point.
///
/// A place on it is reported with `next_vertex`: the index of the first vertex after that place, or the number of
/// points at the very end. Operations that yield a place need at least one point.
class R2Polyline {
 public:
  R2Polyline() = default;
  explicit R2Polyline(std::vector<R2::Point> points) : points_(std::move(points)) {}
  static std::unique_ptr<R2Polyline> Copy(const R2Polyline& other) { return std::make_unique<R2Polyline>(other); }
  void CopyFrom(const R2Polyline& other) { *this = other; }

  const std::vector<R2::Point>& points() const { return points_; }
  const R2::Point& point(int index) const { return points_[index]; }
  int num_points() const { return static_cast<int>(points_.size()); }
  bool empty() const { return points_.empty(); }

  void AddPoint(const R2::Point& p) { points_.push_back(p); }
  void AddPointDropDuplicates(const R2::Point& p) { InsertPointDropDuplicates(num_points(), p); }
  /// Inserts before `index` unless the point equals a neighbour there, and returns whether it did.
  bool InsertPointDropDuplicates(int index, const R2::Point& p);
  void RemovePoint(int index) { points_.erase(points_.begin() + index); }
  void Reverse();
  void Reserve(int count) { points_.reserve(count); }
  /// Takes the given points and leaves their vector empty.
  void DestructiveReset(std::vector<R2::Point>* points);

  bool Equals(const R2Polyline& other) const { return *this == other; }
  /// Whether the other's points occur here one after another; the looped form may wrap from the end to the start.
  bool HasSubRange(const R2Polyline& other) const;
  bool HasLoopedSubRange(const R2Polyline& other) const;
  /// Whether any two segments meet. A closed polyline has a segment from its last point back to its first.
  bool Intersects(const R2Polyline& other, bool closed, bool other_closed) const;
  bool Intersects(const R2Polyline& other, bool both_closed) const {
    return Intersects(other, both_closed, both_closed);
  }

  double GetLength() const { return LengthToVertex(num_points() - 1); }
  R2BoundingBox GetBoundingBox() const { return R2BoundingBox::Around(points_); }

  /// The point at a distance or a fraction of the length from the start; the last point beyond the end.
  R2::Point GetPoint(double distance, int* next_vertex = nullptr) const;
  R2::Point Interpolate(double fraction, int* next_vertex = nullptr) const {
    return GetPoint(GetLength() * fraction, next_vertex);
  }
  /// The inverse of `Interpolate`.
  double UnInterpolate(const R2::Point& p, int next_vertex) const;
  /// The closest point; the earliest of equally close ones.
  R2::Point Project(const R2::Point& p, int* next_vertex = nullptr) const;
  /// The direction in radians from the point at one distance to that at another.
  double GetRotationAngle(double from, double to) const { return (GetPoint(to) - GetPoint(from)).Angle(); }

  /// The stretch of `length` that begins at distance `start`.
  std::unique_ptr<R2Polyline> GetSubline(double start, double length) const;
  /// A copy with its ends pushed outwards; null below two points.
  std::unique_ptr<R2Polyline> GetExtended(double before, double after) const;
  /// Appends a copy shifted `distance` to the left, going round the outside of each corner.
  void OrthogonalShift(double distance, R2Polyline* out) const;

  /// Appends a point every `step` along the polyline. The second form also keeps each vertex and counts anew from it.
  void ResamplePoints(double step, std::vector<R2::Point>* out) const { ResamplePointsInternal(step, false, out); }
  void ResamplePointsPreserveOriginals(double step, std::vector<R2::Point>* out) const {
    ResamplePointsInternal(step, true, out);
  }

  /// The band that reaches `half_width` to either side and `extension` past either end. `out` stays as it is below two
  /// points, without a positive width, or with a negative extension.
  void ExtendAndExtrude(double extension, double half_width, R2Polygon* out) const;
  std::unique_ptr<R2Polygon> ExtendAndExtrude(double extension, double half_width) const;
  void Extrude(double half_width, R2Polygon* out) const { ExtendAndExtrude(0, half_width, out); }
  std::unique_ptr<R2Polygon> Extrude(double half_width) const;

  friend bool operator==(const R2Polyline&, const R2Polyline&) = default;

 private:
  R2::Point SegmentVector(int segment) const { return points_[segment + 1] - points_[segment]; }
  double SegmentLength(int segment) const { return SegmentVector(segment).Norm(); }
  /// The unit normal to the left; zero for a segment without length.
  R2::Point SegmentNormal(int segment) const { return SegmentVector(segment).Normalize().Ortho(); }
  R2::Point PointOnSegment(int segment, double distance) const;
  double LengthToVertex(int vertex) const;
  void AppendShiftedCorner(int vertex, double distance, R2Polyline* out) const;
  void ResamplePointsInternal(double step, bool keep_vertices, std::vector<R2::Point>* out) const;

  std::vector<R2::Point> points_;
};

std::ostream& operator<<(std::ostream& out, const R2Polyline& polyline);
