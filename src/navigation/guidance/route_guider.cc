// Where the driver is on the route, and whether the route is still being driven.

#include "navigation/guidance/route_guider.h"

#include <algorithm>

#include "map_framework/services/client_parameters.h"
#include "navigation/guidance/route_helpers.h"

namespace {

constexpr double kMaxProjectionMeters = 10'000;
constexpr double kCloseToRouteMeters = 500;
constexpr double kOnRouteMeters = 50;
/// For a walk with a fix that is accurate to `kPreciseFixMeters`.
constexpr double kOnRoutePreciseWalkMeters = 25;
constexpr double kPreciseFixMeters = 10;
/// For a location that road snapping believes to be off the route.
constexpr double kOnRouteDespiteSnappingMeters = 2;
/// How much further away than the closest road the route may be.
constexpr double kClosestRoadMarginMeters = 50;
constexpr int64_t kOffRouteGraceMillis = 3000;
/// How far along the route a place may lie ahead of the last one before it is doubted: the position's own jitter, and
/// then a fast car's distance for each second since.
constexpr double kReachSlackMeters = 100;
constexpr double kReachMetersPerSecond = 50;
/// How far a place on an earlier pass may go back behind the last one.
constexpr double kReachBackMeters = 100;
/// How much further from the driver a place on an earlier pass may be than the doubted one.
constexpr double kSamePassMeters = 10;

/// How far from a waypoint one counts as being at it, away from the roads.
double WaypointRadiusMeters(XEJTravelMode mode) {
  if (mode == XEJTravelMode::kBicycling || mode == XEJTravelMode::kBikesharing) return 30;
  return mode == XEJTravelMode::kWalking ? 10 : 100;
}

bool IsWithin(double meters, TKVCoordinate place, const TKVDLocation& location) {
  return TKVCoordinateIsValid(place) &&
         TKVCoordinatesFastDistanceSquared(place, location.coordinate()) < meters * meters;
}

TKVFeatureID WaypointLevel(const TKVDWaypoint::Ptr& waypoint) {
  return waypoint && !waypoint->indoorLevelRefs.empty() ? waypoint->indoorLevelRefs.front().levelID
                                                        : kTKVFeatureIDInvalid;
}

}  // namespace

TKVx_RouteGuider::TKVx_RouteGuider(const TKVx_RouteState& routeState, int64_t routeIndex, bool stopGuidanceAtArrival,
                                   const TKVCoreClientParameters& params)
    : route_(routeState[routeIndex]),
      interpolator_(routeState.interpolatorForRouteAtIndex(routeIndex)),
      onRouteConfidenceThreshold_(static_cast<uint32_t>(params.navigationParameters().navOnRouteConfidenceThreshold) /
                                  1e6),
      stopGuidanceAtArrival_(stopGuidanceAtArrival),
      unitsPerMeter_(TKVPoint2DWorldUnitsPerMeterAtEquator()) {
  setLocation(nullptr);
  const int64_t pathIndex = routeState.selectedPathIndexOfRouteAtIndex(routeIndex);
  if (!interpolator_ || pathIndex < 0) return;
  path_ = routeState.selectedPathOfRouteAtIndex(routeIndex);
  if (pathIndex + 1 < std::ssize(route_->waypoints)) {
    currentWaypoint_ = route_->waypoints[pathIndex];
    nextWaypoint_ = route_->waypoints[pathIndex + 1];
  }
}

void TKVx_RouteGuider::setLocation(const TKVDLocation::Ptr& location) {
  hasLocation_ = location != nullptr;
  location_ = location ? location : TKVDLocation().copy();
}

bool TKVx_RouteGuider::continueFrom(const TKVx_RouteGuider& previous) {
  if (!path_ || !previous.path_ || previous.route_->polyline != route_->polyline ||
      previous.path_->startPointIndex() != path_->startPointIndex() ||
      previous.path_->endPointIndex() != path_->endPointIndex())
    return false;
  if (!previous.placedMillis_) return true;
  placedMillis_ = previous.placedMillis_;
  continuedMeters_ = previous.lastPlaceMeters().value_or(-1);
  return true;
}

