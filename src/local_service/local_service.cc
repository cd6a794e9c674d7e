#include "local_service/local_service.h"

#include "local_service/directions/directions.h"
#include "local_service/maps/osm_reader.h"
#include "map_framework/messages/request_ids.h"
#include "map_framework/messages/road_graph.pb.h"
#include "map_framework/services/counters/realtime_counters.h"
#include "platform/dispatch/queue.h"
#include "proto/tiles/snaptile.pb.h"

namespace local_service {
namespace {

constexpr int64_t kTileLifetimeSeconds = 30 * 24 * 3600;

std::optional<std::string> AnswerEmpty(const TKVTransportRequest&) { return ""; }

std::optional<std::string> RefuseLocationShift(const TKVTransportRequest&) {
  TKVx_PRWLocationShiftResponseProto response;
  response.set_status(TKVx_PRWLocationShiftResponseProto::FAILED);
  return response.SerializeAsString();
}

}  // namespace

absl::StatusOr<std::shared_ptr<LocalService>> LocalService::open(const std::filesystem::path& path,
                                                                 NetworkOptions options) {
  const absl::StatusOr<MapData> map = ReadOsmFile(path);
  if (!map.ok()) return map.status();
  auto service = std::make_shared<LocalService>(*map, std::move(options));
  if (service->network().pieces().empty()) return absl::InvalidArgumentError(path.string() + ": the map has no roads");
  return service;
}

LocalService::LocalService(const MapData& map, NetworkOptions options)
    : network_(map, std::move(options)), tiles_(network_) {
  setHandler(kTKVRequestIDDirections, [this](const auto& request) { return answerDirections(request); });
  setHandler(kTKVRequestIDRoadGraphTile, [this](const auto& request) { return answerTile(request); });
  setHandler(kTKVRequestIDLocationShift, RefuseLocationShift);
  // Logs are dropped, and an empty list of incidents says that those asked about have been cleared.
  for (const int requestID : {kTKVRequestIDUserEvents, kTKVRequestIDNavigationSessionEvents, kTKVRequestIDLogEvent,
                              kTKVRequestIDTrafficIncidents}) {
    setHandler(requestID, AnswerEmpty);
  }
}

void LocalService::setHandler(int requestID, Handler handler) {
  std::lock_guard lock(mutex_);
  endpoints_[requestID].handler = std::move(handler);
}

void LocalService::setFault(int requestID, Fault fault) {
  std::lock_guard lock(mutex_);
  endpoints_[requestID].fault = std::move(fault);
}

int LocalService::requestCount(int requestID) const {
  std::lock_guard lock(mutex_);
  const auto endpoint = endpoints_.find(requestID);
  return endpoint == endpoints_.end() ? 0 : endpoint->second.requestCount;
}

void LocalService::send(const TKVTransportRequest& request, Completion completion) {
  std::unique_lock lock(mutex_);
  ++endpoints_[request.requestID].requestCount;
  const Endpoint endpoint = endpoints_[request.requestID];
  lock.unlock();

  std::optional<std::string> body = endpoint.fault.body;
  std::optional<foundation::Error> error = endpoint.fault.error;
  if (!body && !error && endpoint.handler) body = endpoint.handler(request);
  if (!body && !error) error = foundation::MakeURLError(foundation::URLError::kBadServerResponse);
  auto reply = [completion = std::move(completion), body = std::move(body).value_or(""), error] {
    completion(body, error);
  };
  if (endpoint.fault.delaySeconds > 0) {
    dispatch::GlobalQueue().after(endpoint.fault.delaySeconds, std::move(reply));
  } else {
    reply();
  }
}

std::optional<std::string> LocalService::answerDirections(const TKVTransportRequest& request) const {
  TKVx_PRWDFerrowDirectionsRequestProto message;
  if (!message.ParseFromString(request.body)) return std::nullopt;
  return AnswerDirections(network_, message, request.locations).SerializeAsString();
}

std::optional<std::string> LocalService::answerTile(const TKVTransportRequest& request) const {
  TKVRoadGraphTileRequestProto message;
  if (!message.ParseFromString(request.body)) return std::nullopt;
  TKVRoadGraphTileResponseProto response;
  response.set_version(tiles_.version());
  response.set_tiling_level(TileSet::kZoom);
  const auto& coords = message.coords();
  const auto onGrid = [](int index) { return index >= 0 && index < 1 << TileSet::kZoom; };
  if (coords.zoom() == TileSet::kZoom && onGrid(coords.x()) && onGrid(coords.y())) {
    response.set_snaptile(tiles_.tileBytes({coords.x(), coords.y()}));
    response.set_lifetime_seconds(kTileLifetimeSeconds);
  }
  return response.SerializeAsString();
}

}  // namespace local_service
