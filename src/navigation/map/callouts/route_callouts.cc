#include "navigation/map/callouts/route_callouts.h"

#include <algorithm>

#include "map_framework/services/error_reporter.h"
#include "navigation/directions/model/location/location_projection.h"
#include "navigation/directions/model/value_semantics.h"
#include "navigation/map/callouts/decoration_callout.h"
#include "navigation/map/callouts/incident/traffic_incident_callout_renderer.h"
#include "navigation/map/callouts/maneuver/maneuver_callouts.h"

namespace {

using namespace tkvcore::vector;
using tkvcore::model::PolylineSpan2D;

PolylineSpan2D SpanOfRoute(const TKVx_RouteState& state, const TKVDTrip::Ptr& route) {
  if (!route->polyline) return {};
  if (route->travelMode == XEJTravelMode::kTaxi) return route->polyline->vertices();
  const TKVDPath::Ptr path = state.selectedPathOfRoute(route);
  return path ? route->polyline->span(path->startPointIndex(), path->endPointIndex()) : PolylineSpan2D();
}

/// For an instant callout, the segment nearest to its location.
PolylineSpan2D SpanOfProblem(const TKVDTrafficIncidentCalloutModel& model, const TKVPolyline2D::Ptr& polyline) {
  if (!model.instantCallout()) return polyline->span(model.polylineSpanStartIndex(), model.polylineSpanEndIndex());
  if (!model.location()) return {};
  const auto projection = TKVDLocationProjection::locationProjectionForPoint(model.location()->point(), polyline);
  return projection ? polyline->span(projection->index, projection->index + 1) : PolylineSpan2D();
}

bool AreEqual(const TKVx_RouteState::Ptr& a, const TKVx_RouteState::Ptr& b) { return a && b ? *a == *b : a == b; }

}  // namespace

void RouteCallouts::setTrafficJams(std::vector<TKVDTrafficIncidentCalloutModel::Ptr> models,
                                   TKVPolyline2D::Ptr polyline) {
  jamModels_ = std::move(models);
  jamPolyline_ = std::move(polyline);
}

void RouteCallouts::updateAllFeatures() {
  updateRouteCalloutFeatures();
  updateRouteDecorationCalloutFeatures();
  updateTrafficJamCalloutFeatures();
}

void RouteCallouts::refreshRouteCallouts() {
  const auto manager = manager_.lock();
  if (!manager) return;
  manager->setRouteCallouts({});
  manager->setManeuverCallouts({});
  manager->setTrafficJamCallouts({});
  updateAllFeatures();
  manager->updateCalloutStateAndVisibility();
}

void RouteCallouts::updateRouteCalloutFeatures() {
  const auto manager = manager_.lock();
  if (!manager) return;
  if (const auto source = routes_.rendererSource.lock(); !source) {
    manager->setRouteCallouts({});
  } else if (manager->routeCallouts().empty()) {
    updateCalloutSharedState(*manager);
    manager->setRouteCallouts(routeDurationTimeCallouts(*source, *manager));
  }

  if (liveTripsManeuverCallouts_) return manager->setManeuverCallouts(*liveTripsManeuverCallouts_);
  if (!manager->maneuverCallouts().empty()) return;
  if (!AreEqual(manager->routeState(), routes_.routeState)) updateCalloutSharedState(*manager);
  if (const TKVDTrip::Ptr route = routes_.routeState ? routes_.routeState->selectedRoute() : nullptr) {
    manager->setManeuverCallouts(TKVDWalkingManeuverRouteCallouts(
        *route, manager->screenInfo(), logger_, [this](const auto&) { return routes_.showTransitStationCallouts; },
        navKV8Enabled_));
  }
}

void RouteCallouts::updateCalloutSharedState(TKVDCalloutManager& manager) const {
  std::vector<PolylineSpan2D> spans;
  if (const auto& state = routes_.routeState) {
    for (const TKVDTrip::Ptr& route : *state) spans.push_back(SpanOfRoute(*state, route));
  }
  manager.setCalloutPolylines(spans, routes_.routeState);
}

RouteCallouts::Callouts RouteCallouts::routeDurationTimeCallouts(TKVx_RouteCalloutRendererSource& source,
                                                                 const TKVDCalloutManager& manager) const {
  const TKVx_RouteState::Ptr& state = routes_.routeState;
  Callouts callouts;
  for (int64_t i = 0; state && i < state->count(); ++i) {
    const auto model = std::make_shared<TKVDRouteCalloutModel>(
        state, i, palette_, routes_.routeCalloutFormat,
        HashOfText(std::string("kRouteDurationCalloutTag")) ^ static_cast<uint64_t>((*state)[i]->tripId));
    const auto renderer = source.calloutRendererForModel(*model);
    if (!renderer) continue;
    renderer->updateWithCalloutModel(*model, *state, routes_.location);
    callouts.push_back(std::make_shared<TKVCallout>(renderer, strategyForRoute(*model, source, manager), model,
                                                    routes_.revealDelay ? routes_.revealDelay(i) : 0));
  }
  return callouts;
}