void TKVx_RouteGuider::startRouteGuidanceAtLocation(const TKVDLocation::Ptr& location) {
  setLocation(location);
  if (!path_) return;
  currentStep_ = stepForMeters(0);
  if (const TKVCoordinate origin = path_->fromCoordinate(); TKVCoordinateIsValid(origin)) {
    minDistanceToRoute_ = TKVPoint2DDistance(route_->polyline->pointAtIndex(path_->startPointIndex()),
                                             TKVPoint2D::MakeWithCoordinate(origin)) /
                          TKVPoint2DWorldUnitsPerMeter(origin.latitude);
  }
  events_ = eventsFromPath(*path_);
  if (!location_->hasPosition()) return;
  updateCurrentProjectionAndDistances();
  currentStep_ = stepForMeters(metersFromStart_);
}

void TKVx_RouteGuider::updateLocation(const TKVDLocation::Ptr& location) {
  const bool wasOutdoors = hasLocation_ && !location_->hasLevelFeatureID();
  setLocation(location);
  viable_ = testViability(isWalking() && wasOutdoors && location_->hasLevelFeatureID());
  if (!viable_) {
    tellDelegate(&TKVx_RouteGuiderDelegate::routeGuiderDidLoseViabilityAtLocation, location_);
  } else if (!hasDispatchedGuidanceFinish_) {
    processGuidanceEvents();
  }
  hasProcessedAtLeastOneLocation_ = true;
}

void TKVx_RouteGuider::updateCurrentProjectionAndDistances() {
  const std::optional<double> lastMeters = lastPlaceMeters();
  projection_ = std::nullopt;
  metersFromStart_ = metersOnSegment_ = -1;
  unitsPerMeter_ = TKVPoint2DWorldUnitsPerMeter(location_->hasPosition() ? location_->latitude : 0);
  if (!location_->hasPosition() || !interpolator_) return;
  hasSoughtPlace_ = true;
  continuedMeters_ = std::nullopt;

  projection_ = location_->projectionForRoute(route_->tripId);
  if (!projection_) {
    const double reach = kMaxProjectionMeters * unitsPerMeter_;
    projection_ = isWalking() ? interpolator_->projectPoint(location_->point(), location_->levelFeatureID, reach)
                              : interpolator_->projectPoint(location_->point(), reach);
  }
  if (!projection_) return;
  distanceToRoute_ = projection_->distance;
  metersFromStart_ = interpolator_->metersFromStartToProjection(projection_);
  if (lastMeters) keepToPassWithinReach(*lastMeters);
  placedMillis_ = location_->monotonicTimestamp;
  metersOnSegment_ = route_->polyline->metersAlongPolylineToVertexIndex(projection_->index) - metersFromStart_;
  minDistanceToRoute_ = std::min(minDistanceToRoute_, metersToRoute());
}

std::optional<double> TKVx_RouteGuider::lastPlaceMeters() const {
  // A guider that has not been placed yet, nor continues one that was, starts where its route does, which is where
  // the driver asked for it.
  if (!placedMillis_) return 0.0;
  // One that has lost its place takes the next place afresh.
  const double meters = continuedMeters_.value_or(metersFromStart_);
  if (meters < 0) return std::nullopt;
  return meters;
}

