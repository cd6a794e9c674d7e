#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <absl/status/statusor.h>

#include "local_service/roads/road_network.h"
#include "local_service/tiles/tile_set.h"
#include "map_framework/services/network/transport.h"

namespace local_service {

/// Stands in for the servers, in process, with directions and road-graph tiles from one map. Thread-safe.
///
/// How far it reaches: a route sets off from a road within 2 km of the traveller, and leads to each destination that
/// lies within 500 m of a road one may stop on (not a motorway, a tunnel or a ferry) that the travel mode may use, and
/// arrives there on such a road, however near another runs. A destination farther from every such road, out at sea or
/// outside the map, is not found: the answer is a waypoint failure.
///
///     TKVServices::setTransport(std::make_shared<LocalService>(BuiltInTown().map));
class LocalService : public TKVTransport {
 public:
  /// Gives the serialised response, or nothing for a request that makes no sense.
  using Handler = std::function<std::optional<std::string>(const TKVTransportRequest&)>;

  /// How to misbehave.
  struct Fault {
    double delaySeconds = 0;
    std::optional<foundation::Error> error = std::nullopt;
    std::optional<std::string> body = std::nullopt;  ///< Sent in place of the response.
  };

  /// Serves an OpenStreetMap extract, an uncompressed `.osm` or `.osm.pbf` file. Fails, with one line that names the
  /// file, when it is missing, of another form, broken or roadless.
  static absl::StatusOr<std::shared_ptr<LocalService>> open(const std::filesystem::path& path,
                                                            NetworkOptions options = {});

  explicit LocalService(const MapData& map, NetworkOptions options = {});

  /// The roads that routes are found on, and the tiles made of them.
  const RoadNetwork& network() const { return network_; }
  const TileSet& tiles() const { return tiles_; }

  /// Serves one more kind of request. A request that has no handler fails as a bad server response.
  void setHandler(int requestID, Handler handler);
  /// Holds for every request of that kind until it is replaced; `{}` ends it.
  void setFault(int requestID, Fault fault);
  /// How many requests of that kind have come.
  int requestCount(int requestID) const;

  void send(const TKVTransportRequest& request, Completion completion) override;

 private:
  struct Endpoint {
    Handler handler;
    Fault fault;
    int requestCount = 0;
  };

  std::optional<std::string> answerDirections(const TKVTransportRequest& request) const;
  std::optional<std::string> answerTile(const TKVTransportRequest& request) const;

  const RoadNetwork network_;
  const TileSet tiles_;
  mutable std::mutex mutex_;
  std::map<int, Endpoint> endpoints_;
};

}  // namespace local_service
