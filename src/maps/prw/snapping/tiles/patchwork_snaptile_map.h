#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_set.h>
#include <absl/functional/function_ref.h>

#include "maps/prw/snapping/metrics.h"
#include "maps/prw/snapping/segments/patched_map_segment.h"
#include "maps/prw/snapping/tiles/generic_snaptile.h"
#include "maps/prw/snapping/tiles/m2_cell_union_map.h"
#include "maps/prw/snapping/tiles/patchwork_snaptile_map_options.h"
#include "util/lru_cache.h"

namespace maps_prw_offline::tile_fetcher {
class OfflineTileProvider;
}
namespace thread {
class Executor;
}

namespace maps_prw_snapping {

class Fuzzer;
struct InterthreadSharedData;

/// The engine's live road map: tiles, possibly of several dataset versions, loaded and dropped around the driver.
/// Where versions overlap the better one wins, and roads that lead from one into another are joined by geometry.
///
/// Use it, and the segments that it hands out, on one thread. Only loading runs on the executor.
class PatchworkSnaptileMap : public SnaptileMap {
 public:
  using Options = PatchworkSnaptileMapOptions;
  using Point = geometry3d::Point2<int>;
  using M2CellUnion = maps_prw_geometry::M2CellUnion;

  /// The provider and executor must last until `CancelAllBackgroundWork` or destruction. With a null executor tiles
  /// load on the calling thread. `metrics` may be null.
  PatchworkSnaptileMap(maps_prw_offline::tile_fetcher::OfflineTileProvider* provider, thread::Executor* executor,
                       Options options, const Fuzzer& fuzzer, Metrics* metrics);
  ~PatchworkSnaptileMap() override;

  // Loading.

  /// One pass of the loading cycle: takes in the tiles that have arrived, optionally drops those far from `bounds`,
  /// and starts a query for what `bounds` lacks unless one is in flight. Tiles nearest to `position` come first.
  /// A synchronous pass has loaded everything by the time it returns.
  void TouchCellsTouchingBoundsInternal(int64_t now_ms, std::optional<Point> position, const M2CellUnion& bounds,
                                        bool drop_far_tiles, bool synchronous);
  /// Names the version that can be fetched online.
  void UpdatePrefetchingVersion(int version);
  /// The tiles that the latest report found worth fetching online.
  absl::flat_hash_set<SnaptileId> GetAndClearOnlineTilesNeededButMissing();
  /// For good: the map goes on answering from the tiles that it has.
  void CancelAllBackgroundWork();

  // Queries.

  /// Includes patched segments, last.
  std::vector<MapSegmentRef> GetSegmentsTouchingBounds(const M2CellUnion& bounds) const;
  /// All that start within the radius, and some further away.
  std::vector<MapSegmentRef> GetSegmentsStartingNear(Point point, int radius_wu) const;
  bool HaveMapForEntireBounds(const M2CellUnion& bounds) const;
  /// The best version loaded there, or `kNoVersion`.
  int VersionAtPoint(Point point) const;
  bool IsBestVersion(int version) const;
  bool IsCarTileVersion(int version) const;
  /// Whether a hypothesis on this segment would be better off on the roads of another tile.
  bool ShouldMigrateSegment(const MapSegmentRef& ref) const;
  const BeaconTable& GetBeacons();
  /// Grows whenever a tile with beacons joins or leaves.
  int32_t beacon_set_modification_count() const { return beacon_set_modification_count_; }
  bool LookupBeaconLocation(absl::uint128 id, Point* location);
  /// The marks around `point`, good until the next call.
  LocalRoadMarks& GetLocalRoadMarks(Point point);

  /// The map must outlive both.
  std::function<std::vector<MapSegmentRef>(const M2CellUnion&)> SegmentsTouchingBoundsFunctor() const;
  std::function<LocalRoadMarks*(Point)> LocalRoadMarksFunctor();

  /// Adds a ring of tiles, from which segments may overhang into `bounds`.
  static M2CellUnion ExtendCellUnionForOverhang(M2CellUnion bounds);

  // The set of tiles.

  /// Best version first.
  std::vector<SnaptileId> GetLoadedTileIds() const;
  /// Grows whenever tiles join or leave.
  int32_t tile_set_generation() const { return tile_set_generation_; }
  /// Identifies the present set of tiles among those of all maps.
  uint64_t tile_set_stamp() const { return tile_set_salt_ + tile_set_generation_; }

