#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "maps/prw/snapping/segments/map_segment_ref.h"
#include "maps/prw/snapping/segments/map_versus_sensor_inconsistency.h"
#include "maps/prw/snapping/tiles/tile_id.h"

namespace logs_prw {
class MapVersusSensorInconsistency;
}

namespace maps_prw_snapping {

/// What a tile needs of the map that holds it, and the table that lets 32 bits name a road of any loaded tile.
class SnaptileMap {
 public:
  static constexpr int kNoOverride = -1;

  /// A road segment of another tile.
  struct ExternalSegmentRef {
    SnaptileId id;
    int32_t segment_index = 0;

    friend auto operator<=>(const ExternalSegmentRef&, const ExternalSegmentRef&) = default;
    template <typename H>
    friend H AbslHashValue(H state, const ExternalSegmentRef& ref) {
      return H::combine(std::move(state), ref.id, ref.segment_index);
    }
  };

  /// How tiles hold their map, which they may outlive.
  struct Link {
    SnaptileMap* map;  ///< Null once the map is gone.
    float location_standard_deviation;
    double altitude_standard_deviation;
    bool rainbow_altitudes;
  };

  SnaptileMap() = default;
  SnaptileMap(const SnaptileMap&) = delete;
  SnaptileMap& operator=(const SnaptileMap&) = delete;
  virtual ~SnaptileMap();

  /// Metres. These three settings must not change during the map's life.
  virtual double GetMapLocationStandardDeviation() const = 0;
  virtual double GetAltitudeStandardDeviation() const = 0;
  virtual bool GetPlotwispRainbowAltitudes() const = 0;

  /// The head of a road segment in the loaded tile that covers `id` in that version, or null.
  virtual MapSegmentRef GetRemoteConnection(const SnaptileId& id, int segment_index, int lane_index,
                                            const ExternalSegmentRef* from) = 0;
  /// For a segment of a tile of `version` that knows of `count` connections: how many it has on this map, or
  /// `kNoOverride`.
  virtual int GetConnectionCountOverride(int version, const MapSegment* segment, int count) = 0;
  /// Null if the segment's own answer stands.
  virtual MapSegmentRef GetConnectionOverride(int version, const MapSegment* segment, int count, int index) = 0;

  std::shared_ptr<const Link> GetLink();

  /// A small number for `id` taken to `zoom`, handed out from 0 and never reused; -1 once all are taken.
  int16_t GetCompactTileId(const SnaptileId& id, int zoom);
  /// All zeros for an id that was not handed out.
  SnaptileId GetSnaptileGridIdFromCompactId(int16_t compact_id) const;

  /// The invalid id if the tile or the index is beyond what an export id can hold.
  static MapSegment::ExportId GetExportId(int16_t compact_id, int segment_index, float distance,
                                          geometry3d::Point2<int> point);
  SnaptileId GetSnaptileGridIdFromExportId(const MapSegment::ExportId& export_id) const;
  static int GetSegmentIndexFromExportId(const MapSegment::ExportId& export_id);

  /// Appends a log message for each, with the tile spelt out.
  void CopyInconsistenciesToProtos(std::span<const MapVersusSensorInconsistency> inconsistencies,
                                   std::vector<logs_prw::MapVersusSensorInconsistency>* out) const;

 private:
  absl::flat_hash_map<SnaptileId, int16_t> compact_ids_;
  std::vector<SnaptileId> ids_by_compact_id_;
  std::shared_ptr<Link> link_;
};

}  // namespace maps_prw_snapping
