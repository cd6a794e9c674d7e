#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <absl/functional/function_ref.h>

#include "maps/prw/geometry/route_position.h"

namespace maps_prw_snapping {

class LikelyFuturePathProto;

/// The stretch of the selected route that one map segment covers.
struct SegmentGroup {
  maps_prw_geometry::RoutePosition start;
  maps_prw_geometry::RoutePosition end;
};

/// A point of a likely path, in world units, and the path's heading there.
struct PointAndAngle {
  geometry3d::Point2<int> point;
  double angle = 0;  ///< Degrees clockwise from north.
};

/// A straight line or a quadratic Bézier of a path, in world units.
struct LikelyPathSegment {
  using Point = geometry3d::Point2<int>;
  using Group = std::shared_ptr<const SegmentGroup>;

  LikelyPathSegment(Point start, Point end, Group group) : LikelyPathSegment(start, start, end, std::move(group)) {}
  LikelyPathSegment(Point start, Point control, Point end, Group group);

  /// Distances beyond either end continue along that end's tangent.
  PointAndAngle PointAndAngleAtDistanceWuAlong(double distance) const;
  /// Drawing commands are compiled out.
  std::string PlotwispString(std::string_view /*layer*/, std::string_view /*label*/) const { return {}; }

  double length_wu;
  Point start;
  Point control;  ///< The start, for a straight piece.
  Point end;
  Group group;  ///< Shared by the pieces cut from one map segment; null off the route.
};

/// The driver's most likely way ahead, as geometry that no longer depends on the map.
class RouteSnappedLikelyFuturePath {
 public:
  using GroupPoints = absl::FunctionRef<std::optional<std::vector<geometry3d::Point2<int>>>(const SegmentGroup&)>;

  explicit RouteSnappedLikelyFuturePath(std::vector<LikelyPathSegment> segments) : segments_(std::move(segments)) {}

  const std::vector<LikelyPathSegment>& segments() const { return segments_; }

  /// Extends beyond both ends. An empty path answers zeros.
  PointAndAngle PointAndAngleAtDistanceWuAlong(double distance) const;
  /// A copy in which each group that `points_of` has an answer for is replaced by that polyline.
  std::shared_ptr<const RouteSnappedLikelyFuturePath> WithOnRoutePartsReplaced(GroupPoints points_of) const;
  LikelyFuturePathProto ToProto() const;
  /// Drawing commands are compiled out.
  std::string PlotwispString(std::string_view /*layer*/, std::string_view /*label*/) const { return {}; }

 private:
  /// The runs of consecutive pieces that share a group.
  std::vector<std::span<const LikelyPathSegment>> Runs() const;

  std::vector<LikelyPathSegment> segments_;
};

}  // namespace maps_prw_snapping
