#include "local_service/roads/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map_framework/geometry/angles.h"
#include "maps/prw/geometry/bearing.h"

namespace local_service {
namespace {

constexpr double kMetersPerDegree = TKVDegreesToRadians(kTKVCoordinateEarthMeanRadiusMeters);

double MetersPerDegreeEast(double latitude) { return kMetersPerDegree * std::cos(TKVDegreesToRadians(latitude)); }

}  // namespace

Offset OffsetBetween(TKVCoordinate from, TKVCoordinate to) {
  return {std::remainder(to.longitude - from.longitude, 360) * MetersPerDegreeEast((from.latitude + to.latitude) / 2),
          (to.latitude - from.latitude) * kMetersPerDegree};
}

TKVCoordinate Moved(TKVCoordinate from, Offset offset) {
  const double latitude = from.latitude + offset.north / kMetersPerDegree;
  const double degreesEast = offset.east / MetersPerDegreeEast((from.latitude + latitude) / 2);
  return {latitude, std::remainder(from.longitude + degreesEast, 360)};
}

double Meters(TKVCoordinate from, TKVCoordinate to) {
  const Offset offset = OffsetBetween(from, to);
  return std::hypot(offset.east, offset.north);
}

double Bearing(TKVCoordinate from, TKVCoordinate to) {
  const Offset offset = OffsetBetween(from, to);
  return TKVClampToModRange(TKVRadiansToDegrees(std::atan2(offset.east, offset.north)), 0, 360);
}

double TurnAngle(double from, double to) { return maps_prw_geometry::SignedBearingDifference(from, to); }

double Length(const Line& line) {
  double meters = 0;
  for (size_t i = 1; i < line.size(); ++i) meters += Meters(line[i - 1], line[i]);
  return meters;
}

TKVCoordinate PointAlong(const Line& line, double meters) {
  if (meters <= 0) return line.front();
  for (size_t i = 1; i < line.size(); ++i) {
    const Offset step = OffsetBetween(line[i - 1], line[i]);
    const double length = std::hypot(step.east, step.north);
    if (meters < length) return Moved(line[i - 1], {step.east * meters / length, step.north * meters / length});
    meters -= length;
  }
  return line.back();
}

Line Slice(const Line& line, double from, double to) {
  constexpr double kSamePointMeters = 0.05;
  Line slice = {PointAlong(line, from)};
  double along = 0;
  for (size_t i = 1; i + 1 < line.size(); ++i) {
    along += Meters(line[i - 1], line[i]);
    if (along > from + kSamePointMeters && along < to - kSamePointMeters) slice.push_back(line[i]);
  }
  slice.push_back(PointAlong(line, to));
  return slice;
}

Foot FindFoot(const Line& line, TKVCoordinate point) {
  Foot best = {.distance = std::numeric_limits<double>::infinity()};
  double along = 0;
  for (size_t i = 1; i < line.size(); ++i) {
    const Offset step = OffsetBetween(line[i - 1], line[i]);
    const Offset target = OffsetBetween(line[i - 1], point);
    const double length = std::hypot(step.east, step.north);
    if (length == 0) continue;
    const double share =
        std::clamp((step.east * target.east + step.north * target.north) / (length * length), 0.0, 1.0);
    const double distance = std::hypot(target.east - share * step.east, target.north - share * step.north);
    if (distance < best.distance) best = {along + share * length, distance, Bearing(line[i - 1], line[i])};
    along += length;
  }
  return best;
}

}  // namespace local_service
