#pragma once

#include <cstdint>
#include <memory>

#include "maps/prw/snapping/tiles/generic_snaptile.h"

namespace maps_prw_snapping {

/// What all decoded tiles share: their place on the grid and the link through which their segments reach the map.
///
/// Asking for anything of the map before `AssociateWithSnaptileMap` is fatal. References may keep a tile alive after
/// its map is gone; it then still knows the map's settings, but has no overrides and no neighbours.
class LinkedSnaptile : public GenericSnaptile {
 public:
  /// The finest zoom whose sub-grid still fits on the world grid.
  static constexpr int kMaxZoom = 26;

  const SnaptileId& snaptile_id() const final { return id_; }
  void AssociateWithSnaptileMap(SnaptileMap* map) override;

  /// The zoom at which the tile's message gives the coordinates of its neighbours.
  int header_zoom() const { return header_zoom_; }
  int16_t compact_tile_id() const { return compact_tile_id_; }

  /// The id shared by this tile's roads of one name. A road with a negative `name_index` has its own.
  int RoadId(int name_index, int road_index) const;

  float GetMapLocationStandardDeviation() const;
  double GetAltitudeStandardDeviation() const;
  bool GetPlotwispRainbowAltitudes() const;
  /// How many connections a segment that knows of `own_count` has on the map.
  int ConnectionCountOnMap(const MapSegment* segment, int own_count) const;
  MapSegmentRef GetConnectionOverride(const MapSegment* segment, int count, int index) const;
  /// The head of a road segment in the loaded tile of this tile's version that covers `tile`, or null.
  MapSegmentRef GetRemoteConnection(const TileId& tile, int segment_index, int lane_index,
                                    const SnaptileMap::ExternalSegmentRef* from = nullptr) const;

 protected:
  /// Takes the position from the message's header and the version from `requested_id`.
  LinkedSnaptile(const SnaptileId& requested_id, const pathfinder::Snaptile& message);

  /// False if the header places the tile off the grid; it then keeps the requested id and must not be decoded.
  bool has_valid_header() const { return has_valid_header_; }

 private:
  const SnaptileMap::Link& link() const;

  SnaptileId id_;
  int header_zoom_;
  bool has_valid_header_;
  int16_t compact_tile_id_ = -1;
  std::shared_ptr<const SnaptileMap::Link> snaptile_map_;
};

}  // namespace maps_prw_snapping
