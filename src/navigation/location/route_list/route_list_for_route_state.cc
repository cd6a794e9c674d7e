#include "navigation/location/route_list/route_list_for_route_state.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "map_framework/messages/traffic.pb.h"
#include "navigation/directions/model/route_state/route_state.h"
#include "util/saturating_cast.h"

namespace directions_location_roadsnapping_roadgraph {
namespace {

using maps_prw_snapping::Route;
using maps_prw_snapping::RouteId;
using maps_prw_snapping::RouteList;

maps_prw_geometry::Route GeometryOf(const TKVDTrip& trip, const TKVDPath* selectedPath) {
  if (trip.paths.empty() || !trip.polyline) return {};
  const TKVDPath& firstPath = *trip.paths.front();
  const std::vector<TKVPoint2D>& vertices = trip.polyline->vertices();
  const int last =
      std::min((selectedPath ? *selectedPath : firstPath).endPointIndex(), trip.polyline->numberOfVertices() - 1);
  std::vector<geometry3d::Point2<int>> points;
  for (int i = std::max(firstPath.startPointIndex(), 0); i <= last; ++i)
    points.push_back({vertices[i].x, vertices[i].y});
  return maps_prw_geometry::Route(std::move(points));
}

std::vector<std::pair<int32_t, int32_t>> EtaPointsOf(const TKVDTrip& trip) {
  std::vector<std::pair<int32_t, int32_t>> points;
  if (trip.hasTrafficData()) {
    if (!trip.trafficData) return points;
    for (const TKVx_QELVDTrafficData::SpeedReading& reading : trip.trafficData->speed_reading()) {
      if (!reading.has_offset_meters() || !reading.has_elapsed_time_seconds()) continue;
      points.emplace_back(reading.offset_meters(), reading.elapsed_time_seconds());
    }
    return points;
  }
  double meters = 0;
  double seconds = 0;
  for (const TKVDStep::Ptr& step : trip.allSteps()) {
    meters += step->distanceFromPrevStepMeters;
    seconds += step->timeFromPrevStepSeconds;
    points.emplace_back(util::SaturatingCast<int32_t>(meters), util::SaturatingCast<int32_t>(seconds));
  }
  return points;
}

}  // namespace

std::shared_ptr<RouteList> RouteListForRouteState(const TKVx_RouteState* state) {
  if (!state) return std::make_shared<RouteList>();
  std::map<RouteId, Route> routes;
  float simplification = 0;
  for (const TKVDTrip::Ptr& trip : *state) {
    routes.emplace(RouteId{trip->tripId},
                   Route{GeometryOf(*trip, state->selectedPathOfRoute(trip).get()), EtaPointsOf(*trip)});
    if (trip->polyline) simplification = std::max(simplification, trip->polyline->simplificationWorldUnits());
  }
  const TKVDTrip::Ptr selected = state->selectedRoute();
  return std::make_shared<RouteList>(selected ? RouteId{selected->tripId} : RouteId::kNoRoute,
                                     util::SaturatingCast<int32_t>(simplification), std::move(routes));
}

}  // namespace directions_location_roadsnapping_roadgraph
