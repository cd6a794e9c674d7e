#include "support/tile_server/tile_server.h"

#include "map_framework/messages/road_graph.pb.h"

size_t ServeTiles(const support::RoadNetwork& network, const ScriptedTransport& transport, size_t first) {
  const auto tiles = network.MakeSnaptiles();
  const auto calls = transport.calls();
  for (size_t i = first; i < calls.size(); ++i) {
    const auto coords = calls[i].message<TKVRoadGraphTileRequestProto>().coords();
    TKVRoadGraphTileResponseProto response;
    response.set_version(1);
    response.set_tiling_level(15);
    response.set_lifetime_seconds(3600);
    if (const auto tile = tiles.find({coords.x(), coords.y(), coords.zoom()}); tile != tiles.end()) {
      response.set_snaptile(tile->second.SerializeAsString());
    }
    calls[i].respond(response);
  }
  return calls.size();
}