  const std::shared_ptr<PatchedMapSegmentHolder>& patched_segment_holder() const { return patched_segments_; }
  void ResetPatchedMapSegmentHolder() { patched_segments_ = std::make_shared<PatchedMapSegmentHolder>(); }

  /// Whether a road has been joined across versions since the last call.
  bool GetAndClearPinnedConnectionsComputed() { return std::exchange(pinned_connections_computed_, false); }
  std::string GetTileStateDebugString() const;
  std::string GetBackgroundExecutorDebugString() const { return "NDEBUG"; }

  // SnaptileMap.

  double GetMapLocationStandardDeviation() const override;
  double GetAltitudeStandardDeviation() const override;
  bool GetPlotwispRainbowAltitudes() const override;
  MapSegmentRef GetRemoteConnection(const SnaptileId& id, int segment_index, int lane_index,
                                    const ExternalSegmentRef* from) override;
  int GetConnectionCountOverride(int version, const MapSegment* segment, int count) override;
  MapSegmentRef GetConnectionOverride(int version, const MapSegment* segment, int count, int index) override;

 private:
  static constexpr size_t kConnectionCacheSize = 100;
  static constexpr int32_t kDropRequestsSkipped = 10;

  /// A tile, with what every lookup asks of it.
  struct Patch {
    std::shared_ptr<GenericSnaptile> tile;
    SnaptileId id;
    maps_prw_geometry::M2CellId cell;
    geometry3d::Rectangle<int> bounds;
    bool covered = false;  // Some earlier patch overlaps it.
  };

  /// A segment's start, end and version.
  using ConnectionKey = std::tuple<Point, Point, int32_t>;

  // patchwork_loading.cc
  M2CellUnionMap MakeCellUnionMapFromTiles(M2CellUnion domain) const;
  M2CellUnion GetRegionToQuery(const M2CellUnionMap& cell_map, int64_t now_ms);
  void QueryAndQueueSnaptileLoad(int64_t now_ms, std::optional<Point> position, const M2CellUnion& region,
                                 M2CellUnionMap cell_map, bool synchronous);
  void ProcessCompletedTileRequests(int64_t now_ms);
  void CollectBackgroundCounters();
  bool AttachIfNew(const SnaptileId& requested_id, const std::shared_ptr<GenericSnaptile>& tile);
  bool RecoverTile(const SnaptileId& id);
  void AddTile(std::shared_ptr<GenericSnaptile> tile);
  void OrderTilesAndSetBounds();
  void DropTilesThrottled(const M2CellUnion& area);
  void DropCoveredTiles();
  void DropTilesIf(absl::FunctionRef<bool(const Patch&)> should_drop);
  void Count(maps_prw_snapping_metrics::SnappingEvent event, int amount = 1);

  // patchwork_connections.cc
  int VersionAtPointAndOptimizeTileOrder(Point point);
  /// Null unless `segment` ends where another version is best. Good until the next call.
  const std::vector<MapSegmentRef>* GetPinnedConnections(int version, const MapSegment& segment, int count);
  std::vector<MapSegmentRef> FindConnectionsByGeometry(Point start, Point end, int count) const;

  const std::shared_ptr<InterthreadSharedData> shared_;
  Metrics* const metrics_;

  std::vector<Patch> tiles_;  // Best version first.
  std::map<SnaptileId, std::weak_ptr<GenericSnaptile>> dropped_tiles_;
  int32_t tile_set_generation_ = 0;
  const uint64_t tile_set_salt_;
  int32_t drop_throttle_counter_ = kDropRequestsSkipped;
  int64_t last_query_region_time_ms_ = 0;
  std::weak_ptr<const int64_t> query_deadline_;  // Alive while a query is in flight.

  util::LruCache<ConnectionKey, std::vector<MapSegmentRef>> connection_cache_{kConnectionCacheSize};
  bool pinned_connections_computed_ = false;
  std::shared_ptr<PatchedMapSegmentHolder> patched_segments_ = std::make_shared<PatchedMapSegmentHolder>();

  BeaconTable beacons_;
  int32_t beacon_set_modification_count_ = 0;
  int32_t beacons_built_count_ = 0;
  std::unique_ptr<LocalRoadMarks> local_road_marks_;
};

/// A map that does all its loading on the calling thread.
class PatchworkSnaptileMapSync final : public PatchworkSnaptileMap {
 public:
  PatchworkSnaptileMapSync(maps_prw_offline::tile_fetcher::OfflineTileProvider* provider, Options options,
                           Metrics* metrics);
};

}  // namespace maps_prw_snapping
