#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "navigation/directions/model/location/location.h"

class TKVDStep;
class TKVDTrip;
class TKVx_ETAMap;

/// How far from a route a location still counts as on it.
inline constexpr double TKVx_kRouteDescriptionDefaultOnRouteThresholdMeters = 50;

/// Converts between places, distances and remaining times along a route or one of its paths. "From start" counts from
/// the first point of its arrival map; a "distance" from start is in world units. Immutable.
class TKVx_RouteInterpolator {
 public:
  using Ptr = std::shared_ptr<const TKVx_RouteInterpolator>;
  using Steps = std::vector<std::shared_ptr<const TKVDStep>>;
  using Projection = std::optional<TKVDLocationProjection>;

  /// Answered for a location that is too far from the route.
  static constexpr double kOffRoute = -1;

  struct Place {
    double metersFromStart = 0;
    TKVPoint2D point;
  };

  /// `polyline` and `steps` are those of the whole trip; the rest describes the stretch. Null without a polyline.
  static Ptr create(std::shared_ptr<const TKVx_ETAMap> etaMap, TKVPolyline2D::Ptr polyline, double duration,
                    double distance, Steps steps = {});
  static Ptr createWithRoute(const TKVDTrip& route);

  /// Of the stretch, in seconds and in metres.
  double duration() const { return duration_; }
  double distance() const { return distance_; }
  /// From the polyline's first vertex to the stretch's start.
  double startOffsetMeters() const { return startOffsetMeters_; }
  double startOffsetWorldUnits() const { return startOffsetWorldUnits_; }

  // None of these is negative. No projection, or a coordinate more than 10 km away, gives 0.
  double metersFromStartToVertexIndex(int64_t vertexIndex) const;
  double metersFromStartToProjection(const Projection& projection) const;
  double distanceFromStartToProjection(const Projection& projection) const;
  double metersFromStartToCoordinate(TKVCoordinate coordinate) const;
  double metersFromStartToCoordinate(TKVCoordinate coordinate, int64_t startVertexIndex, int64_t endVertexIndex) const;
  double distanceFromStartToCoordinate(TKVCoordinate coordinate) const;
  double distanceFromStartToCoordinate(TKVCoordinate coordinate, int64_t startVertexIndex,
                                       int64_t endVertexIndex) const;

  int vertexIndexNotExceedingMeters(double metersFromStart) const;
  TKVCoordinate coordinateNotExceedingMetersFromStart(double meters) const;
  TKVCoordinate interpolatedCoordinateAtMetersFromStart(double meters) const;

  double metersRemainingFromLocation(const TKVDLocation& location) const;
  /// The seconds that remain.
  double interpolatedETAForMeters(double metersFromStart) const;
  double interpolatedETAFromLocation(
      const TKVDLocation& location,
      double maxDistanceMeters = TKVx_kRouteDescriptionDefaultOnRouteThresholdMeters) const;

  /// Where the driver is when that many seconds remain.
  Place getInterpolatedValuesForETA(double eta) const;
  double metersFromStartAtETA(double eta) const { return getInterpolatedValuesForETA(eta).metersFromStart; }
  TKVCoordinate interpolatedCoordinateAtETA(double eta) const {
    return TKVPoint2DToCoordinate(getInterpolatedValuesForETA(eta).point);
  }
  TKVCoordinate coordinateNotExceedingETA(double eta) const {
    return coordinateNotExceedingMetersFromStart(metersFromStartAtETA(eta));
  }

  // `maxDistance` is in world units.
  Projection projectPoint(TKVPoint2D point, double maxDistance) const;
  Projection projectPoint(TKVPoint2D point, double maxDistance, int64_t startVertexIndex, int64_t endVertexIndex) const;
  /// With a valid level, only onto steps on that level.
  Projection projectPoint(TKVPoint2D point, TKVFeatureID levelFeatureID, double maxDistance) const;
  std::vector<TKVDLocationProjection> multiProjectPoint(TKVPoint2D point, double maxDistance) const;

  std::shared_ptr<const TKVDStep> lastStepNotExceedingPolylineVertexIndex(int32_t vertexIndex) const;

 private:
  TKVx_RouteInterpolator(std::shared_ptr<const TKVx_ETAMap> etaMap, TKVPolyline2D::Ptr polyline, double duration,
                         double distance, Steps steps);
  Projection projectLocation(const TKVDLocation& location, double maxDistanceMeters) const;
  Projection projectCoordinate(TKVCoordinate coordinate, int64_t startVertexIndex, int64_t endVertexIndex) const;

  const TKVPolyline2D::Ptr polyline_;
  const std::shared_ptr<const TKVx_ETAMap> etaMap_;
  const int64_t startVertexIndex_;
  const int64_t endVertexIndex_;
  const Steps steps_;
  const double duration_;
  const double distance_;
  const double startOffsetMeters_;
  const double startOffsetWorldUnits_;
};
