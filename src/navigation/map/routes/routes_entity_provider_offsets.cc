#include <algorithm>
#include <cmath>

#include "map_framework/map_view/camera/gesture_handler_view.h"
#include "navigation/guidance/route_helpers.h"
#include "navigation/map/routes/routes_entity_provider.h"

namespace {

/// World units along a route's polyline, for metres along its selected path.
double OffsetAtMeters(const TKVx_RouteState& state, int64_t index, double meters) {
  const TKVPolyline2D& line = *state[index]->polyline;
  const auto interpolator = state.interpolatorForRouteAtIndex(index);
  const double along = (interpolator ? interpolator->startOffsetMeters() : 0) + std::max(0.0, meters);
  if (line.vertices().empty()) return 0;
  int vertex = 0;
  const TKVPoint2D point = line.interpolatedPointAtMetersAlongPolyline(along, &vertex);
  return line.distanceAlongPolylineToVertexIndex(vertex) + TKVPoint2DDistance(line.pointAtIndex(vertex), point);
}

}  // namespace

void TKVx_RoutesEntityProvider::navGuidanceManagerDidChangeRouteWithState(
    TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr& state, const TKVNavGuidanceRouteChangeEventMetadata&) {
  navGuidanceState_ = state;
  updateRouteOffsetsForNavGuidanceState();
}

void TKVx_RoutesEntityProvider::navGuidanceManagerDidProgressWithState(TKVNavEventDispatcher&,
                                                                       const TKVNavGuidanceState::Ptr& state) {
  navGuidanceState_ = state;
  updateRouteOffsetsForNavGuidanceState();
  updateRouteFixtureFeatures();
}

void TKVx_RoutesEntityProvider::guidanceDidEnd() {
  navGuidanceState_ = nullptr;
  routeOffsets_.clear();
  latestUserPosition_ = kTKVCoordinateInvalid;
  routeFixturePoints_.clear();
  setLabels(LabelCategory::kRouteFixtures, {});
}

void TKVx_RoutesEntityProvider::applyOffset(double offset, size_t index) {
  if (offset >= 0 && index < routeIDs_.size()) setConsumedDistance(offset, routeIDs_[index]);
}

void TKVx_RoutesEntityProvider::updateRouteOffsetsForChevronPosition() {
  const auto map = map_.lock();
  if (!map || !routeState_ || (!navGuidanceState_ && !isLiveTripsActive_)) return;
  const TKVCoordinate position = map->gestureHandlerView()->animatingUserPosition();
  if (TKVCoordinateIsValid(position))
    routeOffsets_ = TKVNOffsetsAlongRoutes(*routeState_, position, latestUserPosition_, routeOffsets_);
  for (size_t i = 0; i < routeOffsets_.size(); ++i) applyOffset(routeOffsets_[i], i);
  latestUserPosition_ = position;
}

std::optional<double> TKVx_RoutesEntityProvider::guidedOffsetOfRoute(const TKVDTrip& route) const {
  const TKVx_RouteState& guided = *navGuidanceState_->routeState();
  const std::vector<int32_t>& meters = navGuidanceState_->metersFromStartForAllRoutes();
  for (int64_t i = 0; i < guided.count(); ++i) {
    if (RoutesCanShareItemID(route, *guided[i]))
      return OffsetAtMeters(guided, i, i < std::ssize(meters) ? meters[i] : 0);
  }
  return std::nullopt;
}

void TKVx_RoutesEntityProvider::updateRouteOffsetsForNavGuidanceState() {
  routeOffsets_.clear();
  if (!routeState_) return;
  if (!navGuidanceState_ || !navGuidanceState_->routeState() || navGuidanceState_->routeState()->count() == 0) {
    for (size_t i = 0; i < routeIDs_.size(); ++i) applyOffset(0, i);
    return;
  }
  for (const TKVDTrip::Ptr& route : *routeState_) routeOffsets_.push_back(guidedOffsetOfRoute(*route).value_or(0));
  updateRouteOffsetsForChevronPosition();
}

void TKVx_RoutesEntityProvider::liveTripsSetConsumedDistances(const std::map<int64_t, double>& metersByTripID) {
  routeOffsets_.clear();
  if (!routeState_) return;
  isLiveTripsActive_ = true;
  for (int64_t i = 0; i < routeCount(); ++i) {
    const auto meters = metersByTripID.find((*routeState_)[i]->tripId);
    routeOffsets_.push_back(OffsetAtMeters(*routeState_, i, meters == metersByTripID.end() ? 0 : meters->second));
  }
  updateRouteOffsetsForChevronPosition();
}

void TKVx_RoutesEntityProvider::liveTripsDidStop() {
  for (size_t i = 0; i < routeOffsets_.size(); ++i) applyOffset(0, i);
  routeOffsets_.clear();
  isLiveTripsActive_ = false;
  latestUserPosition_ = kTKVCoordinateInvalid;
  liveTripsSetManeuverCallouts(std::nullopt);
}
