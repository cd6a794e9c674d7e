#include "maps/prw/snapping/integrators/route_location_integrator.h"

#include <utility>

#include "maps/prw/snapping/integrators/integrator_tracer.h"
#include "maps/prw/snapping/segments/map_segment_curver.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

constexpr double kSelectedRouteWeight = 20;
constexpr double kOtherRouteWeight = 2;

const RouteSegment& AsRouteSegment(const MapSegmentRef& segment) { return static_cast<const RouteSegment&>(*segment); }

}  // namespace

RouteLocationIntegrator::RouteLocationIntegrator(const Options& options)
    : selected_route_only_(options.selected_route_only),
      route_position_standard_deviation_(options.route_position_standard_deviation),
      curver_(options.use_curved_segments ? std::make_shared<MapSegmentCurver>(options) : nullptr),
      tracker_(/*resolver=*/nullptr, options) {}

void RouteLocationIntegrator::AddObservationVariant(const ObservationVariant& observation) {
  tracker_.AddObservationVariant(observation);
  if (tracer_) tracer_->OnObservation(observation);
}

void RouteLocationIntegrator::AddBeaconObservation(int64_t time_ms, absl::uint128 id, double first_level,
                                                   double second_level) {
  if (!tracer_) return;
  tracer_->OnBleBeaconObservation(id, util::SaturatingCast<int>(first_level), util::SaturatingCast<int>(second_level),
                                  time_ms);
}

void RouteLocationIntegrator::AddAtmosphericPressureObservation(int64_t time_ms, double pressure) {
  if (!tracer_) return;
  tracer_->OnObservation(
      AtmosphericPressureObservation(time_ms, static_cast<float>(pressure), /*bias=*/0, /*bias_sd=*/0));
}

void RouteLocationIntegrator::GetLocation(int64_t time_ms, LocationIntegratorResult* result) {
  Update(time_ms, result);
  result->route_matchings = GetRouteListMatching();
  result->route_positions.clear();
  if (result->valid) {
    result->map_complete_nearby = true;
    PlaceOnRoutes(*result);
  }
  result->state_for_replay = tracker_.GetStateForReplay(/*all=*/false);
  if (tracer_) tracer_->OnProcessedLocation(*result, time_ms);
}

void RouteLocationIntegrator::Update(int64_t time_ms, MapTrackingResult* result) {
  const auto transition_weight = [this](const MapSegmentRef&, const MapSegmentRef& to) {
    const RouteId route = AsRouteSegment(curver_ ? AsCurved(to)->base() : to).route_id();
    return route == route_map_->routes()->selected_route_id() ? kSelectedRouteWeight : kOtherRouteWeight;
  };
  const auto load_segments = [this](const maps_prw_geometry::M2CellUnion& cells) {
    return GetSegmentsTouchingBounds(cells);
  };
  tracker_.Update(time_ms, transition_weight, load_segments, result);
  if (curver_) curver_->RewriteResultToBaseSegments(result);
}

std::vector<MapSegmentRef> RouteLocationIntegrator::GetSegmentsTouchingBounds(
    const maps_prw_geometry::M2CellUnion& cells) const {
  return route_map_->GetSegmentsTouchingBounds(curver_.get(), cells);
}

std::shared_ptr<const RouteListMatching> RouteLocationIntegrator::GetRouteListMatching() {
  if (!matching_ || matching_->route_list() != route_map_->routes()) matching_ = MakeRouteListMatching();
  return matching_;
}

void RouteLocationIntegrator::PlaceOnRoutes(LocationIntegratorResult& result) const {
  const auto locate = [this](const RouteSegment& segment,
                             double meters) -> std::optional<maps_prw_geometry::RoutePosition> {
    const auto& routes = route_map_->routes()->routes();
    const auto route = routes.find(segment.route_id());
    if (route == routes.end()) return std::nullopt;
    return segment.LocationAlongRoute(route->second.geometry.polyline(), meters);
  };

  if (result.on_road) {
    const RouteSegment& segment = AsRouteSegment(result.segment);
    if (const auto position = locate(segment, result.distance_along_segment)) {
      result.route_positions.emplace(segment.route_id(), *position);
    }
  }
  for (auto& [hypothesis, ref] : result.probability_ball.hypotheses_and_segments) {
    const RouteSegment& segment = AsRouteSegment(ref);
    if (const auto start = locate(segment, 0)) {
      hypothesis.mutable_segment_start()->insert({ToInt64(segment.route_id()), start->ToProto()});
    }
  }
}

void RouteLocationIntegrator::ReplaceRoutes(int64_t time_ms, std::shared_ptr<const RouteList> routes) {
  if (!routes) routes = std::make_shared<RouteList>();
  if (tracer_) tracer_->OnRoutesChanged(routes, time_ms);
  route_map_ = std::make_shared<RouteMap>(std::move(routes), selected_route_only_, route_position_standard_deviation_);
  matching_ = nullptr;
  tracker_.MigrateStateToNewSegments(route_map_->GetAllSegments(curver_.get()));
}

void RouteLocationIntegrator::RestoreState(int64_t time_ms, const StateForReplay& state) {
  tracker_.RestoreState(time_ms, state, route_map_->GetAllSegments(curver_.get()));
}

}  // namespace maps_prw_snapping
