#include "util/geometry/r2_polyline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ostream>

#include <absl/container/inlined_vector.h>

#include "util/check.h"
#include "util/geometry/r2_polygon.h"

namespace {

/// A distance this close to a vertex's is taken to mean the vertex.
constexpr double kVertexTolerance = 1e-15;

int SegmentCount(const R2Polyline& polyline, bool closed) {
  return closed ? polyline.num_points() : polyline.num_points() - 1;
}

std::array<R2::Point, 2> SegmentEnds(const R2Polyline& polyline, int segment) {
  return {polyline.point(segment), polyline.point((segment + 1) % polyline.num_points())};
}

R2::Point Report(const R2::Point& p, int vertex, int* next_vertex) {
  if (next_vertex != nullptr) *next_vertex = vertex;
  return p;
}

}  // namespace

bool R2Polyline::InsertPointDropDuplicates(int index, const R2::Point& p) {
  if ((index > 0 && p == points_[index - 1]) || (index < num_points() && p == points_[index])) return false;
  points_.insert(points_.begin() + index, p);
  return true;
}

void R2Polyline::Reverse() { std::ranges::reverse(points_); }

void R2Polyline::DestructiveReset(std::vector<R2::Point>* points) {
  points_.clear();
  points_.swap(*points);
}

bool R2Polyline::HasSubRange(const R2Polyline& other) const {
  return other.empty() || !std::ranges::search(points_, other.points_).empty();
}

bool R2Polyline::HasLoopedSubRange(const R2Polyline& other) const {
  if (other.num_points() > num_points()) return false;
  R2Polyline unrolled = *this;
  unrolled.points_.insert(unrolled.points_.end(), points_.begin(), points_.begin() + other.num_points());
  return unrolled.HasSubRange(other);
}

bool R2Polyline::Intersects(const R2Polyline& other, bool closed, bool other_closed) const {
  absl::InlinedVector<R2BoundingBox, 16> other_boxes;
  for (int j = 0; j < SegmentCount(other, other_closed); ++j)
    other_boxes.push_back(R2BoundingBox::Around(SegmentEnds(other, j)));

  for (int i = 0; i < SegmentCount(*this, closed); ++i) {
    const auto ends = SegmentEnds(*this, i);
    const R2BoundingBox box = R2BoundingBox::Around(ends);
    for (int j = 0; j < std::ssize(other_boxes); ++j) {
      if (!box.Intersects(other_boxes[j])) continue;
      const auto [c, d] = SegmentEnds(other, j);
      if (R2::SegmentsIntersect(ends[0], ends[1], c, d)) return true;
    }
  }
  return false;
}

R2::Point R2Polyline::GetPoint(double distance, int* next_vertex) const {
  VORBEL_CHECK(!empty());
  for (int i = 0; i + 1 < num_points(); ++i) {
    const double length = SegmentLength(i);
    if (std::abs(length - distance) <= kVertexTolerance) return Report(points_[i + 1], i + 2, next_vertex);
    if (distance <= length) return Report(PointOnSegment(i, distance), i + 1, next_vertex);
    distance -= length;
  }
  return Report(points_.back(), num_points(), next_vertex);
}

double R2Polyline::UnInterpolate(const R2::Point& p, int next_vertex) const {
  if (num_points() < 2) return 0;
  const double fraction = (LengthToVertex(next_vertex - 1) + (p - points_[next_vertex - 1]).Norm()) / GetLength();
  return fraction < 1 ? fraction : 1;
}

R2::Point R2Polyline::Project(const R2::Point& p, int* next_vertex) const {
  VORBEL_CHECK(!empty());
  if (num_points() == 1) return Report(points_[0], 1, next_vertex);
  int nearest = 0;
  double nearest_distance = std::numeric_limits<double>::max();
  for (int i = 0; i + 1 < num_points(); ++i) {
    const double distance = R2::SegmentPointDistance(points_[i], points_[i + 1], p);
    if (distance < nearest_distance) {
      nearest = i;
      nearest_distance = distance;
    }
  }
  const R2::Point& start = points_[nearest];
  const R2::Point direction = SegmentVector(nearest);
  const double fraction = (p - start).DotProd(direction) / direction.Norm2();
  if (fraction >= 1) return Report(points_[nearest + 1], nearest + 2, next_vertex);
  return Report(fraction > 0 ? start + fraction * direction : start, nearest + 1, next_vertex);
}

