#include "maps/prw/snapping/tiles/unloadable.h"

#include <utility>

namespace maps_prw_snapping {

using thread::Task;
using tile_fetcher::FutureResult;

bool UnloadableExecutor::HandOverOrRun(Task task, absl::FunctionRef<bool(Task)> hand_over) {
  {
    const std::lock_guard lock(mutex_);
    if (inner_) return hand_over(std::move(task));
  }
  if (task) std::move(task)();
  return true;
}

void UnloadableExecutor::Schedule(Task task) {
  HandOverOrRun(std::move(task), [this](Task handed) {
    inner_->Schedule(std::move(handed));
    return true;
  });
}

bool UnloadableExecutor::TrySchedule(Task task) {
  return HandOverOrRun(std::move(task), [this](Task handed) { return inner_->TrySchedule(std::move(handed)); });
}

bool UnloadableExecutor::ScheduleIfReadyToRun(Task task) {
  return HandOverOrRun(std::move(task),
                       [this](Task handed) { return inner_->ScheduleIfReadyToRun(std::move(handed)); });
}

void UnloadableExecutor::ScheduleAt(absl::Time when, Task task) {
  HandOverOrRun(std::move(task), [this, when](Task handed) {
    inner_->ScheduleAt(when, std::move(handed));
    return true;
  });
}

int UnloadableExecutor::num_pending_closures() const {
  const std::lock_guard lock(mutex_);
  return inner_ ? inner_->num_pending_closures() : 0;
}

void UnloadableExecutor::Unload() {
  const std::lock_guard lock(mutex_);
  inner_ = nullptr;
}

template <typename Result, typename Request>
FutureResult<Result> UnloadableOfflineTileProvider::Forward(
    FutureResult<Result> (OfflineTileProvider::*operation)(const Request&), const Request& request) {
  const std::shared_lock lock(mutex_);
  if (inner_) return (inner_->*operation)(request);
  return FailedPast<Result>("OfflineTileProvider was unloaded", maps_prw_offline::common::StatusCode::kError);
}

FutureResult<tile_fetcher::QueryTilesResponse> UnloadableOfflineTileProvider::QueryTiles(
    const tile_fetcher::QueryTilesRequest& request) {
  return Forward(&OfflineTileProvider::QueryTiles, request);
}

FutureResult<tile_fetcher::GetTileResponse> UnloadableOfflineTileProvider::GetTile(
    const tile_fetcher::GetTileRequest& request) {
  return Forward(&OfflineTileProvider::GetTile, request);
}

FutureResult<tile_fetcher::DeserializedTile> UnloadableOfflineTileProvider::GetDeserializedTile(
    const tile_fetcher::GetTileRequest& request) {
  return Forward(&OfflineTileProvider::GetDeserializedTile, request);
}

void UnloadableOfflineTileProvider::Unload() {
  const std::lock_guard lock(mutex_);
  inner_ = nullptr;
}

}  // namespace maps_prw_snapping
