#pragma once

#include <mutex>
#include <shared_mutex>

#include <absl/functional/function_ref.h>

#include "maps/prw/offline/common/offline_tile_provider.h"
#include "maps/prw/snapping/tiles/tile_requests.h"
#include "thread/executor.h"

namespace maps_prw_snapping {

/// A future that has already failed. Offline statuses carry no text, so the message only informs the reader.
template <typename T>
tile_fetcher::FutureResult<T> FailedPast(const char* /*message*/, maps_prw_offline::common::StatusCode code) {
  return concurrent::Past<maps_prw_offline::common::StatusOr<T>>(maps_prw_offline::common::Failure(code));
}

/// Forwards to an executor until it is cut off from it. Without one, tasks run at once on the calling thread.
class UnloadableExecutor final : public thread::Executor {
 public:
  explicit UnloadableExecutor(thread::Executor* inner) : inner_(inner) {}

  void Schedule(thread::Task task) override;
  bool TrySchedule(thread::Task task) override;
  bool ScheduleIfReadyToRun(thread::Task task) override;
  void ScheduleAt(absl::Time when, thread::Task task) override;
  int num_pending_closures() const override;

  /// Once this returns, the inner executor is never used again.
  void Unload();

 private:
  /// Answers what `hand_over` does, or true after running the task here.
  bool HandOverOrRun(thread::Task task, absl::FunctionRef<bool(thread::Task)> hand_over);

  // Standard primitives rather than abseil's, so that the thread sanitizer sees them.
  mutable std::mutex mutex_;
  thread::Executor* inner_;
};

/// Forwards to a provider until it is cut off from it, and then fails every call.
class UnloadableOfflineTileProvider final : public tile_fetcher::OfflineTileProvider {
 public:
  explicit UnloadableOfflineTileProvider(tile_fetcher::OfflineTileProvider* inner) : inner_(inner) {}

  tile_fetcher::FutureResult<tile_fetcher::QueryTilesResponse> QueryTiles(
      const tile_fetcher::QueryTilesRequest& request) override;
  tile_fetcher::FutureResult<tile_fetcher::GetTileResponse> GetTile(
      const tile_fetcher::GetTileRequest& request) override;
  tile_fetcher::FutureResult<tile_fetcher::DeserializedTile> GetDeserializedTile(
      const tile_fetcher::GetTileRequest& request) override;

  /// Waits for calls that are inside the inner provider, which is never used again.
  void Unload();

 private:
  template <typename Result, typename Request>
  tile_fetcher::FutureResult<Result> Forward(
      tile_fetcher::FutureResult<Result> (OfflineTileProvider::*operation)(const Request&), const Request& request);

  std::shared_mutex mutex_;  // Calls share it; unloading takes it alone.
  tile_fetcher::OfflineTileProvider* inner_;
};

}  // namespace maps_prw_snapping
