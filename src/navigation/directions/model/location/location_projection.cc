#include "navigation/directions/model/location/location_projection.h"

#include <algorithm>
#include <functional>

#include <absl/strings/str_format.h>

#include "map_framework/geometry/clipper2d.h"
#include "platform/foundation/archive.h"
#include "util/saturating_cast.h"

namespace {

constexpr double kUnrestrictedReachWorldUnits = 20'000'000;

bool LiesOn(const TKVDLocationProjection& projection, const TKVPolyline2D& polyline) {
  return projection.index >= 0 && projection.index < polyline.numberOfVertices();
}

/// A snapped position may lie past the end of its segment, where the road runs on beyond the route; it counts as at
/// that end, so that the route's last vertex is never overshot.
int64_t SegmentEndIndex(const TKVDLocationProjection& projection, const TKVPolyline2D& polyline) {
  return std::min<int64_t>(projection.index + 1, polyline.numberOfVertices() - 1);
}

/// From the segment's start vertex to the position. A snapped position may also lie a little behind that vertex, where
/// the road the snapper chose starts before the route's segment does; it counts at the vertex, not as far ahead of it.
double DistanceAlongSegment(const TKVDLocationProjection& projection, const TKVPolyline2D& polyline) {
  const TKVPoint2D start = polyline.pointAtIndex(projection.index);
  const TKVVector2d segment = TKVPoint2DOffset(start, polyline.pointAtIndex(SegmentEndIndex(projection, polyline)));
  const TKVVector2d position = TKVPoint2DOffset(start, projection.position);
  const bool behind = segment.x * position.x + segment.y * position.y < 0;
  return behind ? 0 : TKVPoint2DDistance(start, projection.position);
}

}  // namespace

std::optional<TKVDLocationProjection> TKVDLocationProjection::locationProjectionForPoint(
    TKVPoint2D point, const TKVPolyline2D::Ptr& polyline) {
  if (!polyline) return std::nullopt;
  return TKVDGetProjectionsForPoint(point, polyline, 0, polyline->numberOfVertices() - 1, nullptr,
                                    kUnrestrictedReachWorldUnits);
}

uint64_t TKVDLocationProjection::hash() const {
  return TKVPoint2DHash(position) ^ std::hash<double>()(bearing) ^ std::hash<double>()(distance) ^
         std::hash<int32_t>()(index);
}

std::string TKVDLocationProjection::description() const {
  return absl::StrFormat("TKVDLocationProjection %p: position:%s bearing:%f distance:%f index:%d", this,
                         TKVPoint2DToString(position), bearing, distance, index);
}

void TKVDLocationProjection::fields(foundation::Archive& archive) {
  TKVCoordinate coordinate = TKVPoint2DToCoordinate(position);
  archive("position", coordinate);
  if (archive.isDecoding()) position = TKVPoint2D::MakeWithCoordinate(coordinate);
  archive("bearing", bearing);
  archive("distance", distance);
  archive("index", index);
}

std::optional<TKVDLocationProjection> TKVDGetProjectionsForPoint(TKVPoint2D point, const TKVPolyline2D::Ptr& polyline,
                                                                 int64_t startIndex, int64_t endIndex,
                                                                 std::vector<TKVDLocationProjection>* all,
                                                                 double maxDistance) {
  if (!polyline) return std::nullopt;
  if (all) all->clear();
  startIndex = std::max<int64_t>(startIndex, 0);

  const auto region =
      tkvcore::model::Rectangle2D::MakeAroundPoint(point, util::SaturatingCast<int32_t>(1 + maxDistance));
  std::optional<TKVDLocationProjection> best;
  for (const auto& piece : tkvcore::model::Clipper2D(region).Clip(polyline->span(startIndex, endIndex))) {
    for (size_t i = 0; i + 1 < piece.vertices.size(); ++i) {
      const TKVPoint2D from = piece.vertices[i];
      const TKVPoint2D to = piece.vertices[i + 1];
      TKVPoint2D closest;
      const double distance = TKVPoint2DDistanceToLineSegment(point, from, to, &closest);
      if (!(distance < maxDistance)) continue;
      const TKVDLocationProjection projection{closest, TKVPoint2DBearingToPoint(from, to), distance,
                                              static_cast<int32_t>(startIndex + piece.vertexIndices[i])};
      if (all) all->push_back(projection);
      if (!best || distance < best->distance) best = projection;
    }
  }
  return best;
}

double TKVDMetersOnPolylineFromStartToProjection(const TKVDLocationProjection& projection,
                                                 const TKVPolyline2D& polyline) {
  if (!LiesOn(projection, polyline)) return 0;
  return std::min(
      polyline.metersAlongPolylineToVertexIndex(projection.index) +
          DistanceAlongSegment(projection, polyline) / TKVPoint2DWorldUnitsPerMeterAtPoint(projection.position),
      polyline.metersAlongPolylineToVertexIndex(SegmentEndIndex(projection, polyline)));
}

double TKVDDistanceOnPolylineFromStartToProjection(const TKVDLocationProjection& projection,
                                                   const TKVPolyline2D& polyline) {
  if (!LiesOn(projection, polyline)) return 0;
  return std::min(
      polyline.distanceAlongPolylineToVertexIndex(projection.index) + DistanceAlongSegment(projection, polyline),
      polyline.distanceAlongPolylineToVertexIndex(SegmentEndIndex(projection, polyline)));
}
