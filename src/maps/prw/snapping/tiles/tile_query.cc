#include "maps/prw/snapping/tiles/tile_query.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "maps/prw/snapping/tiles/loaded_snaptile.h"
#include "proto/tiles/lane_tile_reader.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::M2CellId;
using maps_prw_geometry::M2CellUnion;
using maps_prw_offline::common::StatusCode;
using maps_prw_offline::common::StatusOr;
using tile_fetcher::DeserializedTile;
using tile_fetcher::FutureResult;
using tile_fetcher::GetTileRequest;
using tile_fetcher::QueryTilesResponse;
using tile_fetcher::TileSetMetadata;
using vorbel::vehicle::datalayers::proto::schema::EmbeddedLaneTile;

constexpr size_t kMaxFetchesPerAsynchronousQuery = 4;
constexpr size_t kMaxReportedMissingTiles = 128;

/// Null if the fetch failed or gave another kind of tile.
template <typename Message>
const Message* TileIn(const StatusOr<DeserializedTile>& result) {
  if (!result.ok()) return nullptr;
  const auto* tile = std::get_if<std::unique_ptr<Message>>(&result.ValueOrDie());
  return tile ? tile->get() : nullptr;
}

class QueryProcessor {
 public:
  explicit QueryProcessor(TileQuery query) : query_(std::move(query)), shared_(*query_.shared) {}

  void Run() {
    if (IsUnwanted()) {
      ++shared_.work_abandoned;
      return;
    }
    const FutureResult<QueryTilesResponse> answer = shared_.tile_provider.QueryTiles(query_.request);
    if (!Await(answer) || IsUnwanted()) {
      ++shared_.queries_dropped;
    } else if (!answer.Get().ok()) {
      ++shared_.queries_failed;
    } else {
      Process(answer.Get().ValueOrDie());
    }
  }

 private:
  struct Fetch {
    SnaptileId id;
    GetTileRequest snaptile;
    std::optional<GetTileRequest> lane_tile;
  };

  bool IsUnwanted() const { return shared_.IsCancelledOrStale(*query_.deadline_ms); }

  template <typename T>
  bool Await(const FutureResult<T>& future) const {
    future.Get(query_.provider_timeout);
    return future.ready();
  }

  void Process(const QueryTilesResponse& response) {
    tracker_ = shared_.version_tracker.Get();
    NotePreferredVersion(response.preferred_snaptile_version());
    for (const TileSetMetadata& set : response.tile_sets()) {
      if (!NoteTileSet(set)) ++shared_.queries_failed;
    }

    const std::vector<Fetch> fetches = ChooseFetches();
    ReportMissingTiles();
    for (const Fetch& fetch : fetches) {
      if (IsUnwanted() || !FetchAndPublish(fetch)) {
        ++shared_.work_abandoned;
        return;
      }
    }
  }

  template <typename Change>
  void UpdateTracker(Change change) {
    shared_.UpdateVersionTracker(change);
    tracker_ = shared_.version_tracker.Get();
  }

  void NotePreferredVersion(int version) {
    if (version == kNoVersion || version == tracker_->offline_tile_provider_preferred_version()) return;
    UpdateTracker(
        [version](SnaptileVersionTracker& tracker) { tracker.SetOfflineTileProviderPreferredVersion(version); });
  }

  /// False if the set is unusable.
  bool NoteTileSet(const TileSetMetadata& set) {
    const auto on_grid = [](const tile_fetcher::TileMetadata& tile) { return TileIdOf(tile.coordinate()).IsOnGrid(); };
    if (!set.version().has_version() || !std::ranges::all_of(set.tiles(), on_grid)) return false;
    if (set.tile_type() == tile_fetcher::SNAPTILE) {
      NoteSnaptiles(set);
      return true;
    }
    if (set.tile_type() == tile_fetcher::LANE_TILE && shared_.options.fetch_lane_tiles) {
      NoteLaneTiles(set);
      return true;
    }
    return false;
  }

  void NoteSnaptiles(const TileSetMetadata& set) {
    const int version = set.version().version();
    if (set.has_snaptile_metadata()) NoteMetadata(version, set.snaptile_metadata());
    if (!set.tiles().empty() && tracker_->VersionsToRequest(version).empty()) ResetReportBackOff();
    for (const tile_fetcher::TileMetadata& tile : set.tiles()) {
      snaptile_sets_.try_emplace({TileIdOf(tile.coordinate()), version}, &set);
    }
  }

