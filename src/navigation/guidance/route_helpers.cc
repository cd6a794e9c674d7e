#include "navigation/guidance/route_helpers.h"

#include <limits>

namespace {

struct VertexRange {
  int first;
  int last;
};

/// The vertices that reach at least `window` to either side of `offset`.
VertexRange VerticesAround(const TKVPolyline2D& line, double offset, double window) {
  const int vertex = line.vertexIndexNotExceedingDistance(offset);
  const int lastVertex = line.numberOfVertices() - 1;
  VertexRange range{std::max(vertex - 1, 0), offset <= 0 ? lastVertex : vertex};
  while (range.first > 0 && offset - line.distanceAlongPolylineToVertexIndex(range.first) < window) --range.first;
  while (range.last < lastVertex && line.distanceAlongPolylineToVertexIndex(range.last) - offset < window) ++range.last;
  return range;
}

}  // namespace

TKVDWaypoint::Ptr TKVNDestinationWaypointToDisplay(const TKVDTrip::Ptr& route, int64_t pathIndex) {
  if (!route || pathIndex < 0 || pathIndex >= std::ssize(route->waypoints) - 1) return nullptr;
  const TKVDWaypoint::Ptr& waypoint = route->waypoints[pathIndex + 1];
  const auto parking = route->parkingDetails.parkingDetailsForWaypoint(waypoint);
  return parking ? parking->parkingWaypoint : waypoint;
}

TKVDWaypoint::Ptr TKVNSelectedDestinationWaypointToDisplay(const TKVx_RouteState::Ptr& routeState) {
  if (!routeState) return nullptr;
  return TKVNDestinationWaypointToDisplay(routeState->selectedRoute(), routeState->selectedPathIndexOfSelectedRoute());
}

std::string TKVNPreviousStepNameForCurrentStep(const TKVDStep::Ptr& step) {
  const TKVDStep::Ptr previous = step ? step->prevStep() : nullptr;
  const TKVDStepCue::Ptr cue = previous ? previous->cueMap().primaryCue() : nullptr;
  return cue ? cue->name : "";
}

std::vector<double> TKVNOffsetsAlongRoutes(const TKVx_RouteState& routeState, TKVCoordinate coordinate,
                                           TKVCoordinate previousCoordinate,
                                           const std::vector<double>& previousOffsets) {
  double window = std::numeric_limits<double>::max();
  if (TKVCoordinateIsValid(coordinate) && TKVCoordinateIsValid(previousCoordinate)) {
    window = TKVPoint2DDistance(TKVPoint2D::MakeWithCoordinate(coordinate),
                                TKVPoint2D::MakeWithCoordinate(previousCoordinate));
    if (window == 0) return previousOffsets;
  }
  std::vector<double> offsets(routeState.count());
  for (size_t i = 0; i < offsets.size(); ++i) {
    const auto interpolator = routeState.interpolatorForRouteAtIndex(i);
    if (!interpolator) continue;
    const double previous = i < previousOffsets.size() ? previousOffsets[i] : 0;
    const auto [first, last] = VerticesAround(*routeState[i]->polyline, previous, window);
    offsets[i] =
        interpolator->distanceFromStartToCoordinate(coordinate, first, last) + interpolator->startOffsetWorldUnits();
  }
  return offsets;
}
