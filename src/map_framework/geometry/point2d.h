#pragma once

#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>

#include "map_framework/geometry/coordinate.h"
#include "maps/prw/geometry/world_units.h"

// The world as a Mercator plane of whole "world units": the origin at latitude and longitude 0, x eastwards, y
// northwards. The plane repeats from east to west, and everything here that relates two points takes the short way.

inline constexpr int32_t kTKVWorldSize = maps_prw_geometry::kWorldSize;
inline constexpr int32_t kTKVHalfWorldSize = maps_prw_geometry::kHalfWorldSize;

/// The same x in [-2^29, 2^29). Applied to a difference, it gives the short way round.
constexpr int32_t TKVWrapWorldX(int64_t x) { return maps_prw_geometry::WrapX(x); }

namespace tkvcore::model {

/// A point of the world plane in world units. The all-maximum point stands for "no position".
struct Point2D {
  int32_t x = 0;
  int32_t y = 0;

  /// The nearest point; the poles go to the world's edge, and the invalid coordinate to the invalid point.
  static Point2D MakeWithLatLong(double latitude, double longitude);
  static Point2D MakeWithCoordinate(TKVCoordinate coordinate) {
    return MakeWithLatLong(coordinate.latitude, coordinate.longitude);
  }

  constexpr bool IsValid() const {
    return x != std::numeric_limits<int32_t>::max() || y != std::numeric_limits<int32_t>::max();
  }
  double latitude() const;
  /// In [-180, 180).
  double longitude() const;
  constexpr Point2D wrapXToWorldBounds() const { return {TKVWrapWorldX(x), y}; }
  /// In metres.
  double distanceToPoint(Point2D other) const;

  bool operator==(const Point2D&) const = default;

  template <typename Archive>
  void fields(Archive& archive) {
    archive("x", x);
    archive("y", y);
  }
};

std::ostream& operator<<(std::ostream& out, Point2D point);

}  // namespace tkvcore::model

using TKVPoint2D = tkvcore::model::Point2D;

inline constexpr TKVPoint2D TKVPoint2DInvalid{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};

template <typename T>
/// An offset between two points of a plane, in that plane's units.
struct TKVVector2 {
  T x = 0;
  T y = 0;

  bool operator==(const TKVVector2&) const = default;
};

using TKVVector2f = TKVVector2<float>;
using TKVVector2d = TKVVector2<double>;

inline float TKVVector2fLength(TKVVector2f vector) { return std::hypot(vector.x, vector.y); }

inline TKVPoint2D TKVPoint2DMakeWithLatLong(double latitude, double longitude) {
  return TKVPoint2D::MakeWithLatLong(latitude, longitude);
}

/// The invalid point gives the invalid coordinate.
TKVCoordinate TKVPoint2DToCoordinate(TKVPoint2D point);
inline CLLocationCoordinate2D TKVPoint2DToCLCoordinate(TKVPoint2D point) { return TKVPoint2DToCoordinate(point); }

/// The same point with x wrapped into the world and y held inside it.
TKVPoint2D TKVPoint2DWrapXAndClampY(TKVPoint2D point);

/// The scale of the plane, which grows away from the equator as one over the cosine of the latitude.
double TKVPoint2DWorldUnitsPerMeterAtEquator();
double TKVPoint2DWorldUnitsPerMeter(double latitude);
double TKVPoint2DWorldUnitsPerMeterAtPoint(TKVPoint2D point);

/// The way from one point to another, in world units.
constexpr TKVVector2d TKVPoint2DOffset(TKVPoint2D from, TKVPoint2D to) {
  return {static_cast<double>(TKVWrapWorldX(int64_t{to.x} - from.x)), static_cast<double>(int64_t{to.y} - from.y)};
}

/// The point nearest to `point` + `offset`, within the world's bounds.
TKVPoint2D TKVPoint2DByAddingOffset(TKVPoint2D point, TKVVector2d offset);

/// `a` at fraction 0, `b` at fraction 1.
TKVPoint2D TKVPoint2DInterpolate(TKVPoint2D a, TKVPoint2D b, double fraction);

/// The point `length` world units from `origin`, on a bearing in degrees clockwise from north.
TKVPoint2D TKVPoint2DMakeWithBearingAndLength(TKVPoint2D origin, double bearing, double length);

/// In world units.
double TKVPoint2DDistance(TKVPoint2D a, TKVPoint2D b);

/// Degrees clockwise from north in [0, 360); 0 for equal points.
double TKVPoint2DBearingToPoint(TKVPoint2D from, TKVPoint2D to);

/// World units from `point` to the segment from `a` to `b`. `closest`, if given, receives the segment's nearest point.
double TKVPoint2DDistanceToLineSegment(TKVPoint2D point, TKVPoint2D a, TKVPoint2D b, TKVPoint2D* closest = nullptr);

constexpr uint64_t TKVPoint2DHash(TKVPoint2D point) {
  return uint64_t{static_cast<uint32_t>(point.x)} << 32 | static_cast<uint32_t>(point.y);
}

/// "(12, -34)"
std::string TKVPoint2DToString(TKVPoint2D point);
