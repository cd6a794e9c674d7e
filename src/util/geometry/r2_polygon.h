#pragma once

#include <iosfwd>
#include <memory>
#include <span>
#include <vector>

#include "util/geometry/r2_polyline.h"

class R2Transformer;

/// An outer loop with holes, or nothing. Loops are stored without a closing copy of their first point.
class R2Polygon {
 public:
  R2Polygon() = default;
  explicit R2Polygon(const R2Polyline& outer) { Reset(outer); }
  explicit R2Polygon(const R2BoundingBox& box) { Reset(box); }
  static std::unique_ptr<R2Polygon> Copy(const R2Polygon& other) { return std::make_unique<R2Polygon>(other); }
  void CopyFrom(const R2Polygon& other) { *this = other; }

  /// Nests loops that do not cross into polygons, smallest first. A loop inside a hole is a polygon of its own.
  static std::vector<R2Polygon> DecomposeLoops(std::span<const R2Polyline> loops);

  /// These replace the outer loop and drop the holes. `DestructiveReset` leaves its argument empty.
  void Reset(R2Polyline outer);
  void Reset(const R2BoundingBox& box);
  void DestructiveReset(R2Polyline* outer);
  /// Keeps the hole, even an empty one, and leaves the bounding box as it is. A polygon may have holes before it has an
  /// outer loop; until then it encloses nothing.
  void AddHole(R2Polyline hole);
  void ClearLoops() { *this = {}; }
  void Transform(const R2Transformer& transformer);

  /// The outer loop, if it has points, followed by the holes.
  std::span<const R2Polyline> loops() const { return std::span(loops_).subspan(HasOuter() || empty() ? 0 : 1); }
  bool empty() const { return loops_.empty(); }
  const R2BoundingBox& bounding_box() const { return bounding_box_; }

  /// Positive for a counter-clockwise outer loop. Holes must run the same way as the outer loop to reduce it.
  double SignedArea() const;
  R2::Point GetCentroid() const;

  bool Contains(const R2::Point& p) const;
  /// A shape that touches a loop is not contained.
  bool Contains(const R2BoundingBox& box) const { return Contains(R2Polygon(box)); }
  bool Contains(const R2Polygon& other) const;
  bool Contains(const R2Polyline& polyline) const { return ContainsChain(polyline, /*closed=*/false); }
  bool Intersects(const R2Polygon& other) const;
  bool Intersects(const R2Polyline& polyline) const;

  bool Equals(const R2Polygon& other) const { return loops_ == other.loops_; }

 private:
  void Init();
  bool HasOuter() const { return !loops_.empty() && !loops_.front().empty(); }
  const R2Polyline& outer() const { return loops_.front(); }
  std::span<const R2Polyline> holes() const { return std::span(loops_).subspan(1); }
  bool ContainsChain(const R2Polyline& chain, bool closed) const;
  bool AnyLoopMeets(const R2Polyline& chain, bool closed) const;

  std::vector<R2Polyline> loops_;  // The outer loop first, empty while only holes have been added.
  R2BoundingBox bounding_box_;
};

std::ostream& operator<<(std::ostream& out, const R2Polygon& polygon);
