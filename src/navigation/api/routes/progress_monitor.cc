#include "navigation/api/routes/progress_monitor.h"

#include <algorithm>
#include <cmath>

#include "map_framework/messages/traffic.pb.h"
#include "navigation/api/values/conversions.h"

namespace {

using Monitor = TKVNavigationRouteProgressMonitor;

constexpr double kTraveledPathToleranceMeters = 4;

/// Vertices beyond either end of the line are left out.
TKVPath PathFromPolyline(const TKVPolyline2D& polyline, int64_t first, int64_t last) {
  TKVPath path;
  for (const TKVPoint2D point : polyline.span(first, last)) path.addCoordinate(TKVPoint2DToCoordinate(point));
  return path;
}

bool AreSameRoutes(const TKVx_RouteState::Ptr& a, const TKVx_RouteState::Ptr& b) {
  return a == b || (a && b && a->arePolylinesAndSelectionEqualTo(*b));
}

const auto& RoadStretches(const TKVx_RouteState::Ptr& state) {
  const TKVDTrip::Ptr route = state ? state->selectedRoute() : nullptr;
  const auto& traffic = route && route->trafficData ? *route->trafficData : TKVx_QELVDTrafficData::default_instance();
  return traffic.visual_traffic_report_polyline_rendering().road_stretch();
}

bool HaveSameTraffic(const TKVx_RouteState::Ptr& a, const TKVx_RouteState::Ptr& b) {
  const auto values = [](const auto& stretch) {
    return std::tuple(stretch.length_meters(), stretch.offset_meters(), stretch.style());
  };
  return std::ranges::equal(RoadStretches(a), RoadStretches(b), {}, values, values);
}

/// Whether `value` is known and far enough from `reported`, which then becomes it.
bool TakeIfChanged(double value, std::optional<double> threshold, double& reported) {
  if (!threshold || value == CLTimeIntervalMax || value == reported || std::abs(value - reported) < *threshold)
    return false;
  reported = value;
  return true;
}

}  // namespace

std::shared_ptr<Monitor> Monitor::create(std::shared_ptr<Provider> stateProvider,
                                         std::shared_ptr<GuidanceLocationPipeline> locationPipeline) {
  const std::shared_ptr<Monitor> monitor(new Monitor(std::move(stateProvider), std::move(locationPipeline)));
  monitor->stateProvider_->addNavGuidanceStateListener(monitor);
  return monitor;
}

Monitor::TKVNavigationRouteProgressMonitor(std::shared_ptr<Provider> stateProvider,
                                           std::shared_ptr<GuidanceLocationPipeline> locationPipeline)
    : stateProvider_(std::move(stateProvider)),
      locationPipeline_(std::move(locationPipeline)),
      mostRecentNavGuidanceState_(stateProvider_->navGuidanceState()) {}

void Monitor::stateProviderDidChangeJourneyPlan(Provider&, const TKVNavigationJourneyPlan::Ptr&) {
  const TKVx_RouteState::Ptr routes = routeState();
  const TKVx_RouteState::Ptr before = std::exchange(lastReportedRouteState_, routes);
  if (!routes) mostRecentNavGuidanceState_ = nullptr;
  if (const auto delegate = delegate_.lock()) {
    if (!AreSameRoutes(routes, before)) {
      delegate->routeProgressMonitorDidChangeRoute();
    } else if (!HaveSameTraffic(routes, before)) {
      delegate->routeProgressMonitorDidUpdateTrafficData();
    }
  }
  if (!stateProvider_->isGuidanceActive() || progress()) reportChanges();
}

void Monitor::stateProviderDidChangeNavigationState(Provider&, const TKVNavGuidanceState::Ptr& state) {
  if (!state) return;
  mostRecentNavGuidanceState_ = state;
  // After a reroute the state comes before the plan that it belongs to.
  if (progress()) reportChanges();
}

void Monitor::stateProviderDidChangeGuidanceActive(Provider&, bool active) {
  locations_.reset();
  if (!active) return;
  traveledPoints_.clear();
  locations_ = locationPipeline_->observeOutput([this](const TKVDLocation::Ptr& location) {
    if (location->hasPosition()) traveledPoints_.push_back(location->point());
  });
}

void Monitor::reportChanges() {
  const auto delegate = delegate_.lock();
  if (!delegate) return;
  if (TakeIfChanged(timeToNextDestination(), delegate->routeProgressMonitorTimeUpdateThreshold(), lastReportedTime_)) {
    delegate->routeProgressMonitorDidUpdateRemainingTime(lastReportedTime_);
  }
  if (TakeIfChanged(distanceToNextDestination(), delegate->routeProgressMonitorDistanceUpdateThreshold(),
                    lastReportedDistance_)) {
    delegate->routeProgressMonitorDidUpdateRemainingDistance(lastReportedDistance_);
  }
  const TKVNavigationDelayCategory category = delayCategoryToNextDestination();
  if (std::exchange(lastReportedDelayCategory_, category) != category)
    delegate->routeProgressMonitorDidUpdateDelayCategory(category);
}

TKVx_RouteState::Ptr Monitor::routeState() const {
  const auto plan = stateProvider_->journeyPlan();
  return plan && plan->selectedRoute() ? plan->routeState : nullptr;
}

TKVNavGuidanceState::Ptr Monitor::progress() const {
  const TKVx_RouteState::Ptr routes = routeState();
  const TKVNavGuidanceState::Ptr& state = mostRecentNavGuidanceState_;
  const bool sameLeg =
      routes && state && state->hasRoute() && state->currentRoute()->polyline == routes->selectedRoute()->polyline &&
      state->routeState()->selectedPathIndexOfSelectedRoute() == routes->selectedPathIndexOfSelectedRoute();
  return sameLeg ? state : nullptr;
}