std::unique_ptr<R2Polyline> R2Polyline::GetSubline(double start, double length) const {
  VORBEL_CHECK(!empty());
  const int segments = num_points() - 1;
  int i = 0;
  while (i < segments && SegmentLength(i) <= start) start -= SegmentLength(i++);

  auto subline = std::make_unique<R2Polyline>();
  subline->AddPoint(i < segments ? PointOnSegment(i, start) : points_.back());
  for (double remaining = start + length; i < segments; ++i) {
    const double segment_length = SegmentLength(i);
    const bool reaches_vertex = segment_length - remaining < kVertexTolerance;
    subline->AddPointDropDuplicates(reaches_vertex ? points_[i + 1] : PointOnSegment(i, remaining));
    if (segment_length >= remaining) break;
    remaining -= segment_length;
  }
  return subline;
}

std::unique_ptr<R2Polyline> R2Polyline::GetExtended(double before, double after) const {
  if (num_points() < 2) return nullptr;
  auto extended = Copy(*this);
  extended->points_.front() -= before * SegmentVector(0).Normalize();
  extended->points_.back() += after * SegmentVector(num_points() - 2).Normalize();
  return extended;
}

void R2Polyline::OrthogonalShift(double distance, R2Polyline* out) const {
  if (num_points() < 2) return;
  out->Reserve(num_points());
  out->AddPoint(points_.front() + distance * SegmentNormal(0));
  for (int vertex = 1; vertex + 1 < num_points(); ++vertex) AppendShiftedCorner(vertex, distance, out);
  out->AddPoint(points_.back() + distance * SegmentNormal(num_points() - 2));
}

void R2Polyline::ExtendAndExtrude(double extension, double half_width, R2Polygon* out) const {
  if (extension < 0 || half_width <= 0 || num_points() < 2) return;
  const std::unique_ptr<R2Polyline> spine = GetExtended(extension, extension);
  const int count = num_points();
  std::vector<R2::Point> ring(2 * points_.size());
  for (int i = 0; i < count; ++i) {
    const R2::Point normal_before = i > 0 ? SegmentNormal(i - 1) : R2::Point{};
    const R2::Point normal_after = i + 1 < count ? SegmentNormal(i) : R2::Point{};
    const R2::Point offset = half_width * (normal_before + normal_after).Normalize();
    ring[i] = spine->point(i) - offset;
    ring[2 * count - 1 - i] = spine->point(i) + offset;
  }
  out->Reset(R2Polyline(std::move(ring)));
}

std::unique_ptr<R2Polygon> R2Polyline::ExtendAndExtrude(double extension, double half_width) const {
  auto band = std::make_unique<R2Polygon>();
  ExtendAndExtrude(extension, half_width, band.get());
  return band;
}

std::unique_ptr<R2Polygon> R2Polyline::Extrude(double half_width) const { return ExtendAndExtrude(0, half_width); }

R2::Point R2Polyline::PointOnSegment(int segment, double distance) const {
  const double length = SegmentLength(segment);
  return length == 0 ? points_[segment] : points_[segment] + (distance / length) * SegmentVector(segment);
}

double R2Polyline::LengthToVertex(int vertex) const {
  double length = 0;
  for (int i = 0; i < vertex; ++i) length += SegmentLength(i);
  return length;
}

void R2Polyline::AppendShiftedCorner(int vertex, double distance, R2Polyline* out) const {
  const R2::Point before = SegmentNormal(vertex - 1);
  const R2::Point after = SegmentNormal(vertex);
  const R2::Point bisector = (before + after).Normalize();
  const double cosine = bisector.DotProd(before);
  if (cosine == 0) return;  // A reversal has no mitre.

  if (before.CrossProd(after) * distance < 0) {
    for (const R2::Point& direction : {before, bisector, after}) out->AddPoint(points_[vertex] + distance * direction);
    return;
  }
  // On the inside of the turn the mitre is of use only while it stays alongside both segments.
  const R2::Point mitre = bisector * distance / cosine;
  const double setback = std::abs(mitre.CrossProd(before));
  if (std::min(SegmentLength(vertex - 1), SegmentLength(vertex)) > setback) out->AddPoint(points_[vertex] + mitre);
}

void R2Polyline::ResamplePointsInternal(double step, bool keep_vertices, std::vector<R2::Point>* out) const {
  if (step <= 0) return;
  double next = 0;
  for (int i = 0; i + 1 < num_points(); ++i) {
    const double length = SegmentLength(i);
    for (; next <= length; next += step) out->push_back(PointOnSegment(i, next));
    if (keep_vertices && (out->empty() || out->back() != points_[i + 1])) {
      out->push_back(points_[i + 1]);
      next = step;
    } else {
      next -= length;
    }
  }
}

std::ostream& operator<<(std::ostream& out, const R2Polyline& polyline) {
  out << "{";
  for (int i = 0; i < polyline.num_points(); ++i) out << (i > 0 ? ", " : "") << polyline.point(i);
  return out << "}";
}
