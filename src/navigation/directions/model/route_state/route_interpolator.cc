#include "navigation/directions/model/route_state/route_interpolator.h"

#include <algorithm>
#include <cmath>

#include "navigation/directions/model/route_state/eta_map.h"
#include "navigation/directions/model/trips/trip.h"

namespace {

constexpr double kCoordinateReachMeters = 10'000;

}  // namespace

TKVx_RouteInterpolator::Ptr TKVx_RouteInterpolator::create(TKVx_ETAMap::Ptr etaMap, TKVPolyline2D::Ptr polyline,
                                                           double duration, double distance, Steps steps) {
  if (!polyline) return nullptr;
  if (!etaMap) etaMap = TKVx_ETAMap::create({});
  return Ptr(new TKVx_RouteInterpolator(std::move(etaMap), std::move(polyline), duration, distance, std::move(steps)));
}

TKVx_RouteInterpolator::Ptr TKVx_RouteInterpolator::createWithRoute(const TKVDTrip& route) {
  return create(route.etaMap(), route.polyline, route.durationSeconds(), route.distanceMeters, route.allSteps());
}

TKVx_RouteInterpolator::TKVx_RouteInterpolator(TKVx_ETAMap::Ptr etaMap, TKVPolyline2D::Ptr polyline, double duration,
                                               double distance, Steps steps)
    : polyline_(std::move(polyline)),
      etaMap_(std::move(etaMap)),
      startVertexIndex_(etaMap_->firstObject().vertexIndex),
      endVertexIndex_(etaMap_->lastObject().vertexIndex),
      steps_(std::move(steps)),
      duration_(duration),
      distance_(distance),
      startOffsetMeters_(etaMap_->firstObject().offset),
      startOffsetWorldUnits_(polyline_->distanceAlongPolylineToVertexIndex(startVertexIndex_)) {}

double TKVx_RouteInterpolator::metersFromStartToVertexIndex(int64_t vertexIndex) const {
  return std::max(0.0, polyline_->metersAlongPolylineToVertexIndex(vertexIndex) - startOffsetMeters_);
}

double TKVx_RouteInterpolator::metersFromStartToProjection(const Projection& projection) const {
  if (!projection) return 0;
  return std::max(0.0, TKVDMetersOnPolylineFromStartToProjection(*projection, *polyline_) - startOffsetMeters_);
}

double TKVx_RouteInterpolator::distanceFromStartToProjection(const Projection& projection) const {
  if (!projection) return 0;
  return std::max(0.0, TKVDDistanceOnPolylineFromStartToProjection(*projection, *polyline_) - startOffsetWorldUnits_);
}

double TKVx_RouteInterpolator::metersFromStartToCoordinate(TKVCoordinate coordinate) const {
  return metersFromStartToCoordinate(coordinate, startVertexIndex_, endVertexIndex_);
}

double TKVx_RouteInterpolator::metersFromStartToCoordinate(TKVCoordinate coordinate, int64_t startVertexIndex,
                                                           int64_t endVertexIndex) const {
  return metersFromStartToProjection(projectCoordinate(coordinate, startVertexIndex, endVertexIndex));
}

double TKVx_RouteInterpolator::distanceFromStartToCoordinate(TKVCoordinate coordinate) const {
  return distanceFromStartToCoordinate(coordinate, startVertexIndex_, endVertexIndex_);
}

double TKVx_RouteInterpolator::distanceFromStartToCoordinate(TKVCoordinate coordinate, int64_t startVertexIndex,
                                                             int64_t endVertexIndex) const {
  return distanceFromStartToProjection(projectCoordinate(coordinate, startVertexIndex, endVertexIndex));
}

int TKVx_RouteInterpolator::vertexIndexNotExceedingMeters(double metersFromStart) const {
  return polyline_->vertexIndexNotExceedingMeters(metersFromStart + startOffsetMeters_);
}

TKVCoordinate TKVx_RouteInterpolator::coordinateNotExceedingMetersFromStart(double meters) const {
  return polyline_->coordinateAtIndex(vertexIndexNotExceedingMeters(meters));
}

TKVCoordinate TKVx_RouteInterpolator::interpolatedCoordinateAtMetersFromStart(double meters) const {
  return TKVPoint2DToCoordinate(polyline_->interpolatedPointAtMetersAlongPolyline(meters + startOffsetMeters_));
}

double TKVx_RouteInterpolator::metersRemainingFromLocation(const TKVDLocation& location) const {
  const Projection projection = projectLocation(location, TKVx_kRouteDescriptionDefaultOnRouteThresholdMeters);
  return projection ? distance_ - metersFromStartToProjection(projection) : kOffRoute;
}

