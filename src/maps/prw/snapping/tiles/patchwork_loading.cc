// How tiles join and leave the patchwork map.

#include <algorithm>

#include "maps/prw/snapping/tiles/patchwork_snaptile_map.h"
#include "maps/prw/snapping/tiles/tile_query.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::M2CellUnion;
using maps_prw_snapping_metrics::SnappingEvent;

constexpr int64_t kQueryLifetimeMs = 60'000;
/// After this long without a query the whole area is asked for again, in case better tiles have been stored.
constexpr int64_t kRequeryIntervalMs = 90'000;

}  // namespace

void PatchworkSnaptileMap::TouchCellsTouchingBoundsInternal(int64_t now_ms, std::optional<Point> position,
                                                            const M2CellUnion& bounds, bool drop_far_tiles,
                                                            bool synchronous) {
  std::erase_if(dropped_tiles_, [](const auto& entry) { return entry.second.expired(); });
  const int32_t old_generation = tile_set_generation_;
  ProcessCompletedTileRequests(now_ms);

  M2CellUnion wanted = ExtendCellUnionForOverhang(bounds);
  // Keeping one more ring than is loaded stops tiles from coming and going along a border.
  if (drop_far_tiles) DropTilesThrottled(ExtendCellUnionForOverhang(wanted));

  M2CellUnionMap cell_map = MakeCellUnionMapFromTiles(std::move(wanted));
  if (const M2CellUnion region = GetRegionToQuery(cell_map, now_ms); !region.empty()) {
    QueryAndQueueSnaptileLoad(now_ms, position, region, std::move(cell_map), synchronous);
    ProcessCompletedTileRequests(now_ms);
  }
  if (tile_set_generation_ != old_generation) connection_cache_.Clear();
}

void PatchworkSnaptileMap::UpdatePrefetchingVersion(int version) {
  shared_->UpdateVersionTracker(
      [version](SnaptileVersionTracker& tracker) { tracker.UpdatePrefetchingVersion(version); });
}

absl::flat_hash_set<SnaptileId> PatchworkSnaptileMap::GetAndClearOnlineTilesNeededButMissing() {
  const auto missing = shared_->online_tiles_needed_but_missing.Exchange(nullptr);
  return missing ? *missing : absl::flat_hash_set<SnaptileId>();
}

void PatchworkSnaptileMap::CancelAllBackgroundWork() {
  shared_->cancelled = true;
  shared_->executor.Unload();
  shared_->tile_provider.Unload();
}

M2CellUnionMap PatchworkSnaptileMap::MakeCellUnionMapFromTiles(M2CellUnion domain) const {
  M2CellUnionMap cell_map(std::move(domain));
  cell_map.AddTiles(GetLoadedTileIds());
  return cell_map;
}

M2CellUnion PatchworkSnaptileMap::GetRegionToQuery(const M2CellUnionMap& cell_map, int64_t now_ms) {
  // Unsigned, so that a clock that went backwards counts as a long time.
  const uint64_t elapsed_ms = static_cast<uint64_t>(now_ms) - static_cast<uint64_t>(last_query_region_time_ms_);
  M2CellUnion region = elapsed_ms <= kRequeryIntervalMs
                           ? cell_map.GetRegionNotAtBestVersion(*shared_->version_tracker.Get())
                           : cell_map.domain();
  if (!region.empty()) last_query_region_time_ms_ = now_ms;
  return region;
}

void PatchworkSnaptileMap::QueryAndQueueSnaptileLoad(int64_t now_ms, std::optional<Point> position,
                                                     const M2CellUnion& region, M2CellUnionMap cell_map,
                                                     bool synchronous) {
  if (const auto in_flight = query_deadline_.lock(); !synchronous && in_flight && now_ms < *in_flight) return;

  TileQuery query = {.shared = shared_,
                     .deadline_ms = std::make_shared<const int64_t>(now_ms + kQueryLifetimeMs),
                     .request = MakeQueryTilesRequest(region, position, tile_fetcher::SNAPTILE),
                     .position = position,
                     .cell_map = std::move(cell_map),
                     .synchronous = synchronous};
  if (shared_->options.fetch_lane_tiles) query.request.add_selectors()->set_tile_type(tile_fetcher::LANE_TILE);
  query_deadline_ = query.deadline_ms;

  if (synchronous) {
    RunTileQuery(std::move(query));
  } else {
    shared_->executor.Schedule([query = std::move(query)]() mutable { RunTileQuery(std::move(query)); });
  }
}

