#include "map_framework/map_view/drawing/screen_geometry.h"

#include <algorithm>
#include <limits>

#include "map_framework/geometry/angles.h"
#include "map_framework/geometry/clipper2d.h"

namespace map_drawing {
namespace {

using tkvcore::vector::Camera;

constexpr double kLeastStepPoints = 2;
/// Points. Every joint costs a round end, so short segments that hardly bend are drawn as one.
constexpr double kLongestJoined = 24;
constexpr double kJoinTolerance = 0.25;

bool CanJoin(const Segment& first, const Segment& second) {
  const CGPoint joint = first.b - first.a, whole = second.b - first.a, rest = second.b - second.a;
  const double length = Segment{first.a, second.b}.length();
  return first.b == second.a && length <= kLongestJoined && joint.x * rest.x + joint.y * rest.y >= 0 &&
         std::abs(joint.x * whole.y - joint.y * whole.x) <= kJoinTolerance * length;
}

double ScalePerPoint(const Camera& camera) {
  const double halfHeight = std::max(camera.render_height_pt(), 1.0) / 2;
  const double focalLength = halfHeight / std::tan(TKVDegreesToRadians(Camera::kFieldOfViewYDegrees / 2));
  return std::tan(camera.GetCameraPosition().viewing_angle_radians()) / focalLength;
}

}  // namespace

std::optional<Segment> ClipSegment(Segment segment, const CGRect& rect) {
  const CGPoint way = segment.b - segment.a;
  double enter = 0;
  double leave = 1;
  const auto narrow = [&](double start, double step, double min, double max) {
    if (step == 0) return start >= min && start <= max;
    const double atMin = (min - start) / step;
    const double atMax = (max - start) / step;
    enter = std::max(enter, std::min(atMin, atMax));
    leave = std::min(leave, std::max(atMin, atMax));
    return enter <= leave;
  };
  if (!narrow(segment.a.x, way.x, rect.minX(), rect.maxX())) return std::nullopt;
  if (!narrow(segment.a.y, way.y, rect.minY(), rect.maxY())) return std::nullopt;
  return Segment{segment.a + way * enter, leave == 1 ? segment.b : segment.a + way * leave};
}

double DistanceToSegments(CGPoint point, const Segments& segments) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const auto& [a, b] : segments) {
    const CGPoint way = b - a;
    const double squared = way.x * way.x + way.y * way.y;
    const double along = squared > 0 ? ((point.x - a.x) * way.x + (point.y - a.y) * way.y) / squared : 0;
    nearest = std::min(nearest, Segment{point, a + way * std::clamp(along, 0.0, 1.0)}.length());
  }
  return nearest;
}

TKVPoint2D PointAtDistance(const TKVPolyline2D& polyline, double distance) {
  const int index = polyline.vertexIndexNotExceedingDistance(distance);
  const double start = polyline.distanceAlongPolylineToVertexIndex(index);
  const double length = polyline.distanceAlongPolylineToVertexIndex(index + 1) - start;
  if (!(length > 0 && distance > start)) return polyline.pointAtIndex(index);
  return TKVPoint2DInterpolate(polyline.pointAtIndex(index), polyline.pointAtIndex(index + 1),
                               (distance - start) / length);
}

std::vector<TKVPoint2D> Slice(const TKVPolyline2D& polyline, double start, double end) {
  std::vector<TKVPoint2D> points = {PointAtDistance(polyline, start)};
  const auto between =
      polyline.span(polyline.vertexIndexNotExceedingDistance(start) + 1, polyline.vertexIndexNotExceedingDistance(end));
  points.insert(points.end(), between.begin(), between.end());
  if (const TKVPoint2D last = PointAtDistance(polyline, end); last != points.back()) points.push_back(last);
  return points;
}

std::vector<std::pair<double, double>> VisibleRanges(const TKVPolyline2D& polyline, double start, double end,
                                                     const tkvcore::model::Rectangle2D& bounds) {
  std::vector<std::pair<double, double>> ranges;
  if (!(start < end)) return ranges;
  const int first = polyline.vertexIndexNotExceedingDistance(start);
  const auto vertices = polyline.span(first, polyline.vertexIndexNotExceedingDistance(end) + 1);
  for (const tkvcore::model::ClippedPiece& piece : tkvcore::model::Clipper2D(bounds).Clip(vertices)) {
    const auto distanceTo = [&](size_t segment, TKVPoint2D point) {
      const int index = first + piece.vertexIndices[segment];
      return polyline.distanceAlongPolylineToVertexIndex(index) +
             TKVPoint2DDistance(polyline.pointAtIndex(index), point);
    };
    const double from = std::max(start, distanceTo(0, piece.vertices.front()));
    const double to = std::min(end, distanceTo(piece.vertices.size() - 2, piece.vertices.back()));
    if (from < to) ranges.emplace_back(from, to);
  }
  return ranges;
}

Projector::Projector(const Camera& camera, double marginPoints)
    : camera_(camera),
      screen_(CGRect(0, 0, camera.render_width_pt(), camera.render_height_pt()).insetBy(-marginPoints, -marginPoints)),
      groundBounds_(camera.GetVisibleBounds(marginPoints)),
      groundCenter_(groundBounds_.center()),
      leastStep_(camera.GetModelSize(kLeastStepPoints * camera.render_scale())),
      centerY_(camera.render_target().center_pt().y),
      scalePerPoint_(ScalePerPoint(camera)) {}

bool Projector::isOutOfSight(TKVPoint2D a, TKVPoint2D b) const {
  const TKVVector2d from = TKVPoint2DOffset(groundCenter_, a);
  const TKVVector2d to = TKVPoint2DOffset(groundCenter_, b);
  const auto beyond = [](double first, double second, double reach) {
    return std::min(first, second) > reach || std::max(first, second) < -reach;
  };
  return beyond(from.x, to.x, groundBounds_.width() / 2.0) || beyond(from.y, to.y, groundBounds_.height() / 2.0);
}

void Projector::project(tkvcore::model::PolylineSpan2D vertices, Segments& segments) const {
  const size_t earlier = segments.size();
  size_t from = 0;
  for (size_t to = 1; to < vertices.size(); ++to) {
    const TKVVector2d step = TKVPoint2DOffset(vertices[from], vertices[to]);
    if (std::abs(step.x) + std::abs(step.y) < leastStep_ && to + 1 < vertices.size()) continue;
    const TKVPoint2D start = vertices[std::exchange(from, to)];
    if (isOutOfSight(start, vertices[to])) continue;
    const auto ends = camera_.ProjectSegment(start, vertices[to]);
    if (!ends) continue;
    const auto visible = ClipSegment({(*ends)[0], (*ends)[1]}, screen_);
    if (!visible) continue;
    if (segments.size() > earlier && CanJoin(segments.back(), *visible)) {
      segments.back().b = visible->b;
    } else {
      segments.push_back(*visible);
    }
  }
}

}  // namespace map_drawing