double TKVx_RouteInterpolator::interpolatedETAForMeters(double metersFromStart) const {
  const TKVx_ETAMap& map = *etaMap_;
  if (metersFromStart < 0) return map.firstObject().eta;
  const double offset = metersFromStart + startOffsetMeters_;
  const size_t index = map.mapIndexNotExceedingMeters(offset);
  if (index + 1 >= map.count()) return 0;

  const TKVx_ETAPoint& from = map[index];
  const TKVx_ETAPoint& to = map[index + 1];
  if (from.offset == to.offset) return from.eta;
  return (from.eta - to.eta) * ((to.offset - offset) / (to.offset - from.offset)) + to.eta;
}

double TKVx_RouteInterpolator::interpolatedETAFromLocation(const TKVDLocation& location,
                                                           double maxDistanceMeters) const {
  const Projection projection = projectLocation(location, maxDistanceMeters);
  return projection ? interpolatedETAForMeters(metersFromStartToProjection(projection)) : kOffRoute;
}

TKVx_RouteInterpolator::Place TKVx_RouteInterpolator::getInterpolatedValuesForETA(double eta) const {
  const TKVx_ETAMap& map = *etaMap_;
  const size_t index = map.mapIndexNotExceedingSeconds(eta);
  if (index == 0 && eta >= duration_) return {0, polyline_->pointAtIndex(startVertexIndex_)};
  if (!(eta > map.lastObject().eta) || index >= map.count()) {
    return {metersFromStartToVertexIndex(endVertexIndex_), polyline_->pointAtIndex(endVertexIndex_)};
  }

  const TKVx_ETAPoint from = index == 0 ? TKVx_ETAPoint(0, 0, duration_) : map[index - 1];
  const TKVx_ETAPoint& to = map[index];
  const double meters = std::lerp(metersFromStartToVertexIndex(from.vertexIndex),
                                  metersFromStartToVertexIndex(to.vertexIndex), (from.eta - eta) / (from.eta - to.eta));
  return {meters, polyline_->interpolatedPointAtMetersAlongPolyline(meters + startOffsetMeters_)};
}

TKVx_RouteInterpolator::Projection TKVx_RouteInterpolator::projectPoint(TKVPoint2D point, double maxDistance) const {
  return projectPoint(point, maxDistance, startVertexIndex_, endVertexIndex_);
}

TKVx_RouteInterpolator::Projection TKVx_RouteInterpolator::projectPoint(TKVPoint2D point, double maxDistance,
                                                                        int64_t startVertexIndex,
                                                                        int64_t endVertexIndex) const {
  return TKVDGetProjectionsForPoint(point, polyline_, startVertexIndex, endVertexIndex, nullptr, maxDistance);
}

TKVx_RouteInterpolator::Projection TKVx_RouteInterpolator::projectPoint(TKVPoint2D point, TKVFeatureID levelFeatureID,
                                                                        double maxDistance) const {
  if (!TKVFeatureIDIsValid(levelFeatureID) || steps_.empty()) return projectPoint(point, maxDistance);
  Projection best;
  for (const TKVDLocationProjection& projection : multiProjectPoint(point, maxDistance)) {
    const TKVDStep::Ptr step = lastStepNotExceedingPolylineVertexIndex(projection.index);
    if (step && step->levelID == levelFeatureID && (!best || projection.distance < best->distance)) best = projection;
  }
  return best;
}

std::vector<TKVDLocationProjection> TKVx_RouteInterpolator::multiProjectPoint(TKVPoint2D point,
                                                                              double maxDistance) const {
  std::vector<TKVDLocationProjection> all;
  TKVDGetProjectionsForPoint(point, polyline_, startVertexIndex_, endVertexIndex_, &all, maxDistance);
  return all;
}

TKVDStep::Ptr TKVx_RouteInterpolator::lastStepNotExceedingPolylineVertexIndex(int32_t vertexIndex) const {
  const auto beyond =
      std::ranges::find_if(steps_, [&](const TKVDStep::Ptr& step) { return step->pointIndex > vertexIndex; });
  return beyond == steps_.begin() ? nullptr : *std::prev(beyond);
}

TKVx_RouteInterpolator::Projection TKVx_RouteInterpolator::projectLocation(const TKVDLocation& location,
                                                                           double maxDistanceMeters) const {
  return projectPoint(location.point(), maxDistanceMeters * TKVPoint2DWorldUnitsPerMeter(location.latitude));
}

TKVx_RouteInterpolator::Projection TKVx_RouteInterpolator::projectCoordinate(TKVCoordinate coordinate,
                                                                             int64_t startVertexIndex,
                                                                             int64_t endVertexIndex) const {
  const double reach = kCoordinateReachMeters * TKVPoint2DWorldUnitsPerMeter(coordinate.latitude);
  return projectPoint(TKVPoint2D::MakeWithCoordinate(coordinate), reach, startVertexIndex, endVertexIndex);
}