  void NoteMetadata(int version, const pathfinder::SnaptileDatasetMetadata& metadata) {
    const pathfinder::SnaptileDatasetMetadata* known = tracker_->GetMetadata(version);
    if (known && known->SerializeAsString() == metadata.SerializeAsString()) return;
    const auto copy = std::make_shared<const pathfinder::SnaptileDatasetMetadata>(metadata);
    UpdateTracker([&](SnaptileVersionTracker& tracker) { tracker.AddVersionMetadata(version, copy); });
  }

  void NoteLaneTiles(const TileSetMetadata& set) {
    if (set.pairing_key() == 0) return;
    for (const tile_fetcher::TileMetadata& tile : set.tiles()) {
      const TileSetMetadata*& newest = lane_sets_[{TileIdOf(tile.coordinate()), set.pairing_key()}];
      if (!newest || set.version().version() > newest->version().version()) newest = &set;
    }
  }

  /// The stored snaptiles, best version first and then nearest first.
  std::vector<SnaptileId> SnaptilesByUrgency() const {
    const auto place = [this](const TileId& tile) {
      const double squared_distance =
          query_.position ? maps_prw_geometry::WrappedDelta(tile.GetCenterPoint(), *query_.position).Norm2() : 0;
      return std::tuple(squared_distance, tile.ToM2CellId());
    };
    std::vector<SnaptileId> ids;
    for (const auto& [id, set] : snaptile_sets_) ids.push_back(id);
    std::stable_sort(ids.begin(), ids.end(), [&](const SnaptileId& a, const SnaptileId& b) {
      const int order = tracker_->Compare(a.version, b.version);
      return order != 0 ? order < 0 : place(a.tile) < place(b.tile);
    });
    return ids;
  }

  /// Also adds the useful tiles to the cell map, even those left for a later query: they are not missing.
  std::vector<Fetch> ChooseFetches() {
    std::vector<Fetch> fetches;
    for (const SnaptileId& id : SnaptilesByUrgency()) {
      if (!query_.cell_map.WouldChangeBestValueSomewhere(*tracker_, id.tile.ToM2CellId(), id.version, true)) continue;
      query_.cell_map.Add(id);
      if (!query_.synchronous && fetches.size() >= kMaxFetchesPerAsynchronousQuery) continue;

      const TileSetMetadata& set = *snaptile_sets_.at(id);
      Fetch& fetch = fetches.emplace_back(Fetch{id, RequestFor(id.tile, set), std::nullopt});
      if (const auto lanes = lane_sets_.find({id.tile, set.pairing_key()}); lanes != lane_sets_.end()) {
        fetch.lane_tile = RequestFor(id.tile, *lanes->second);
      }
    }
    return fetches;
  }

  GetTileRequest RequestFor(const TileId& tile, const TileSetMetadata& set) const {
    GetTileRequest request = MakeGetTileRequest(tile, set.version().version(), set.tile_type(), set.name());
    const PatchworkSnaptileMapOptions& options = shared_.options;
    if (!options.localization_field_1.empty() && !options.localization_field_2.empty()) {
      request.mutable_localization_info()->set_language(options.localization_field_1);
      request.mutable_localization_info()->set_region(options.localization_field_2);
    }
    return request;
  }

  absl::flat_hash_set<SnaptileId> FindMissingTiles() const {
    std::map<int, M2CellUnion> wanted_regions;
    for (const auto& [present_version, region] : query_.cell_map.GetBestVersionRegions(*tracker_)) {
      for (const int version : tracker_->VersionsToRequest(present_version)) wanted_regions[version] |= region;
    }
    absl::flat_hash_set<SnaptileId> missing;
    for (const auto& wanted : wanted_regions) {
      wanted.second.ForEachCellAtLevel(kQueryZoom, [&](M2CellId cell) {
        if (missing.size() == kMaxReportedMissingTiles) return false;
        missing.insert({TileId(cell), wanted.first});
        return true;
      });
    }
    return missing;
  }

