#include "map_framework/map_view/callouts/callout_strategy.h"

#include <algorithm>
#include <cmath>

#include "map_framework/map_view/drawing/screen_geometry.h"

namespace tkvcore::vector {
namespace {

constexpr double kCandidateSpacingPoints = 16;
constexpr size_t kMostCandidates = 48;
/// World units.
constexpr double kOnLineTolerance = 3;

bool IsInView(model::Point2D point, const Camera& camera, const CGRect& viewport) {
  const ScreenPoint place = camera.GetScreenCoordinatesPt(point);
  return place.in_front && viewport.contains(place.point);
}

/// Whole multiples of `step`, so that they stay put while the camera moves; the middle of a stretch that has none.
void AppendSamples(double start, double end, double step, std::vector<double>& distances) {
  const double first = std::ceil(start / step) * step;
  if (first >= end) distances.push_back((start + end) / 2);
  for (double distance = first; distance < end; distance += step) distances.push_back(distance);
}

/// From the middle outwards, thinned to a number that is quick to try.
std::vector<model::Point2D> MiddleFirst(const std::vector<model::Point2D>& points) {
  std::vector<model::Point2D> ordered;
  const size_t middle = points.size() / 2;
  for (size_t away = 0; away <= middle; away += points.size() / kMostCandidates + 1) {
    if (middle + away < points.size()) ordered.push_back(points[middle + away]);
    if (away > 0) ordered.push_back(points[middle - away]);
  }
  return ordered;
}

}  // namespace

std::vector<model::Point2D> PolylineCalloutStrategy::Candidates(const Camera& camera, const CGRect& viewport,
                                                                const CalloutSharedState& state,
                                                                const StrategyResult& previous) const {
  const TKVPolyline2D::Ptr& line = spans_.polyline();
  if (!line) return {};
  const bool hasOffset = route_index() >= 0 && route_index() < std::ssize(state.route_offsets);
  const double behind = hasOffset ? state.route_offsets[route_index()] : 0;
  const double step =
      std::exp2(std::round(std::log2(camera.GetModelSize(kCandidateSpacingPoints * camera.render_scale()))));

  std::vector<double> distances;
  if (line->length() == 0 && !spans_.ranges().empty()) distances.push_back(0);
  bool keepsPrevious = false;
  for (const CalloutPolylineSpans::Range& range : spans_.ranges()) {
    for (const auto& [start, end] :
         map_drawing::VisibleRanges(*line, std::max(range.start, behind), range.end, camera.GetVisibleBounds())) {
      AppendSamples(start, end, step, distances);
      if (!previous.has_placement || keepsPrevious) continue;
      keepsPrevious =
          TKVPolyline2D(map_drawing::Slice(*line, start, end)).distanceFromPoint(previous.anchor) <= kOnLineTolerance;
    }
  }

  const auto isAllowed = [&](model::Point2D point) {
    return IsInView(point, camera, viewport) && !spans_.IsExcluded(point);
  };
  std::vector<model::Point2D> points;
  for (const double distance : distances) {
    if (const model::Point2D point = map_drawing::PointAtDistance(*line, distance); isAllowed(point))
      points.push_back(point);
  }
  points = MiddleFirst(points);
  if (keepsPrevious && isAllowed(previous.anchor)) points.insert(points.begin(), previous.anchor);
  return points;
}

std::vector<model::Point2D> GroundPointCalloutStrategy::Candidates(const Camera& camera, const CGRect& viewport,
                                                                   const CalloutSharedState&,
                                                                   const StrategyResult&) const {
  if (camera.GetCameraPosition().zoom() < min_zoom_ || !IsInView(point_, camera, viewport)) return {};
  return {point_};
}

}  // namespace tkvcore::vector
