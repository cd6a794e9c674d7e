#include "maps/prw/snapping/tiles/patchwork_snaptile_map.h"

#include <algorithm>
#include <random>

#include <absl/strings/str_format.h>
#include <absl/strings/str_join.h>

#include "maps/prw/snapping/road_marks/local_road_marks.h"
#include "maps/prw/snapping/tiles/interthread_shared_data.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::M2CellId;
using maps_prw_geometry::M2CellUnion;

uint64_t RandomSalt() {
  std::random_device device;
  return std::uniform_int_distribution<uint64_t>()(device);
}

std::string TileStateText(const std::shared_ptr<GenericSnaptile>& tile) {
  return absl::StrFormat("%s/uc%d", tile->ShortDebugString(), tile.use_count());
}

}  // namespace

PatchworkSnaptileMap::PatchworkSnaptileMap(tile_fetcher::OfflineTileProvider* provider, thread::Executor* executor,
                                           Options options, const Fuzzer& fuzzer, Metrics* metrics)
    : shared_(std::make_shared<InterthreadSharedData>(std::move(options), fuzzer, executor, provider)),
      metrics_(metrics),
      tile_set_salt_(RandomSalt()) {
  VORBEL_CHECK(!shared_->options.use_flow_line_tiles || shared_->options.flow_line_tile_decoder);
}

PatchworkSnaptileMapSync::PatchworkSnaptileMapSync(tile_fetcher::OfflineTileProvider* provider, Options options,
                                                   Metrics* metrics)
    : PatchworkSnaptileMap(provider, nullptr, std::move(options), Fuzzer(), metrics) {}

PatchworkSnaptileMap::~PatchworkSnaptileMap() { CancelAllBackgroundWork(); }

double PatchworkSnaptileMap::GetMapLocationStandardDeviation() const {
  return shared_->options.map_location_standard_deviation;
}

double PatchworkSnaptileMap::GetAltitudeStandardDeviation() const {
  return shared_->options.altitude_standard_deviation;
}

bool PatchworkSnaptileMap::GetPlotwispRainbowAltitudes() const { return shared_->options.plotwisp_rainbow_altitudes; }

M2CellUnion PatchworkSnaptileMap::ExtendCellUnionForOverhang(M2CellUnion bounds) {
  bounds.Expand(kQueryZoom);
  return bounds;
}

std::vector<MapSegmentRef> PatchworkSnaptileMap::GetSegmentsTouchingBounds(const M2CellUnion& bounds) const {
  const M2CellUnion reach = ExtendCellUnionForOverhang(bounds);
  std::vector<MapSegmentRef> segments;
  for (const Patch& patch : tiles_) {
    if (!reach.Intersects(patch.cell)) continue;
    const auto first = std::ssize(segments);
    patch.tile->AppendSegmentsInBounds(bounds, &segments);
    if (!patch.covered) continue;

    const auto is_hidden = [&](Point point) {
      const int version = VersionAtPoint(point);
      return version != kNoVersion && version != patch.id.version;
    };
    const auto has_hidden_end = [&](const MapSegmentRef& s) {
      return is_hidden(s->GetStart()) || is_hidden(s->GetEnd());
    };
    segments.erase(std::remove_if(segments.begin() + first, segments.end(), has_hidden_end), segments.end());
  }
  patched_segments_->AppendSegmentsInBounds(bounds, &segments);
  return segments;
}

std::vector<MapSegmentRef> PatchworkSnaptileMap::GetSegmentsStartingNear(Point point, int radius_wu) const {
  M2CellUnion area(M2CellId::FromPoint(point));
  area.Expand(M2CellId::LevelForSize(radius_wu));
  std::vector<MapSegmentRef> segments;
  for (const Patch& patch : tiles_) {
    if (!area.Intersects(patch.cell)) continue;
    const auto first = std::ssize(segments);
    patch.tile->AppendSegmentsStartingInBounds(area, &segments);
    const auto is_hidden = [&](const MapSegmentRef& s) { return VersionAtPoint(s->GetStart()) != patch.id.version; };
    segments.erase(std::remove_if(segments.begin() + first, segments.end(), is_hidden), segments.end());
  }
  return segments;
}