  void ResetReportBackOff() {
    const std::lock_guard lock(shared_.report_mutex);
    shared_.report_interval = 1;
    shared_.report_countdown = 0;
  }

  /// Reports ever less often while tiles stay missing.
  void ReportMissingTiles() {
    const int32_t max_interval = shared_.options.max_missing_tile_report_interval;
    const std::lock_guard lock(shared_.report_mutex);
    if (max_interval > 0 && shared_.report_countdown > 1) {
      --shared_.report_countdown;
      return;
    }
    auto missing = std::make_unique<absl::flat_hash_set<SnaptileId>>(FindMissingTiles());
    if (!missing->empty()) {
      shared_.report_interval =
          std::min(max_interval, util::SaturatingCast<int32_t>(int64_t{2} * shared_.report_interval));
      shared_.report_countdown = shared_.report_interval;
    }
    shared_.online_tiles_needed_but_missing.Update(std::move(missing));
  }

  /// False if the provider did not answer in time.
  bool FetchAndPublish(const Fetch& fetch) {
    const FutureResult<DeserializedTile> snaptile = shared_.tile_provider.GetDeserializedTile(fetch.snaptile);
    const FutureResult<DeserializedTile> lane_tile =
        fetch.lane_tile ? shared_.tile_provider.GetDeserializedTile(*fetch.lane_tile)
                        : FailedPast<DeserializedTile>("No lane tile available.", StatusCode::kNotFound);
    if (!Await(snaptile) || !Await(lane_tile)) return false;

    const std::shared_ptr<GenericSnaptile> tile = ProcessGetTileResult(fetch.id, snaptile.Get(), lane_tile.Get());
    shared_.completed_tiles.UpdateLoop([&](const auto& loaded_tiles_snapshot) {
      VORBEL_CHECK(loaded_tiles_snapshot != nullptr);
      auto tiles = std::make_unique<InterthreadSharedData::CompletedTiles>(*loaded_tiles_snapshot);
      tiles->insert_or_assign(fetch.id, tile);
      return tiles;
    });
    return true;
  }

  std::shared_ptr<GenericSnaptile> ProcessGetTileResult(const SnaptileId& id,
                                                        const StatusOr<DeserializedTile>& snaptile_result,
                                                        const StatusOr<DeserializedTile>& lane_result) {
    const auto* snaptile = TileIn<pathfinder::Snaptile>(snaptile_result);
    // A fetch that failed counts as a failure even when it came too late.
    if (shared_.cancelled || (snaptile_result.ok() && IsUnwanted())) {
      ++shared_.tile_results_discarded;
    } else if (!snaptile) {
      ++shared_.tile_loads_failed;
    } else {
      return DecodeSnaptileProto(id, *snaptile, TileIn<LaneTile>(lane_result), shared_.options);
    }
    return std::make_shared<InvalidSnaptile>(id);
  }

  TileQuery query_;
  InterthreadSharedData& shared_;
  std::shared_ptr<const SnaptileVersionTracker> tracker_;
  // The sets of the response that list each tile; lane tiles go by their pairing key.
  std::map<SnaptileId, const TileSetMetadata*> snaptile_sets_;
  std::map<std::pair<TileId, int32_t>, const TileSetMetadata*> lane_sets_;
};

}  // namespace

void RunTileQuery(TileQuery query) { QueryProcessor(std::move(query)).Run(); }

std::shared_ptr<GenericSnaptile> DecodeSnaptileProto(const SnaptileId& id, const pathfinder::Snaptile& snaptile,
                                                     const LaneTile* lane_tile,
                                                     const PatchworkSnaptileMapOptions& options) {
  if (!options.use_flow_line_tiles) {
    return std::make_shared<LoadedSnaptile>(id, snaptile,
                                            LoadedSnaptile::Options{.decode_altitudes = options.decode_altitudes});
  }
  std::optional<LaneTile> embedded;
  if (options.use_lane_tile && !lane_tile) embedded = EmbeddedLaneTile(snaptile);
  if (embedded) lane_tile = &*embedded;
  // With the default tuneables: a tile's uncertainties are the map's data, the same on every device.
  return options.flow_line_tile_decoder(id, snaptile, lane_tile, options, Fuzzer());
}

}  // namespace maps_prw_snapping