std::shared_ptr<CalloutStrategy> RouteCallouts::strategyForRoute(const TKVDRouteCalloutModel& model,
                                                                 const TKVx_RouteCalloutRendererSource& source,
                                                                 const TKVDCalloutManager& manager) const {
  const TKVx_RouteState& state = *model.routeState();
  const int64_t index = model.calloutRouteIndex();
  CalloutPolylineSpans spans;
  if (const auto& shared = manager.calloutState()) {
    spans = shared->calculator.SpansForPolylineAtIndex(index, state.selectedRouteIndex());
  }
  if (model.isCalloutOnSelectedRoute() && jamPolyline_) {
    std::vector<PolylineSpan2D> jams;
    for (const auto& jam : jamModels_) jams.push_back(SpanOfProblem(*jam, jamPolyline_));
    spans.SetExcludedSpans(jams);
  }

  auto strategy = std::make_shared<PolylineCalloutStrategy>(std::move(spans));
  strategy->set_route_index(index);
  CalloutOptions options = strategy->options();
  options.allow_polyline_overlap = source.shouldAllowPolylineOverlap();
  options.update_on_camera_movement = source.shouldAllowUpdateOnCameraMovement();
  if (model.isCalloutOnSelectedRoute()) {
    options.allow_occluded_region_overlap = source.shouldAllowOccludedRegionOverlap();
    options.hide_on_relative_route_size = source.shouldHideOnRelativeRouteSize();
  } else {
    for (int32_t other = 0; other < state.count(); ++other) {
      if (other != index) options.other_route_indices.insert(other);
    }
    options.min_distance_from_other_polylines = source.minDistanceFromOtherPolylines();
  }
  strategy->set_options(std::move(options));
  return strategy;
}

void RouteCallouts::refreshRoutesWithLocation(const TKVDLocation::Ptr& location) {
  const auto manager = manager_.lock();
  if (!manager || !routes_.routeState) return;
  for (const TKVCallout::Ptr& callout : manager->routeCallouts()) {
    auto* renderer = dynamic_cast<TKVx_RouteCalloutRenderer*>(callout->contentSource().get());
    const auto* model = dynamic_cast<const TKVDRouteCalloutModel*>(callout->model().get());
    if (renderer && model) renderer->updateWithCalloutModel(*model, *routes_.routeState, location);
  }
}

void RouteCallouts::updateTrafficJamCalloutFeatures() {
  const auto manager = manager_.lock();
  if (!manager) return;
  if (routes_.rendererSource.expired()) return manager->setTrafficJamCallouts({});
  if (!manager->trafficJamCallouts().empty() || !jamPolyline_) return;
  Callouts callouts;
  for (const auto& model : jamModels_)
    callouts.push_back(calloutForTrafficJamCalloutModel(model, manager->screenInfo()));
  manager->setTrafficJamCallouts(std::move(callouts));
}

TKVCallout::Ptr RouteCallouts::calloutForTrafficJamCalloutModel(const TKVDTrafficIncidentCalloutModel::Ptr& model,
                                                                const TKVScreenInfo& screenInfo) const {
  const PolylineSpan2D span = SpanOfProblem(*model, jamPolyline_);
  auto strategy = std::make_shared<PolylineCalloutStrategy>(
      CalloutPolylineSpans::SpansForPolyline(TKVPolyline2D::create({span.begin(), span.end()})));
  CalloutOptions options = strategy->options();
  options.allow_occluded_region_overlap = true;
  options.allow_label_overlap = true;
  options.allow_polyline_overlap = true;
  options.update_on_camera_movement = true;
  strategy->set_options(std::move(options));
  return std::make_shared<TKVCallout>(
      std::make_shared<TKVDTrafficIncidentCalloutRenderer>(*model, screenInfo, routes_.nightMode), std::move(strategy),
      model);
}

void RouteCallouts::addTrafficIncidentInstantCallout() {
  if (instantModel_ && std::ranges::find(jamModels_, instantModel_) == jamModels_.end())
    jamModels_.push_back(instantModel_);
}

void RouteCallouts::showTrafficIncidentCallout(TKVDTrafficIncidentCalloutModel::Ptr model) {
  if (!model || model == instantModel_) return;
  std::erase(jamModels_, instantModel_);
  instantModel_ = std::move(model);
  addTrafficIncidentInstantCallout();
  if (const auto manager = manager_.lock()) {
    manager->setTrafficJamCallouts({});
    updateTrafficJamCalloutFeatures();
    manager->updateCalloutStateAndVisibility();
  }
}

void RouteCallouts::updateRouteDecorationCalloutFeatures() {
  const auto manager = manager_.lock();
  if (!manager) return;
  std::map<std::string, TKVCallout::StrategyResult> placements;
  for (const TKVCallout::Ptr& callout : manager->routeDecorationCallouts()) {
    if (const auto* model = dynamic_cast<const TKVDCalloutModel*>(callout->model().get())) {
      placements[model->sourceID()] = callout->lastStrategyResult();
    }
  }

  Callouts callouts;
  for (int64_t i = 0; routes_.routeState && i < routes_.routeState->count(); ++i) {
    const TKVDTrip::Ptr route = (*routes_.routeState)[i];
    const auto models = decorationModels_.find(route->tripId);
    if (models == decorationModels_.end()) continue;
    if (!route->polyline) {
      TKVReportErrorInternal("The trip has no polyline!");
      continue;
    }
    for (const TKVDCalloutModel::Ptr& model : models->second) {
      callouts.push_back(
          TKVDCreateTKVCalloutWithModel(manager->screenInfo(), model, *route->polyline, placements[model->sourceID()]));
    }
  }
  manager->setRouteDecorationCallouts(std::move(callouts));
}
