#pragma once

#include <memory>
#include <variant>

#include "maps/prw/offline/common/status.h"
#include "proto/offline/tile_fetcher.pb.h"
#include "proto/tiles/lane_tile.pb.h"
#include "proto/tiles/segment_feature_tile.pb.h"
#include "proto/tiles/snaptile.pb.h"
#include "thread/future.h"

namespace maps_prw_offline::tile_fetcher {

/// A stored tile, parsed: a snaptile, a lane tile or a segment feature tile, as the request asked.
using DeserializedTile = std::variant<std::unique_ptr<pathfinder::Snaptile>,
                                      std::unique_ptr<vorbel::vehicle::datalayers::proto::schema::LaneTile>,
                                      std::unique_ptr<vorbel::vehicle::datalayers::proto::schema::SegmentFeatureTile>>;

/// What an asynchronous tile call delivers: the value, or why there is none.
template <typename T>
using FutureResult = thread::Future<common::StatusOr<T>>;

/// Hands out the road-graph tiles that are stored on the device. It may be called on any thread.
///
/// Callers block on the futures for up to 15 s, so answers must not come through the caller's own queue.
class OfflineTileProvider {
 public:
  virtual ~OfflineTileProvider() = default;

  /// Lists the stored tiles in some regions. Having none is a success, or nobody would go on to fetch them.
  virtual FutureResult<QueryTilesResponse> QueryTiles(const QueryTilesRequest& request) = 0;
  virtual FutureResult<GetTileResponse> GetTile(const GetTileRequest& request) = 0;
  virtual FutureResult<DeserializedTile> GetDeserializedTile(const GetTileRequest& request) = 0;
};

}  // namespace maps_prw_offline::tile_fetcher
