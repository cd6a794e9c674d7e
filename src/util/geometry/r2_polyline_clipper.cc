#include "util/geometry/r2_polyline_clipper.h"

namespace {

// The bits of an outcode, which tells on which sides of the box a point lies.
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kBelow = 4;
constexpr int kAbove = 8;

// Each end needs at most two cuts; at a corner, rounding could send it back and forth for ever.
constexpr int kMaxCuts = 8;

int ComputeCode(const R2::Point& p, const R2BoundingBox& box) {
  return (p.x < box.lo.x   ? kLeft
          : p.x > box.hi.x ? kRight
                           : 0) |
         (p.y < box.lo.y   ? kBelow
          : p.y > box.hi.y ? kAbove
                           : 0);
}

/// Where the line from `p`, which has the non-zero outcode `code`, to `q` meets the line of an edge that `p` is beyond.
R2::Point FindFirstIntersection(const R2::Point& p, int code, const R2::Point& q, const R2BoundingBox& box) {
  if (code & (kAbove | kBelow)) {
    const double y = code & kAbove ? box.hi.y : box.lo.y;
    return {p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y), y};
  }
  const double x = code & kRight ? box.hi.x : box.lo.x;
  return {x, p.y + (x - p.x) * (q.y - p.y) / (q.x - p.x)};
}

bool IsPointOnRegionEdge(const R2::Point& p, const R2BoundingBox& box) {
  return box.Contains(p) && (p.x == box.lo.x || p.x == box.hi.x || p.y == box.lo.y || p.y == box.hi.y);
}

/// The segment with a vertex added wherever it crosses the border.
R2Polyline SplitSegmentWhereCrosses(const R2::Point& from, const R2::Point& to, const R2BoundingBox& box) {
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
  R2Polyline split;
  split.AddPoint(from);
  if (entry != exit) {
    split.AddPointDropDuplicates(entry);
    split.AddPointDropDuplicates(exit);
  }
  split.AddPointDropDuplicates(to);
  return split;
}

}  // namespace

void TKVx_R2PolylineClipper::ClipPolyline(const R2Polyline& polyline, const R2BoundingBox& box,
                                          std::vector<R2Polyline>* pieces) const {
  pieces->clear();
  const ProcessingType processing = GetProcessingType(polyline, box);
  if (processing == ProcessingType::kKeep) pieces->push_back(polyline);
  if (processing != ProcessingType::kClip) return;
  for (int i = 0; i + 1 < polyline.num_points(); ++i) {
    const R2Polyline split = SplitSegmentWhereCrosses(polyline.point(i), polyline.point(i + 1), box);
    for (int k = 0; k + 1 < split.num_points(); ++k)
      MaybeAppendSegment(split.point(k), split.point(k + 1), box, pieces);
  }
}

TKVx_R2PolylineClipper::ProcessingType TKVx_R2PolylineClipper::GetProcessingType(const R2Polyline& polyline,
                                                                                 const R2BoundingBox& box) const {
  const R2BoundingBox bounds = polyline.GetBoundingBox();
  const bool inside = box.Contains(bounds);
  if (!inside && box.Intersects(bounds)) return ProcessingType::kClip;
  return inside == (type_ == ClippingType::kKeepInside) ? ProcessingType::kKeep : ProcessingType::kDrop;
}

bool TKVx_R2PolylineClipper::ShouldOutputPoint(const R2::Point& p, const R2BoundingBox& box) const {
  return box.Contains(p) == (type_ == ClippingType::kKeepInside);
}

void TKVx_R2PolylineClipper::MaybeAppendSegment(const R2::Point& from, const R2::Point& to, const R2BoundingBox& box,
                                                std::vector<R2Polyline>* pieces) const {
  const bool from_on_edge = IsPointOnRegionEdge(from, box);
  const bool to_on_edge = IsPointOnRegionEdge(to, box);
  if (!(from_on_edge || ShouldOutputPoint(from, box)) || !(to_on_edge || ShouldOutputPoint(to, box))) return;
  if (type_ == ClippingType::kKeepOutside && from_on_edge && to_on_edge) return;
  if (pieces->empty() || pieces->back().points().back() != from) pieces->emplace_back().AddPoint(from);
  pieces->back().AddPoint(to);
}
