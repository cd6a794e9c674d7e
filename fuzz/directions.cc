// A directions response from the server, built into routes and then followed by a guider from each route's start
// along its polyline, as a drive does.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "map_framework/messages/directions.pb.h"
#include "map_framework/services/client_parameters.h"
#include "navigation/directions/model/location/location.h"
#include "navigation/directions/model/messages.h"
#include "navigation/directions/model/route_state/route_state.h"
#include "navigation/directions/service/building/response_builder.h"
#include "navigation/guidance/route_guider.h"

namespace {

void Guide(const TKVx_RouteState& state, int64_t routeIndex, const TKVDTrip& route) {
  for (const TKVDPath::Ptr& path : route.paths) {
    if (path) TKVx_RouteGuider::eventsFromPath(*path);
  }
  TKVx_RouteGuider guider(state, routeIndex, true, *TKVx_InjectTKVClientParameters());
  guider.startRouteGuidanceAtLocation(TKVDLocation::locationWithCoordinate(route.fromCoordinate(), true));
  const int vertices = route.polyline ? route.polyline->numberOfVertices() : 0;
  for (int i = 0; i < vertices && i < 64; ++i) {
    guider.updateLocation(TKVDLocation::locationWithCoordinate(route.polyline->coordinateAtIndex(i), true));
  }
  guider.metersRemaining();
  guider.secondsRemaining();
  guider.secondsUntilNextRelevantEvent();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TKVx_PRWDFerrowDirectionsResponseProto message;
  if (!message.ParseFromArray(data, static_cast<int>(size))) return 0;
  TKVx_DirectionsResponseBuilder builder({.message = ShareMessage(std::move(message))}, nullptr, 0);
  builder.parseRoutes();
  if (!builder.response() || builder.response()->routes.empty()) return 0;
  const auto state = TKVx_RouteState::stateWithRoutes(builder.response()->routes);
  for (size_t i = 0; i < builder.response()->routes.size(); ++i) {
    if (const TKVDTrip::Ptr& route = builder.response()->routes[i]) Guide(*state, static_cast<int64_t>(i), *route);
  }
  return 0;
}
