#include "maps/prw/snapping/tiles/snaptile_map.h"

#include <cmath>
#include <limits>

#include "proto/traces/map_versus_sensor_inconsistency.pb.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

constexpr int kSegmentIndexBits = 20;
constexpr int kMaxSegmentIndex = (1 << kSegmentIndexBits) - 1;
constexpr int kMaxExportableCompactId = 4095;

int32_t ToE5(double degrees) { return util::SaturatingCast<int32_t>(std::nearbyint(degrees * 1e5)); }

}  // namespace

SnaptileMap::~SnaptileMap() {
  if (link_) link_->map = nullptr;
}

std::shared_ptr<const SnaptileMap::Link> SnaptileMap::GetLink() {
  if (!link_) {
    link_ = std::make_shared<Link>(Link{this, static_cast<float>(GetMapLocationStandardDeviation()),
                                        GetAltitudeStandardDeviation(), GetPlotwispRainbowAltitudes()});
  }
  return link_;
}

int16_t SnaptileMap::GetCompactTileId(const SnaptileId& id, int zoom) {
  const SnaptileId key = {id.tile.GetCorrespondingIdAtZoomLevel(zoom), id.version};
  if (const auto known = compact_ids_.find(key); known != compact_ids_.end()) return known->second;
  if (std::ssize(ids_by_compact_id_) > std::numeric_limits<int16_t>::max()) return -1;

  const auto compact_id = static_cast<int16_t>(ids_by_compact_id_.size());
  compact_ids_.emplace(key, compact_id);
  ids_by_compact_id_.push_back(key);
  return compact_id;
}

SnaptileId SnaptileMap::GetSnaptileGridIdFromCompactId(int16_t compact_id) const {
  if (compact_id < 0 || compact_id >= std::ssize(ids_by_compact_id_)) return {};
  return ids_by_compact_id_[compact_id];
}

MapSegment::ExportId SnaptileMap::GetExportId(int16_t compact_id, int segment_index, float distance,
                                              geometry3d::Point2<int> point) {
  if (compact_id < 0 || compact_id > kMaxExportableCompactId) return {};
  if (segment_index < 0 || segment_index > kMaxSegmentIndex) return {};
  const auto [lat, lng] = maps_prw_geometry::LatLngFromWorldUnits(point);
  return {static_cast<uint32_t>(compact_id << kSegmentIndexBits | segment_index), distance, ToE5(lat), ToE5(lng)};
}

SnaptileId SnaptileMap::GetSnaptileGridIdFromExportId(const MapSegment::ExportId& export_id) const {
  return GetSnaptileGridIdFromCompactId(static_cast<int16_t>(export_id.id >> kSegmentIndexBits));
}

int SnaptileMap::GetSegmentIndexFromExportId(const MapSegment::ExportId& export_id) {
  return static_cast<int>(export_id.id & kMaxSegmentIndex);
}

void SnaptileMap::CopyInconsistenciesToProtos(std::span<const MapVersusSensorInconsistency> inconsistencies,
                                              std::vector<logs_prw::MapVersusSensorInconsistency>* out) const {
  out->reserve(out->size() + inconsistencies.size());
  for (const MapVersusSensorInconsistency& inconsistency : inconsistencies) {
    const MapSegment::ExportId& place = inconsistency.export_id;
    const SnaptileId id = GetSnaptileGridIdFromExportId(place);
    logs_prw::MapVersusSensorInconsistency& message = out->emplace_back();
    message.set_segment_index(GetSegmentIndexFromExportId(place));
    message.set_tile_x(id.tile.x);
    message.set_tile_y(id.tile.y);
    message.set_tile_version(id.version);
    message.set_distance(place.distance);
    message.set_lat_e5(place.lat_e5);
    message.set_lng_e5(place.lng_e5);
    message.set_sensor_altitude(inconsistency.sensor_altitude);
    message.set_sensor_altitude_sd(inconsistency.sensor_altitude_sd);
    message.set_map_altitude(inconsistency.map_altitude);
  }
}

}  // namespace maps_prw_snapping
