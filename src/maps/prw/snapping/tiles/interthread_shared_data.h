#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include <absl/container/flat_hash_set.h>

#include "maps/prw/snapping/hypotheses/fuzzer.h"
#include "maps/prw/snapping/tiles/generic_snaptile.h"
#include "maps/prw/snapping/tiles/patchwork_snaptile_map_options.h"
#include "maps/prw/snapping/tiles/rcu_view.h"
#include "maps/prw/snapping/tiles/unloadable.h"
#include "maps/prw/snapping/tiles/version_tracker.h"

namespace maps_prw_snapping {

/// All that a patchwork map and its background work have in common. Pending work keeps it alive beyond the map.
struct InterthreadSharedData {
  using CompletedTiles = std::map<SnaptileId, std::shared_ptr<GenericSnaptile>>;

  InterthreadSharedData(PatchworkSnaptileMapOptions options, const Fuzzer& fuzzer, thread::Executor* executor,
                        tile_fetcher::OfflineTileProvider* provider)
      : options(std::move(options)), fuzzer(fuzzer), executor(executor), tile_provider(provider) {}

  /// Whether work that was due by `deadline_ms` is no longer wanted.
  bool IsCancelledOrStale(int64_t deadline_ms) const { return cancelled || latest_query_time_ms > deadline_ms; }

  /// Publishes a copy of the version tracker to which `change` has been applied.
  template <typename Change>
  void UpdateVersionTracker(Change change) {
    version_tracker.UpdateLoop([&](const std::shared_ptr<const SnaptileVersionTracker>& version_tracker_snapshot) {
      VORBEL_CHECK(version_tracker_snapshot != nullptr);
      auto changed = std::make_unique<SnaptileVersionTracker>(*version_tracker_snapshot);
      change(*changed);
      return changed;
    });
  }

  std::atomic<bool> cancelled = false;
  /// The map owner's clock at its latest pass, by which background work judges whether it is stale.
  std::atomic<int64_t> latest_query_time_ms = 0;

  std::atomic<int32_t> queries_dropped = 0;         ///< Stale, or not answered in time.
  std::atomic<int32_t> queries_failed = 0;          ///< Failed, or with an unusable part in the answer.
  std::atomic<int32_t> tile_results_discarded = 0;  ///< Fetched when no longer wanted.
  std::atomic<int32_t> tile_loads_failed = 0;       ///< Not fetched, or not a snaptile.
  std::atomic<int32_t> work_abandoned = 0;          ///< Never started, or a fetch not answered in time.

  const PatchworkSnaptileMapOptions options;
  const Fuzzer fuzzer;  // The map's; the tiles are decoded with the default tuneables.
  UnloadableExecutor executor;
  UnloadableOfflineTileProvider tile_provider;

  RcuView<SnaptileVersionTracker> version_tracker{std::make_unique<SnaptileVersionTracker>()};
  RcuView<CompletedTiles> completed_tiles{std::make_unique<CompletedTiles>()};
  RcuView<absl::flat_hash_set<SnaptileId>> online_tiles_needed_but_missing;

  /// Guards the back-off of missing-tile reports, which counts queries.
  std::mutex report_mutex;
  int32_t report_interval = 1;
  int32_t report_countdown = 0;
};

}  // namespace maps_prw_snapping
