#include "util/geometry/r2_polyline_clipper.h"

#include <limits>

using Clipper = TKVx_R2PolylineClipper;

namespace {

// Each end needs at most two cuts; at a corner, rounding could send it back and forth for ever.
constexpr int kMaxCuts = 8;

}  // namespace

int Clipper::ComputeCode(const R2::Point& p, const R2BoundingBox& box) {
  return (p.x < box.lo.x   ? kLeft
          : p.x > box.hi.x ? kRight
                           : 0) |
         (p.y < box.lo.y   ? kBelow
          : p.y > box.hi.y ? kAbove
                           : 0);
}

R2::Point Clipper::FindFirstIntersection(const R2::Point& p, int code, const R2::Point& q, const R2BoundingBox& box) {
  if (code & (kAbove | kBelow)) {
    const double y = code & kAbove ? box.hi.y : box.lo.y;
    return {p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y), y};
  }
  if (code & (kRight | kLeft)) {
    const double x = code & kRight ? box.hi.x : box.lo.x;
    return {x, p.y + (x - p.x) * (q.y - p.y) / (q.x - p.x)};
  }
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  return {kNaN, kNaN};
}

bool Clipper::IsPointOnRegionEdge(const R2::Point& p, const R2BoundingBox& box) {
  return box.Contains(p) && (p.x == box.lo.x || p.x == box.hi.x || p.y == box.lo.y || p.y == box.hi.y);
}

void Clipper::SplitSegmentWhereCrosses(const R2::Point& from, const R2::Point& to, const R2BoundingBox& box,
                                       std::vector<R2::Point>* points) const {
  R2::Point entry = from;
  R2::Point exit = to;
  for (int cuts = 0; cuts < kMaxCuts; ++cuts) {
    const int entry_code = ComputeCode(entry, box);
    const int exit_code = ComputeCode(exit, box);
    if ((entry_code | exit_code) == 0 || (entry_code & exit_code) != 0) break;
    if (entry_code != 0) {
      entry = FindFirstIntersection(entry, entry_code, exit, box);
    } else {
      exit = FindFirstIntersection(exit, exit_code, entry, box);
    }
  }
  points->assign({from});
  const auto append_new = [points](const R2::Point& p) {
    if (points->back() != p) points->push_back(p);
  };
  if (entry != exit) {
    append_new(entry);
    append_new(exit);
  }
  append_new(to);
}

void Clipper::ClipPolyline(const R2Polyline& polyline, const R2BoundingBox& box,
                           std::vector<R2Polyline>* pieces) const {
  pieces->clear();
  const ProcessingType processing = GetProcessingType(polyline, box);
  if (processing == ProcessingType::kKeep) pieces->push_back(polyline);
  if (processing != ProcessingType::kClip) return;
  std::vector<R2::Point> split;
  for (int i = 0; i + 1 < polyline.num_points(); ++i) {
    SplitSegmentWhereCrosses(polyline.point(i), polyline.point(i + 1), box, &split);
    for (size_t k = 0; k + 1 < split.size(); ++k) MaybeAppendSegment(split[k], split[k + 1], box, pieces);
  }
}

Clipper::ProcessingType Clipper::GetProcessingType(const R2Polyline& polyline, const R2BoundingBox& box) const {
  const R2BoundingBox bounds = polyline.GetBoundingBox();
  const bool inside = box.Contains(bounds);
  if (!inside && box.Intersects(bounds)) return ProcessingType::kClip;
  return inside == (type_ == ClippingType::kKeepInside) ? ProcessingType::kKeep : ProcessingType::kDrop;
}

bool Clipper::ShouldOutputPoint(const R2::Point& p, const R2BoundingBox& box) const {
  switch (type_) {
    case ClippingType::kKeepInside:
      return box.Contains(p);
    case ClippingType::kKeepOutside:
      return !box.Contains(p);
  }
  return false;  // A mode that is neither keeps nothing.
}

void Clipper::MaybeAppendSegment(const R2::Point& from, const R2::Point& to, const R2BoundingBox& box,
                                 std::vector<R2Polyline>* pieces) const {
  const bool from_on_edge = IsPointOnRegionEdge(from, box);
  const bool to_on_edge = IsPointOnRegionEdge(to, box);
  if (!(from_on_edge || ShouldOutputPoint(from, box)) || !(to_on_edge || ShouldOutputPoint(to, box))) return;
  if (type_ == ClippingType::kKeepOutside && from_on_edge && to_on_edge) return;
  if (pieces->empty() || pieces->back().points().back() != from) pieces->emplace_back().AddPoint(from);
  pieces->back().AddPoint(to);
}
