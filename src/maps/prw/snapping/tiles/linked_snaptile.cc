#include "maps/prw/snapping/tiles/linked_snaptile.h"

#include <array>

#include "proto/tiles/snaptile.pb.h"

namespace maps_prw_snapping {
namespace {

bool IsValid(const pathfinder::SnaptileHeader& header) {
  return TileId(header.tile_id().x(), header.tile_id().y(), header.level()).IsOnGrid() &&
         header.cell_zoom_level() >= 0 && header.cell_zoom_level() <= LinkedSnaptile::kMaxZoom;
}

}  // namespace

LinkedSnaptile::LinkedSnaptile(const SnaptileId& requested_id, const pathfinder::Snaptile& message)
    : id_(requested_id), header_zoom_(message.header().level()), has_valid_header_(IsValid(message.header())) {
  if (!has_valid_header_) return;
  const pathfinder::SnaptileHeader& header = message.header();
  id_.tile =
      SnaptileId::TileIdFrom(header.tile_id().x(), header.tile_id().y(), header.level(), header.cell_zoom_level());
}

void LinkedSnaptile::AssociateWithSnaptileMap(SnaptileMap* map) {
  snaptile_map_ = map->GetLink();
  compact_tile_id_ = map->GetCompactTileId(id_, header_zoom_);
}

const SnaptileMap::Link& LinkedSnaptile::link() const {
  VORBEL_CHECK(snaptile_map_ != nullptr);
  return *snaptile_map_;
}

float LinkedSnaptile::GetMapLocationStandardDeviation() const { return link().location_standard_deviation; }

double LinkedSnaptile::GetAltitudeStandardDeviation() const { return link().altitude_standard_deviation; }

bool LinkedSnaptile::GetPlotwispRainbowAltitudes() const { return link().rainbow_altitudes; }

int LinkedSnaptile::RoadId(int name_index, int road_index) const {
  const int32_t road = name_index >= 0 ? name_index : ~road_index;
  const std::array<int32_t, 5> words = {id_.tile.x, id_.tile.y, id_.tile.zoom, id_.version, road};
  return static_cast<int>(HashForEdgeSegmentId(std::as_bytes(std::span(words))));
}

int LinkedSnaptile::ConnectionCountOnMap(const MapSegment* segment, int own_count) const {
  SnaptileMap* map = link().map;
  const int count = map ? map->GetConnectionCountOverride(id_.version, segment, own_count) : own_count;
  return count == SnaptileMap::kNoOverride ? own_count : count;
}

MapSegmentRef LinkedSnaptile::GetConnectionOverride(const MapSegment* segment, int count, int index) const {
  SnaptileMap* map = link().map;
  return map ? map->GetConnectionOverride(id_.version, segment, count, index) : MapSegmentRef();
}

MapSegmentRef LinkedSnaptile::GetRemoteConnection(const TileId& tile, int segment_index, int lane_index,
                                                  const SnaptileMap::ExternalSegmentRef* from) const {
  SnaptileMap* map = link().map;
  return map ? map->GetRemoteConnection({tile, id_.version}, segment_index, lane_index, from) : MapSegmentRef();
}

}  // namespace maps_prw_snapping