void TKVx_RouteGuider::keepToPassWithinReach(double lastMeters) {
  // The floors of a building lie over one another, so a place indoors is left where it is.
  if (!path_ || (isWalking() && location_->hasLevelFeatureID())) return;
  const double seconds = placedMillis_ ? std::max<int64_t>(0, location_->monotonicTimestamp - *placedMillis_) / 1e3 : 0;
  const double reachMeters = lastMeters + kReachSlackMeters + seconds * kReachMetersPerSecond;
  if (metersFromStart_ <= reachMeters) return;

  // A route that passes one road twice (out and back, a loop) is near the driver at each pass: the later pass is taken
  // only once the driver could have come to it.
  const int64_t first = interpolator_->vertexIndexNotExceedingMeters(std::max(0.0, lastMeters - kReachBackMeters));
  const int64_t last =
      std::min<int64_t>(interpolator_->vertexIndexNotExceedingMeters(reachMeters) + 1, path_->endPointIndex());
  const double slack = kSamePassMeters * unitsPerMeter_;
  const auto earlier = interpolator_->projectPoint(location_->point(), projection_->distance + slack, first, last);
  if (!earlier) return;
  const double meters = interpolator_->metersFromStartToProjection(earlier);
  if (meters > reachMeters) return;
  projection_ = earlier;
  metersFromStart_ = meters;
}

bool TKVx_RouteGuider::testViability(bool becameIndoor) {
  if (nextEventIndex_ != events_.size()) return isViableWhenGuidingRouteBeforeCompletion();
  if (!hasDispatchedGuidanceFinish_ || becameIndoor) return isViableWhenNotOnRoute();
  if (!stopGuidanceAtArrival_) updateCurrentProjectionAndDistances();
  return true;
}

bool TKVx_RouteGuider::isViableWhenGuidingRouteBeforeCompletion() {
  if (!location_->hasPosition()) return true;
  updateCurrentProjectionAndDistances();
  if (isOnRoute()) {
    lastOnRouteLocationTimestamp_ = location_->monotonicTimestamp;
    return true;
  }
  if (isViableWhenNotOnRoute()) return true;
  hasDispatchedApproachForNextEvent_ = false;
  nextEventIndex_ = kLost;
  metersFromStart_ = -1;
  currentStep_ = nullptr;
  return false;
}

bool TKVx_RouteGuider::isViableWhenNotOnRoute() const {
  if (!location_->hasPosition()) return true;
  if (!path_) return false;
  if (isNearOrigin()) return true;
  if (!usesRoadSnappedLocations()) return false;
  if (location_->roadSnappingStatus != TKVDRoadSnappingStatus::kOnRoad && isRouteAboutAsNearAsClosestRoad())
    return true;
  return lastOnRouteLocationTimestamp_ > 0 &&
         location_->monotonicTimestamp - lastOnRouteLocationTimestamp_ < kOffRouteGraceMillis;
}

bool TKVx_RouteGuider::isNearOrigin() const {
  if (isWalkingOnAnotherLevelThan(WaypointLevel(currentWaypoint_))) return false;
  const bool onRoad = usesRoadSnappedLocations() && location_->roadSnappingStatus == TKVDRoadSnappingStatus::kOnRoad;
  const double radius =
      location_->hAccuracy + minDistanceToRoute_ + (onRoad ? 0 : WaypointRadiusMeters(path_->travelMode));
  return IsWithin(radius, path_->fromCoordinate(), *location_);
}

bool TKVx_RouteGuider::isRouteAboutAsNearAsClosestRoad() const {
  if (!location_->hasClosestRoad()) return true;
  const double toRoad =
      TKVCoordinatesDistance(location_->coordinate(), TKVPoint2DToCoordinate(location_->pointOnClosestRoad));
  const double toRoute = projection_ ? metersToRoute() : kMaxProjectionMeters;
  return toRoute - toRoad <= kClosestRoadMarginMeters;
}

bool TKVx_RouteGuider::isOffRoadNearDestination() const {
  if (location_->roadSnappingStatus != TKVDRoadSnappingStatus::kOffRoad || isOnAnotherLevelThanDestination())
    return false;
  const double radius = WaypointRadiusMeters(path_->travelMode);
  return IsWithin(radius, path_->toCoordinate(), *location_) ||
         (nextWaypoint_ && IsWithin(radius, nextWaypoint_->coordinate, *location_));
}