void PatchworkSnaptileMap::ProcessCompletedTileRequests(int64_t now_ms) {
  const int32_t old_generation = tile_set_generation_;
  shared_->latest_query_time_ms = now_ms;
  // Taken once, as background work may change the best version while tiles are attached.
  const int best_version = shared_->version_tracker.Get()->best_version();
  CollectBackgroundCounters();

  const auto loaded_tiles_snapshot =
      shared_->completed_tiles.Exchange(std::make_unique<InterthreadSharedData::CompletedTiles>());
  VORBEL_CHECK(loaded_tiles_snapshot != nullptr);
  bool attached_best = false;
  bool attached_other = false;
  for (const auto& [requested_id, tile] : *loaded_tiles_snapshot) {
    if (!AttachIfNew(requested_id, tile)) continue;
    (tile->snaptile_id().version == best_version ? attached_best : attached_other) = true;
  }
  if (attached_best) Count(SnappingEvent::kLoadedTileOfBestVersion);
  if (attached_other) Count(SnappingEvent::kLoadedTileOfOtherVersion);
  if (tile_set_generation_ != old_generation) OrderTilesAndSetBounds();
}

void PatchworkSnaptileMap::CollectBackgroundCounters() {
  if (!metrics_) return;
  Count(SnappingEvent::kTileQueryDropped, shared_->queries_dropped.exchange(0));
  Count(SnappingEvent::kTileQueryFailed, shared_->queries_failed.exchange(0));
  Count(SnappingEvent::kTileResultDiscarded, shared_->tile_results_discarded.exchange(0));
  Count(SnappingEvent::kTileLoadFailed, shared_->tile_loads_failed.exchange(0));
  Count(SnappingEvent::kTileWorkAbandoned, shared_->work_abandoned.exchange(0));
}

// An older instance that is still referred to takes precedence, so that hypotheses on it stay connected to the map.
bool PatchworkSnaptileMap::AttachIfNew(const SnaptileId& requested_id, const std::shared_ptr<GenericSnaptile>& tile) {
  if (RecoverTile(requested_id)) return false;
  if (!tile || !tile->IsLoadedSuccessfully()) {
    Count(SnappingEvent::kTileInvalid);
    return false;
  }
  const SnaptileId& id = tile->snaptile_id();
  if (RecoverTile(id) || std::ranges::find(tiles_, id, &Patch::id) != tiles_.end()) return false;

  tile->AssociateWithSnaptileMap(this);
  tile->set_load_index(tile_set_generation_);
  AddTile(tile);
  return true;
}

bool PatchworkSnaptileMap::RecoverTile(const SnaptileId& id) {
  const auto dropped = dropped_tiles_.extract(id);
  std::shared_ptr<GenericSnaptile> tile = dropped ? dropped.mapped().lock() : nullptr;
  if (!tile) return false;
  Count(SnappingEvent::kTileRecovered);
  AddTile(std::move(tile));
  return true;
}

void PatchworkSnaptileMap::AddTile(std::shared_ptr<GenericSnaptile> tile) {
  ++tile_set_generation_;
  if (!tile->beacons().empty()) ++beacon_set_modification_count_;
  const SnaptileId id = tile->snaptile_id();
  tiles_.push_back({std::move(tile), id, id.tile.ToM2CellId(), id.tile.GetBound()});
}

void PatchworkSnaptileMap::OrderTilesAndSetBounds() {
  const auto tracker = shared_->version_tracker.Get();
  std::ranges::stable_sort(tiles_, SnaptileVersionTracker::BetterVersionFunctor{tracker.get()},
                           [](const Patch& patch) { return patch.id.version; });
  M2CellUnion earlier;
  for (Patch& patch : tiles_) {
    patch.covered = earlier.Intersects(patch.cell);
    earlier |= patch.cell;
  }
}

void PatchworkSnaptileMap::DropTilesThrottled(const M2CellUnion& area) {
  if (shared_->options.throttle_tile_dropping && drop_throttle_counter_++ < kDropRequestsSkipped) return;
  drop_throttle_counter_ = 0;
  DropTilesIf([&area](const Patch& patch) { return !area.Intersects(patch.cell); });
  DropCoveredTiles();
}

void PatchworkSnaptileMap::DropCoveredTiles() {
  const auto tracker = shared_->version_tracker.Get();
  const M2CellUnionMap world = MakeCellUnionMapFromTiles(M2CellUnion(TileId(0, 0, 0).ToM2CellId()));
  DropTilesIf([&](const Patch& patch) {
    return !world.WouldChangeBestValueSomewhere(*tracker, patch.cell, patch.id.version, /*as_new_tile=*/false);
  });
}

void PatchworkSnaptileMap::DropTilesIf(absl::FunctionRef<bool(const Patch&)> should_drop) {
  const size_t dropped = std::erase_if(tiles_, [&](const Patch& patch) {
    if (!should_drop(patch)) return false;
    if (!patch.tile->beacons().empty()) ++beacon_set_modification_count_;
    dropped_tiles_.emplace(patch.id, patch.tile);
    return true;
  });
  if (dropped == 0) return;
  OrderTilesAndSetBounds();
  ++tile_set_generation_;
}

void PatchworkSnaptileMap::Count(SnappingEvent event, int amount) {
  if (metrics_) metrics_->Count(event, amount);
}

}  // namespace maps_prw_snapping
