#include "map_framework/map_view/callouts/callout_spans.h"

#include <algorithm>

#include <absl/container/flat_hash_set.h>

namespace tkvcore::vector {
namespace {

/// World units: rounding, and about half a lane.
constexpr double kOnLineTolerance = 3;
constexpr double kSameRoadTolerance = 60;

std::vector<CalloutPolylineSpans::Range> RangesNotShared(const TKVPolyline2D& line, const std::vector<bool>& shared) {
  std::vector<CalloutPolylineSpans::Range> ranges;
  for (size_t i = 0; i < shared.size(); ++i) {
    if (shared[i]) continue;
    if (i == 0 || shared[i - 1]) ranges.push_back({line.distanceAlongPolylineToVertexIndex(i)});
    ranges.back().end = line.distanceAlongPolylineToVertexIndex(i + 1);
  }
  return ranges;
}

}  // namespace

CalloutPolylineSpans CalloutPolylineSpans::SpansForPolyline(TKVPolyline2D::Ptr polyline) {
  if (!polyline || polyline->vertices().empty()) return {};
  const Range whole{0, polyline->length()};
  return {std::move(polyline), {whole}};
}

void CalloutPolylineSpans::SetExcludedSpans(const std::vector<model::PolylineSpan2D>& spans) {
  excluded_.clear();
  for (const auto span : spans) excluded_.emplace_back(std::vector(span.begin(), span.end()));
}

bool CalloutPolylineSpans::IsExcluded(model::Point2D point) const {
  return std::ranges::any_of(
      excluded_, [&](const TKVPolyline2D& span) { return span.distanceFromPoint(point) <= kOnLineTolerance; });
}

PolylineSpanCalculator::PolylineSpanCalculator(const std::vector<model::PolylineSpan2D>& spans) {
  for (const auto span : spans) polylines_.push_back(TKVPolyline2D::create({span.begin(), span.end()}));
}

std::vector<bool> PolylineSpanCalculator::SharedSegments(const TKVPolyline2D& line, const TKVPolyline2D& other) const {
  absl::flat_hash_set<uint64_t> vertices;
  for (const TKVPoint2D vertex : other.vertices()) vertices.insert(TKVPoint2DHash(vertex));
  std::vector<bool> shared;
  for (int i = 0; i + 1 < line.numberOfVertices(); ++i) {
    const TKVPoint2D a = line.pointAtIndex(i), b = line.pointAtIndex(i + 1);
    shared.push_back(mode_ == Mode::kProximity
                         ? other.distanceFromPoint(TKVPoint2DInterpolate(a, b, 0.5)) <= kSameRoadTolerance
                         : vertices.contains(TKVPoint2DHash(a)) && vertices.contains(TKVPoint2DHash(b)));
  }
  return shared;
}

CalloutPolylineSpans PolylineSpanCalculator::SpansForPolylineAtIndex(int64_t index, int64_t selected_index) const {
  if (index < 0 || index >= std::ssize(polylines_)) return {};
  const TKVPolyline2D::Ptr& line = polylines_[index];
  std::vector<bool> withAny(std::max(0, line->numberOfVertices() - 1));
  std::vector<bool> withSelected;
  for (int64_t other = 0; other < std::ssize(polylines_); ++other) {
    if (other == index) continue;
    const std::vector<bool> shared = SharedSegments(*line, *polylines_[other]);
    for (size_t i = 0; i < shared.size(); ++i) withAny[i] = withAny[i] || shared[i];
    if (other == selected_index) withSelected = shared;
  }
  for (const auto& shared : {withAny, withSelected}) {
    if (auto ranges = RangesNotShared(*line, shared); !ranges.empty()) return {line, std::move(ranges)};
  }
  return CalloutPolylineSpans::SpansForPolyline(line);
}

}  // namespace tkvcore::vector
