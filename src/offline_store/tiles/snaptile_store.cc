#include "offline_store/tiles/snaptile_store.h"

#include <algorithm>
#include <cerrno>
#include <map>

#include <absl/strings/str_format.h>
#include <fcntl.h>

#include "maps/prw/offline/common/flate.h"
#include "offline_store/conversion/dataset_conversion.h"
#include "offline_store/conversion/rcell_builder.h"
#include "offline_store/conversion/snaptile_converter.h"
#include "offline_store/graph/global_rgraph.h"
#include "proto/offline/routing_resource.pb.h"

namespace maps_prw_offline::routing {
namespace {

using PrimaryKey = RoutingDB::PrimaryKey;

constexpr int64_t kNeverExpires = 0;

/// The header of a cell whose one data file is the tile.
RCellHeader MakeCellHeader(const pathfinder::SnaptileHeader& tile, const DeliveredSnaptile& delivery) {
  RCellHeader header;
  pathfinder::RoutileCellHeader& cell = *header.mutable_header();
  pathfinder::RoutileCellId(tile.tile_id().x(), tile.tile_id().y()).ToProto(cell.mutable_cell());
  cell.set_level(tile.level());
  cell.set_num_local_segments(tile.num_local_segments());
  if (tile.has_cell_zoom_level()) cell.set_cell_zoom_level(tile.cell_zoom_level());
  // The tile is the only data file and is kept as it came, so no slice is in a second file or compressed with XZ.
  cell.set_num_secondary_file_slices(0);
  cell.set_first_xz_slice(0);

  header.set_format_version(kCellFormatVersion);
  header.set_expiration_time(delivery.expiration == absl::InfiniteFuture() ? kNeverExpires
                                                                           : absl::ToUnixSeconds(delivery.expiration));
  header.add_slices()->set_crc32(common::Crc32(delivery.bytes));
  header.mutable_snaptile()->add_layer_begin_offset(0);
  header.mutable_snaptile()->add_layer_end_offset(static_cast<int32_t>(delivery.bytes.size()));
  return header;
}

Status AddMatchesToQueryResponse(const std::shared_ptr<const RoutingDB>& db,
                                 const pathfinder::QuerySnaptilesRequest& query,
                                 tile_fetcher::QueryTilesResponse& response) {
  const StatusOr<pathfinder::QuerySnaptilesResult> found = GlobalRGraph(db).QuerySnaptiles(query);
  OFFLINE_RETURN_IF_ERROR(found);
  tile_fetcher::TileSetMetadata* set = nullptr;
  for (const pathfinder::SnaptileMetadata& tile : found->tile()) {
    if (set == nullptr || set->version().version() != tile.version()) {
      const StatusOr<DatasetEntry> dataset = db->GetDatasetMetadata(tile.version());
      OFFLINE_RETURN_IF_ERROR(dataset);
      set = response.add_tile_sets();
      set->set_tile_type(tile_fetcher::SNAPTILE);
      set->mutable_version()->set_version(tile.version());
      *set->mutable_snaptile_metadata() = SnaptileMetadataOf(*dataset);
      set->set_pairing_key(set->snaptile_metadata().routing_version().value_1());
    }
    tile_fetcher::TileCoordinate& coordinate = *set->add_tiles()->mutable_coordinate();
    coordinate.set_x(tile.x());
    coordinate.set_y(tile.y());
    coordinate.set_zoom(tile.zoom());
  }
  return {};
}

StatusOr<const RCell*> FindCell(GlobalRGraph& graph, const tile_fetcher::GetTileRequest& request) {
  if (request.tile_type() != tile_fetcher::SNAPTILE) return NotFound();
  const StatusOr<int> slot = graph.GetOrLoadDatasetForVersion(request.version().version());
  OFFLINE_RETURN_IF_ERROR(slot);
  const tile_fetcher::TileCoordinate& tile = request.coordinate();
  if (!RoutingDB::CheckCoords({tile.x(), tile.y()}, tile.zoom()).ok()) return NotFound();
  const int shift = graph.dataset(*slot).grid_zoom() - tile.zoom();
  const RCell* cell = shift < 0 ? nullptr : graph.GetOrLoadRCell({*slot, tile.x() << shift, tile.y() << shift});
  OFFLINE_RETURN_IF_ERROR(graph.first_error());
  if (cell == nullptr || cell->cell_zoom_level() != tile.zoom()) return NotFound();
  return cell;
}

/// Whether the reader would unpack every slice of the cell. It takes a larger one for damage and drops the cell, which
/// would then be fetched and stored again and again.
bool FitsTheReader(const RCellHeader& header, std::string_view data_file) {
  return std::ranges::all_of(header.slices(), [&](const RCellSliceProto& slice) {
    const int64_t stored = slice.has_begin_offset() ? slice.end_offset() - slice.begin_offset() : std::ssize(data_file);
    return UnpackedSize(slice, stored) <= kLargestSliceBytes;
  });
}

/// Whether the stored bytes are at fault, rather than the system for a moment.
bool IsDamage(const Failure& failure) { return failure.errno_value == 0 || failure.code == StatusCode::kNotFound; }

}  // namespace

StatusOr<std::shared_ptr<SnaptileStore>> SnaptileStore::Open(const std::string& directory, absl::Time now,
                                                             TileCheck check, common::PosixIO& io) {
  std::shared_ptr<SnaptileStore> store(new SnaptileStore(directory, std::move(check), io));
  const auto writer = store->provider_.GetMutableRoutingDB();
  OFFLINE_RETURN_IF_ERROR(writer);
  store->writer_ = *writer;

  const Status readable = store->writer_->ForEachRCell([](const PrimaryKey&, const RCellHeader&) { return true; });
  if (readable.LogIfError() && IsDamage(readable.error())) {
    OFFLINE_RETURN_IF_ERROR(store->writer_->DeleteAllData());
  }
  const auto has_expired = [&](const PrimaryKey&, const RCellHeader& header) {
    return header.expiration_time() != kNeverExpires && header.expiration_time() <= absl::ToUnixSeconds(now);
  };
  store->DropCellsIf(has_expired).LogIfError();  // Old tiles are better than none.
  return store;
}

std::vector<Status> SnaptileStore::AddSnaptiles(std::span<const DeliveredSnaptile> tiles) {
  const std::lock_guard lock(writer_mutex_);
  std::vector<Status> outcomes(tiles.size());
  // A tile that fails may have staged some of itself, which must not be committed with the others: stage the tiles
  // that are still good afresh until none fails. A failed delivery thus changes nothing, now or at the next commit.
  for (bool failed = true; failed;) {
    writer_->DropAllPendingMutations();
    failed = false;
    for (size_t i = 0; i < tiles.size(); ++i) {
      if (outcomes[i].ok() && !(outcomes[i] = StageSnaptile(tiles[i])).ok()) failed = true;
    }
  }
  if (std::ranges::none_of(outcomes, &Status::ok)) return outcomes;
  if (const Status committed = Commit(); !committed.ok()) std::ranges::replace_if(outcomes, &Status::ok, committed);
  return outcomes;
}

Status SnaptileStore::StageSnaptile(const DeliveredSnaptile& delivery) {
  // Kept whole in one slice: one too large is refused before it is parsed and decoded.
  if (std::ssize(delivery.bytes) > kLargestSliceBytes) return Failure(StatusCode::kInvalidArgument);
  pathfinder::Snaptile tile;
  if (!tile.ParseFromString(delivery.bytes) || !tile.has_header() ||
      tile.header().level() != delivery.dataset.tiling().level() || !check_(tile)) {
    return Failure(StatusCode::kInvalidArgument);
  }
  writer_->SetSnaptileDatasetMetadata(delivery.dataset);
  return StageCell(delivery.dataset.version(), MakeCellHeader(tile.header(), delivery), delivery.bytes);
}

Status SnaptileStore::AddRoutiles(const pathfinder::RoutileDatasetMetadata& dataset,
                                  const pathfinder::RoutilesForCell& routiles) {
  if (routiles.header().level() != dataset.tiling().level()) return Failure(StatusCode::kInvalidArgument);
  const StatusOr<BuiltRCell> cell = BuildRCell(routiles);
  OFFLINE_RETURN_IF_ERROR(cell);
  const std::lock_guard lock(writer_mutex_);
  writer_->SetRoutileDatasetMetadata(dataset);
  return CommitIfStaged(StageCell(dataset.version(), cell->header, cell->data_file));
}

Status SnaptileStore::AddRoutingResource(const RoutingResourceIdentifier& request, const RoutingResource& resource) {
  const std::lock_guard lock(writer_mutex_);
  switch (request.id_case()) {
    case RoutingResourceIdentifier::kMetadataId: {
      if (!resource.metadata().has_dataset_metadata()) return Failure(StatusCode::kInvalidArgument);
      const pathfinder::RoutileDatasetMetadata& dataset = resource.metadata().dataset_metadata();
      // Stored under the version it names, it would stand for the other version's cells.
      if (dataset.version() != request.metadata_id().data_version()) return StoreError(kMetadataOfAnotherVersion);
      writer_->SetRoutileDatasetMetadata(dataset);
      return CommitIfStaged({});
    }
    case RoutingResourceIdentifier::kRoutileId:
      return CommitIfStaged(StageRoutiles(request.routile_id(), resource));
    case RoutingResourceIdentifier::ID_NOT_SET:
      break;
  }
  return Failure(StatusCode::kInvalidArgument);
}

Status SnaptileStore::StageRoutiles(const RoutileGroupIdentifier& group, const RoutingResource& resource) {
  if (resource.routiles_size() != group.cell_id_size()) return Failure(StatusCode::kInvalidArgument);
  const StatusOr<DatasetEntry> dataset = writer_->GetDatasetMetadata(group.data_version());
  OFFLINE_RETURN_IF_ERROR(dataset);
  for (int i = 0; i < group.cell_id_size(); ++i) {
    const pathfinder::RoutilesForCell& routiles = resource.routiles(i);
    const PrimaryKey key = PrimaryKey::FromRoutileGroup(group, i);
    if (pathfinder::RoutileCellId(routiles.header().cell()) != key.cell_id || routiles.header().level() != key.zoom ||
        key.zoom != dataset->grid_zoom()) {
      return Failure(StatusCode::kInvalidArgument);
    }
    const StatusOr<BuiltRCell> cell = BuildRCell(routiles);
    OFFLINE_RETURN_IF_ERROR(cell);
    OFFLINE_RETURN_IF_ERROR(StageCell(group.data_version(), cell->header, cell->data_file));
  }
  return {};
}

Status SnaptileStore::CommitIfStaged(const Status& staged) {
  if (!staged.ok()) {
    writer_->DropAllPendingMutations();  // Else the next commit would store part of what failed.
    return staged;
  }
  return Commit();
}

Status SnaptileStore::StageCell(int data_version, RCellHeader header, std::string_view data_file) {
  if (!FitsTheReader(header, data_file)) return Failure(StatusCode::kInvalidArgument);
  const PrimaryKey key{pathfinder::RoutileCellId(header.header().cell()), header.header().level(), data_version,
                       std::max(1, RoutingDB::NumLayers(header))};
  header.add_data_file_ids(ReserveFreshFileId(key));
  header.add_data_file_flags(false);
  header.add_data_file_keys("");
  OFFLINE_RETURN_IF_ERROR(common::SetFileContents(io_, writer_->DataFilename(header.data_file_ids(0)), data_file));
  OFFLINE_RETURN_IF_ERROR(writer_->SetRCellHeader(key, header));

  const std::string region_id = absl::StrFormat("reroutiles-%d", data_version);
  OFFLINE_RETURN_IF_ERROR(writer_->SetRegionDataVersion(region_id, data_version));
  return writer_->AddRCellToRegion(region_id, key);
}

// Never the name of an existing file, which a reader of an older snapshot may still need.
std::string SnaptileStore::ReserveFreshFileId(const PrimaryKey& key) {
  for (int copy = 0;; ++copy) {
    const std::string id =
        absl::StrFormat("%d-%d-z%d-v%d-%d", key.cell_id.x, key.cell_id.y, key.zoom, key.data_version, copy);
    // Whatever is there, be it a link or a pipe, is not written into.
    const int file = io_.open(writer_->DataFilename(id), O_RDONLY);
    const bool taken = file >= 0 || errno == ELOOP || errno == EINVAL;
    if (file >= 0) io_.close(file);
    if (taken) continue;
    writer_->ReserveDataFileForWriting(id);
    return id;
  }
}

Status SnaptileStore::DropCellsIf(RoutingDB::CellVisitor should_drop) {
  const std::lock_guard lock(writer_mutex_);
  std::vector<PrimaryKey> dropped;
  OFFLINE_RETURN_IF_ERROR(writer_->ForEachRCell([&](const PrimaryKey& key, const RCellHeader& header) {
    if (should_drop(key, header)) dropped.push_back(key);
    return true;
  }));
  for (const PrimaryKey& key : dropped) {
    OFFLINE_RETURN_IF_ERROR(writer_->DeleteRCellHeader(key));
  }
  return dropped.empty() ? Status() : Commit();
}

Status SnaptileStore::Commit() {
  OFFLINE_RETURN_IF_ERROR(writer_->Persist());
  writer_->CleanupUnusedRGraphDataFiles().LogIfError();  // The next commit will try again.
  return {};
}

StatusOr<tile_fetcher::QueryTilesResponse> SnaptileStore::Query(const tile_fetcher::QueryTilesRequest& request) {
  const auto db = provider_.GetRoutingDB();
  OFFLINE_RETURN_IF_ERROR(db);
  // No preferred version is named: it would outrank the one online, and nothing newer would ever be fetched.
  tile_fetcher::QueryTilesResponse response;
  for (const tile_fetcher::TileSetSelector& selector : request.selectors()) {
    if (selector.tile_type() != tile_fetcher::SNAPTILE) continue;
    pathfinder::QuerySnaptilesRequest query;
    *query.mutable_regions() = request.regions();
    if (selector.version().has_version()) query.set_version(selector.version().version());
    OFFLINE_RETURN_IF_ERROR(AddMatchesToQueryResponse(*db, query, response));
  }
  return response;
}

StatusOr<std::unique_ptr<pathfinder::Snaptile>> SnaptileStore::Read(const tile_fetcher::GetTileRequest& request) {
  const auto db = provider_.GetRoutingDB();
  OFFLINE_RETURN_IF_ERROR(db);
  GlobalRGraph graph(*db);
  const StatusOr<const RCell*> cell = FindCell(graph, request);
  OFFLINE_RETURN_IF_ERROR(cell);
  auto tile = SnaptileConverter(**cell, graph.dataset((*cell)->id().slot()).routile_dataset_metadata().routile_type())
                  .Convert();
  if (!tile.ok() && IsDamage(tile.error())) {
    const std::string damaged = (*cell)->header().SerializeAsString();
    DropCellsIf([&](const PrimaryKey&, const RCellHeader& header) {
      return header.SerializeAsString() == damaged;
    }).LogIfError();
  }
  return tile;
}

tile_fetcher::FutureResult<tile_fetcher::QueryTilesResponse> SnaptileStore::QueryTiles(
    const tile_fetcher::QueryTilesRequest& request) {
  return concurrent::Past(Query(request));
}

tile_fetcher::FutureResult<tile_fetcher::GetTileResponse> SnaptileStore::GetTile(
    const tile_fetcher::GetTileRequest& request) {
  using Result = StatusOr<tile_fetcher::GetTileResponse>;
  const auto tile = Read(request);
  if (!tile.ok()) return concurrent::Past(Result(tile.error()));
  tile_fetcher::GetTileResponse response;
  response.set_tile((*tile)->SerializeAsString());
  return concurrent::Past(Result(std::move(response)));
}

tile_fetcher::FutureResult<tile_fetcher::DeserializedTile> SnaptileStore::GetDeserializedTile(
    const tile_fetcher::GetTileRequest& request) {
  using Result = StatusOr<tile_fetcher::DeserializedTile>;
  auto tile = Read(request);
  return concurrent::Past(tile.ok() ? Result(std::move(*tile)) : Result(tile.error()));
}

}  // namespace maps_prw_offline::routing
