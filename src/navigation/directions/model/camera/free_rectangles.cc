#include "navigation/directions/model/camera/free_rectangles.h"

#include <algorithm>
#include <vector>

namespace {

Interval1D Extent(const CGRect& rect, IntervalDirection direction) {
  return direction == IntervalDirection::kHorizontal ? Interval1D{rect.minX(), rect.maxX()}
                                                     : Interval1D{rect.minY(), rect.maxY()};
}

std::vector<Interval1D> SortedAndMerged(std::vector<Interval1D> intervals) {
  std::ranges::sort(intervals, {}, &Interval1D::start);
  std::vector<Interval1D> merged;
  for (const Interval1D interval : intervals) {
    if (merged.empty() || interval.start > merged.back().end) {
      merged.push_back(interval);
    } else {
      merged.back().end = std::max(merged.back().end, interval.end);
    }
  }
  return merged;
}

}  // namespace

Interval1D TKVx_IntersectInterval(Interval1D a, Interval1D b) {
  const Interval1D common{a.start > b.start ? a.start : b.start, a.end < b.end ? a.end : b.end};
  return common.start < common.end ? common : Interval1D();
}

Interval1D TKVx_GetMaxInterval(std::span<const Interval1D> intervals, const CGRect& bounds,
                               IntervalDirection direction) {
  const Interval1D whole = Extent(bounds, direction);
  if (intervals.empty()) return whole;
  Interval1D longest{whole.start, whole.start};
  const auto consider = [&longest](Interval1D gap) {
    if (gap.length() > longest.length()) longest = gap;
  };
  for (size_t i = 1; i < intervals.size(); ++i) consider({intervals[i - 1].end, intervals[i].start});
  consider({whole.start, intervals.front().start});
  consider({intervals.back().end, whole.end});
  return longest;
}

CGRect TKVx_MaxRectInRect(const CGRect& bounds, std::span<const CGRect> rects, IntervalDirection direction) {
  std::vector<Interval1D> covered;
  for (const CGRect& rect : rects) {
    if (!rect.intersects(bounds)) continue;
    const Interval1D interval = TKVx_IntersectInterval(Extent(rect, direction), Extent(bounds, direction));
    if (!TKVx_IntervalIsZero(interval)) covered.push_back(interval);
  }
  if (covered.empty()) return bounds;
  const Interval1D gap = TKVx_GetMaxInterval(SortedAndMerged(std::move(covered)), bounds, direction);
  return direction == IntervalDirection::kHorizontal ? CGRect(gap.start, bounds.minY(), gap.length(), bounds.height())
                                                     : CGRect(bounds.minX(), gap.start, bounds.width(), gap.length());
}

CGRect TKVDMaxRectInRect(const CGRect& bounds, std::span<const CGRect> rects) {
  const CGRect horizontal = TKVx_MaxRectInRect(bounds, rects, IntervalDirection::kHorizontal);
  const CGRect vertical = TKVx_MaxRectInRect(bounds, rects, IntervalDirection::kVertical);
  const auto areaThenWidth = [](const CGRect& rect) { return std::pair(rect.width() * rect.height(), rect.width()); };
  return areaThenWidth(horizontal) > areaThenWidth(vertical) ? horizontal : vertical;
}
