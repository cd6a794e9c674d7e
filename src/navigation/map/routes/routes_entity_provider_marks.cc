#include <algorithm>

#include "navigation/map/routes/routes_entity_provider.h"

using tkvcore::vector::ColoredPoint;
using tkvcore::vector::PointStyle;

namespace {

constexpr float kTurnLandmarkMinZoom = 11;
constexpr float kLandmarkMinZoom = 14;
constexpr size_t kMostRouteFixtures = 3;

TKVPointOfInterest::Ptr LandmarkLabel(const TKVDLandmark& landmark) {
  return std::make_shared<TKVPointOfInterest>(
      TKVPointOfInterest{.location = TKVPoint2D::MakeWithCoordinate(landmark.coordinate),
                         .title = landmark.name,
                         .serverID = landmark.featureID,
                         .iconStyle = static_cast<TKVNamedStyle>(landmark.iconStyle),
                         .titleStyle = static_cast<TKVNamedStyle>(landmark.textStyle),
                         .minZoom = landmark.isAtTurn ? kTurnLandmarkMinZoom : kLandmarkMinZoom});
}

std::vector<TKVPointOfInterest::Ptr> FixtureLabels(const TKVDTrip& route, double metersDone) {
  std::vector<TKVPointOfInterest::Ptr> labels;
  for (const TKVx_DirectionsNotice::Ptr& notice : route.routeFixtureNotices) {
    const int32_t meters = notice->routeFixtureMetersAhead;
    if (meters <= metersDone || meters > route.distanceMeters) continue;
    labels.push_back(std::make_shared<TKVPointOfInterest>(
        TKVPointOfInterest{.location = route.polyline->interpolatedPointAtMetersAlongPolyline(meters),
                           .iconStyle = static_cast<TKVNamedStyle>(notice->routeFixtureIconStyle)}));
    if (labels.size() == kMostRouteFixtures) break;
  }
  return labels;
}

/// From the start of the whole trip, which is what fixtures count from.
double MetersDone(const TKVNavGuidanceState::Ptr& state) {
  if (!state || !state->hasRoute()) return 0;
  const auto interpolator = state->routeState()->interpolatorForSelectedRoute();
  return std::max(0.0, state->metersFromStart()) + (interpolator ? interpolator->startOffsetMeters() : 0);
}

TKVCoordinate EndOfPath(const TKVDTrip& route, size_t pathIndex) {
  const auto& steps = route.paths[pathIndex]->steps;
  const TKVDStep::Ptr last = steps.empty() ? nullptr : steps.back();
  if (last && last->maneuverType == TKVDManeuverType::kDestination) return last->coordinate;
  if (pathIndex + 1 == route.paths.size()) return TKVPoint2DToCoordinate(route.polyline->lastVertex());
  if (!last) return kTKVCoordinateInvalid;
  return (last->nextStep() ? last->nextStep() : last)->coordinate;
}

PointStyle StyleOfPathEnd(TKVNRouteWaypointDisplayStyle style, int32_t position, bool isLast) {
  const auto counted = static_cast<PointStyle>(static_cast<int32_t>(PointStyle::kFirstStop) + position);
  switch (style) {
    case TKVNRouteWaypointDisplayStyle::kCountedUntilDestination:
      if (isLast) return PointStyle::kDestination;
      [[fallthrough]];
    case TKVNRouteWaypointDisplayStyle::kCounted:
      return counted <= PointStyle::kLastStop ? counted : PointStyle::kPlain;
    case TKVNRouteWaypointDisplayStyle::kPlain:
      return PointStyle::kPlain;
    default:
      return PointStyle::kDestination;
  }
}

std::vector<ColoredPoint> PointsForPathsInRoute(const TKVDTrip& route, int64_t selectedPathIndex,
                                                TKVNRouteWaypointDisplayStyle style) {
  std::vector<ColoredPoint> points;
  const int64_t pathCount = std::ssize(route.paths);
  if (selectedPathIndex < 0 || selectedPathIndex >= pathCount) {
    points = {{route.polyline->coordinateAtIndex(0)}, {TKVPoint2DToCoordinate(route.polyline->lastVertex())}};
  } else {
    points = {{route.polyline->coordinateAtIndex(route.paths[selectedPathIndex]->startPointIndex())}};
    for (int64_t i = selectedPathIndex; i < pathCount; ++i) {
      points.push_back({EndOfPath(route, i), StyleOfPathEnd(style, i - selectedPathIndex, i + 1 == pathCount)});
    }
  }
  std::erase_if(points, [](const ColoredPoint& point) { return !TKVCoordinateIsValid(point.coordinate); });
  return points;
}

}  // namespace

void TKVx_RoutesEntityProvider::updateLabeler() {
  callouts_.updateAllFeatures();
  updateLandmarkFeatures();
  updateRouteFixtureFeatures();
}

void TKVx_RoutesEntityProvider::updateLandmarkFeatures() {
  std::vector<TKVPointOfInterest::Ptr> labels;
  if (const auto route = selectedRoute())
    std::ranges::transform(route->landmarks, std::back_inserter(labels), LandmarkLabel);
  setLabels(LabelCategory::kLandmarks, std::move(labels));
}

void TKVx_RoutesEntityProvider::updateRouteFixtureFeatures() {
  const TKVDTrip::Ptr route = selectedRoute();
  std::vector<TKVPointOfInterest::Ptr> labels;
  if (route && route->travelMode != XEJTravelMode::kWalking)
    labels = FixtureLabels(*route, MetersDone(navGuidanceState_));
  std::vector<TKVPoint2D> points;
  for (const TKVPointOfInterest::Ptr& label : labels) points.push_back(label->location);
  if (std::exchange(routeFixturePoints_, points) != points) setLabels(LabelCategory::kRouteFixtures, std::move(labels));
}

void TKVx_RoutesEntityProvider::setLabels(LabelCategory category, std::vector<TKVPointOfInterest::Ptr> labels) {
  const auto map = map_.lock();
  if (!map) return;
  TKVClientVectorOpsEntityProvider::Ops& ops = clientVectorOps_[category];
  map->clientVectorOpsEntityProvider().removeClientVectorOps(std::exchange(ops, nullptr));
  if (labels.empty()) return;
  ops = std::make_shared<TKVClientVectorOps>(TKVClientVectorOps{std::move(labels)});
  map->clientVectorOpsEntityProvider().addClientVectorOps(ops);
}

void TKVx_RoutesEntityProvider::updateRoutePointMarkers() {
  std::vector<ColoredPoint> points;
  const TKVDTrip::Ptr route = selectedRoute();
  if (route && route->travelMode != XEJTravelMode::kTransit && route->travelMode != XEJTravelMode::kBikesharing) {
    points = PointsForPathsInRoute(*route, routeState_->selectedPathIndexOfSelectedRoute(),
                                   sharedOptions().routeWaypointDisplayStyle);
  }
  if (const auto map = map_.lock()) map->pointsEntityProvider().setPoints(std::move(points));
}

void TKVx_RoutesEntityProvider::didTapItem(ItemID itemID) {
  const auto position = std::ranges::find(routeIDs_, itemID);
  const auto delegate = delegate_.lock();
  if (position != routeIDs_.end() && delegate)
    delegate->routesEntityProviderDidTapRoute(*this, (*routeState_)[position - routeIDs_.begin()]);
}