bool PatchworkSnaptileMap::HaveMapForEntireBounds(const M2CellUnion& bounds) const {
  std::vector<M2CellId> cells;
  cells.reserve(tiles_.size());
  for (const Patch& patch : tiles_) cells.push_back(patch.cell);
  return M2CellUnion(cells).Contains(ExtendCellUnionForOverhang(bounds));
}

int PatchworkSnaptileMap::VersionAtPoint(Point point) const {
  for (const Patch& patch : tiles_) {
    if (patch.bounds.Contains(point)) return patch.id.version;
  }
  return kNoVersion;
}

bool PatchworkSnaptileMap::IsBestVersion(int version) const {
  return shared_->version_tracker.Get()->best_version() == version;
}

bool PatchworkSnaptileMap::IsCarTileVersion(int version) const {
  return shared_->version_tracker.Get()->IsCarTileVersion(version);
}

bool PatchworkSnaptileMap::ShouldMigrateSegment(const MapSegmentRef& ref) const {
  const int version = ref.MapId();
  if (IsBestVersion(version) || IsCarTileVersion(version)) return false;

  const auto is_owner = [&ref](const auto& candidate) {
    return !ref.owner().owner_before(candidate) && !candidate.owner_before(ref.owner());
  };
  for (const Patch& patch : tiles_) {
    if (!is_owner(patch.tile)) continue;
    for (const Point point : {ref->GetStart(), ref->GetEnd()}) {
      if (patch.bounds.Contains(point)) return IsCarTileVersion(VersionAtPoint(point));
    }
  }
  return !is_owner(patched_segments_);
}

const BeaconTable& PatchworkSnaptileMap::GetBeacons() {
  if (beacons_built_count_ == beacon_set_modification_count_) return beacons_;
  beacons_built_count_ = beacon_set_modification_count_;
  beacons_.clear();
  for (const Patch& patch : tiles_) beacons_.insert(patch.tile->beacons().begin(), patch.tile->beacons().end());
  return beacons_;
}

bool PatchworkSnaptileMap::LookupBeaconLocation(absl::uint128 id, Point* location) {
  const BeaconTable& beacons = GetBeacons();
  const auto found = beacons.find(id);
  if (found == beacons.end()) return false;
  *location = found->second;
  return true;
}

LocalRoadMarks& PatchworkSnaptileMap::GetLocalRoadMarks(Point point) {
  if (!local_road_marks_) {
    local_road_marks_ = std::make_unique<LocalRoadMarks>(point);
  } else if (local_road_marks_->ValidForPoint(point)) {
    return *local_road_marks_;
  } else {
    local_road_marks_->ResetAround(point);
  }
  for (const Patch& patch : tiles_) patch.tile->AddLocalRoadMarks(local_road_marks_.get());
  local_road_marks_->BuildRoadMarkVectorSpatialIndex();
  return *local_road_marks_;
}

std::function<std::vector<MapSegmentRef>(const M2CellUnion&)> PatchworkSnaptileMap::SegmentsTouchingBoundsFunctor()
    const {
  return [this](const M2CellUnion& bounds) { return GetSegmentsTouchingBounds(bounds); };
}

std::function<LocalRoadMarks*(PatchworkSnaptileMap::Point)> PatchworkSnaptileMap::LocalRoadMarksFunctor() {
  return [this](Point point) { return &GetLocalRoadMarks(point); };
}

std::vector<SnaptileId> PatchworkSnaptileMap::GetLoadedTileIds() const {
  std::vector<SnaptileId> ids;
  ids.reserve(tiles_.size());
  for (const Patch& patch : tiles_) ids.push_back(patch.id);
  return ids;
}

std::string PatchworkSnaptileMap::GetTileStateDebugString() const {
  std::vector<std::string> loaded;
  for (const Patch& patch : tiles_) loaded.push_back(TileStateText(patch.tile));
  std::vector<std::string> dropped;
  for (const auto& [id, weak_tile] : dropped_tiles_) {
    if (const std::shared_ptr<GenericSnaptile> tile = weak_tile.lock()) dropped.push_back(TileStateText(tile));
  }
  return absl::StrJoin(loaded, ",") + (dropped.empty() ? "" : " dropped ") + absl::StrJoin(dropped, ",");
}

}  // namespace maps_prw_snapping