bool TKVx_RouteGuider::isOnAnotherLevelThanDestination() const {
  return isWalkingOnAnotherLevelThan(WaypointLevel(nextWaypoint_));
}

bool TKVx_RouteGuider::usesRoadSnappedLocations() const { return path_ && TKVNIsDrivingTravelMode(path_->travelMode); }

bool TKVx_RouteGuider::isOnRoute() const {
  if (!location_->hasPosition()) return false;
  const bool hasConfidence = location_->hasOnRouteConfidenceForRoute(route_->tripId);
  if (hasConfidence && location_->onRouteConfidenceForRoute(route_->tripId) >= onRouteConfidenceThreshold_) return true;
  if (!projection_ || isWalkingOnAnotherLevelThan(levelAtVertex(projection_->index))) return false;

  const double floor =
      isWalking() && location_->hAccuracy < kPreciseFixMeters ? kOnRoutePreciseWalkMeters : kOnRouteMeters;
  const double tolerance = hasConfidence ? kOnRouteDespiteSnappingMeters : std::max(2 * location_->hAccuracy, floor);
  return tolerance + route_->polyline->simplificationWorldUnits() / unitsPerMeter_ >= metersToRoute();
}

bool TKVx_RouteGuider::isCloseToRoute() const {
  return location_->hasPosition() && projection_ && !isWalkingOnAnotherLevelThan(levelAtVertex(projection_->index)) &&
         std::max(2 * location_->hAccuracy, kCloseToRouteMeters) >= metersToRoute();
}

bool TKVx_RouteGuider::isOffRouteButCloseToDepartureStep() const {
  // A guider that has lost its place has passed no step either.
  const bool atDeparture = !currentStep_ || currentStep_->stepNumber == 0;
  return atDeparture && usesRoadSnappedLocations() && !isOnRoute() && isCloseToRoute();
}

bool TKVx_RouteGuider::isWalkingOnAnotherLevelThan(TKVFeatureID level) const {
  return isWalking() && location_->hasLevelFeatureID() && location_->levelFeatureID != level;
}

TKVFeatureID TKVx_RouteGuider::levelAtVertex(int64_t index) const {
  TKVFeatureID level;
  for (const TKVDStep::Ptr& step : path_->steps) {
    if (step->pointIndex > index) break;
    level = step->levelID;
  }
  return level;
}

double TKVx_RouteGuider::metersToVertex(int64_t index) const {
  return interpolator_->metersFromStartToVertexIndex(index);
}

double TKVx_RouteGuider::metersRemaining() const {
  return path_ ? path_->distanceMeters - std::max(metersFromStart_, 0.0) : 0;
}

double TKVx_RouteGuider::secondsRemaining() const {
  return interpolator_ ? interpolator_->interpolatedETAForMeters(metersFromStart_) : 0;
}

void TKVx_RouteGuider::updateStepFieldsInNavGuidanceState(TKVNavMutableGuidanceState& state) const {
  state.currentStep = currentStep_;
  if (!isGuiding()) {
    state.metersToNextStep = state.metersRemaining = state.secondsRemaining = -1;
    state.delayCategory = TKVDDelayCategory::kUnrated;
    state.onRoute = false;
    return;
  }
  state.delayCategory = path_->delayCategory;
  state.onRoute = isOnRoute();
  // A driver who was looked for and not found near the route keeps the step, but how far it is is not known.
  if (metersFromStart_ < 0 && hasSoughtPlace_) {
    state.metersToNextStep = state.metersRemaining = state.secondsRemaining = -1;
    return;
  }
  state.metersToNextStep = metersToVertex(currentStep_->pointIndex) - std::max(metersFromStart_, 0.0);
  state.metersRemaining = state.metersToNextStep;
  for (size_t i = currentStep_->stepNumber + 1; i < path_->steps.size(); ++i) {
    state.metersRemaining += path_->steps[i]->distanceFromPrevStepMeters;
  }
  state.secondsRemaining = secondsRemaining();
}