Monitor::DestinationIndex Monitor::indexOf(const TKVNavigationWaypoint& waypoint) const {
  const auto plan = stateProvider_->journeyPlan();
  if (!plan) return std::nullopt;
  const auto found = std::ranges::find(plan->waypoints, waypoint);
  return found == plan->waypoints.end() ? std::nullopt : DestinationIndex(found - plan->waypoints.begin());
}

TKVDPath::Ptr Monitor::pathToDestination(DestinationIndex index) const {
  const TKVx_RouteState::Ptr routes = routeState();
  if (!index || !routes || !routes->selectedPathOfSelectedRoute()) return nullptr;
  const auto& paths = routes->selectedRoute()->paths;
  const size_t pathIndex = routes->selectedPathIndexOfSelectedRoute() + *index;
  return pathIndex < paths.size() ? paths[pathIndex] : nullptr;
}

double Monitor::distanceToDestination(DestinationIndex index) const {
  const auto state = progress();
  if (!pathToDestination(index) || (state && state->metersFromStart() < 0)) return kUnknown;
  double meters = state ? -state->metersFromStart() : 0;
  for (size_t leg = 0; leg <= *index; ++leg) meters += pathToDestination(leg)->distanceMeters;
  return meters < 0 ? kUnknown : meters;
}

double Monitor::timeToDestination(DestinationIndex index) const {
  const auto state = progress();
  if (!pathToDestination(index) || (state && state->secondsRemaining() < 0)) return kUnknown;
  double seconds = state ? state->secondsRemaining() : pathToDestination(0)->durationSeconds();
  for (size_t leg = 1; leg <= *index; ++leg) seconds += pathToDestination(leg)->durationSeconds();
  return seconds < 0 ? kUnknown : seconds;
}

TKVNavigationDelayCategory Monitor::delayCategoryToNextDestination() const {
  if (const auto state = progress()) return TKVNavigationDelayCategoryFromDelayCategory(state->delayCategory());
  const TKVDPath::Ptr path = pathToDestination(0);
  return path ? TKVNavigationDelayCategoryFromDelayCategory(path->delayCategory) : TKVNavigationDelayCategory::kNoData;
}

TKVCoordinate Monitor::coordinateOnRouteForWaypoint(const TKVNavigationWaypoint& waypoint) const {
  const TKVDPath::Ptr path = pathToDestination(indexOf(waypoint));
  const TKVPolyline2D::Ptr polyline = path ? routeState()->selectedRoute()->polyline : nullptr;
  if (!polyline) return kTKVCoordinateInvalid;
  return polyline->coordinateAtIndex(std::min(path->endPointIndex(), polyline->numberOfVertices() - 1));
}

std::vector<TKVRouteLeg> Monitor::routeLegs() const {
  std::vector<TKVRouteLeg> legs;
  const auto plan = stateProvider_->journeyPlan();
  if (!routeState() || !plan->selectedRoute()->polyline) return legs;
  for (const TKVNavigationWaypoint& destination : plan->waypoints) {
    const TKVDPath::Ptr path = pathToDestination(legs.size());
    if (!path) break;
    legs.push_back({destination, PathFromPolyline(*plan->selectedRoute()->polyline, path->startPointIndex(),
                                                  path->endPointIndex())});
  }
  return legs;
}

std::optional<TKVRouteLeg> Monitor::currentRouteLeg() const {
  const TKVDPath::Ptr path = pathToDestination(0);
  const auto plan = stateProvider_->journeyPlan();
  if (!path || plan->waypoints.empty() || !plan->selectedRoute()->polyline) return std::nullopt;
  const TKVDTrip& route = *plan->selectedRoute();

  int firstVertex = path->startPointIndex();
  if (const auto state = progress(); state && state->metersFromStart() >= 0) {
    firstVertex =
        plan->routeState->interpolatorForSelectedRoute()->vertexIndexNotExceedingMeters(state->metersFromStart());
    if (firstVertex > path->endPointIndex()) return std::nullopt;
  }
  TKVRouteLeg leg{plan->waypoints.front(), PathFromPolyline(*route.polyline, firstVertex, path->endPointIndex())};
  if (route.trafficData) {
    double earlierLegs = 0;
    for (int64_t i = 0; i < plan->routeState->selectedPathIndexOfSelectedRoute(); ++i)
      earlierLegs += route.paths[i]->distanceMeters;
    const double along = route.polyline->metersAlongPolylineToVertexIndex(firstVertex) -
                         route.polyline->metersAlongPolylineToVertexIndex(path->startPointIndex());
    leg.trafficData = TKVNavigationTrafficData::withTrafficDataFromProto(*route.trafficData, earlierLegs + along,
                                                                         earlierLegs + path->distanceMeters);
  }
  return leg;
}

TKVPath Monitor::traveledPath() const {
  const TKVPolyline2D polyline(traveledPoints_);
  if (polyline.length() == 0) return {};
  const double tolerance = kTraveledPathToleranceMeters * TKVPoint2DWorldUnitsPerMeterAtPoint(polyline.pointAtIndex(0));
  const TKVPolyline2D::Ptr simplified = polyline.simplifyWithMaxError(static_cast<float>(tolerance));
  return PathFromPolyline(*simplified, 0, simplified->numberOfVertices() - 1);
}
