#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "maps/prw/snapping/tiles/linked_snaptile.h"
#include "maps/prw/snapping/tiles/road_decoder.h"
#include "maps/prw/snapping/tiles/sub_grid_index.h"

namespace maps_prw_snapping {

/// A snaptile decoded into straight road segments.
class LoadedSnaptile final : public LinkedSnaptile {
 public:
  struct Options {
    bool decode_altitudes = false;
    bool decode_car_segment_supplements = false;
    bool decode_beacons = false;
  };

  /// Only the version of `id` counts; the message says where the tile lies. A damaged message gives a tile that is
  /// empty and not `IsLoadedSuccessfully`.
  LoadedSnaptile(const SnaptileId& id, const pathfinder::Snaptile& message, const Options& options);

  using GenericSnaptile::GetHeadSegment;

  bool IsLoadedSuccessfully() const override { return loaded_successfully_; }
  std::vector<MapSegmentRef> GetAllSegments() const override;
  MapSegmentRef GetHeadSegment(int segment_index, int lane_index) const override;
  /// Both append in the order of `GetAllSegments`.
  void AppendSegmentsInBounds(const maps_prw_geometry::M2CellUnion& bounds,
                              std::vector<MapSegmentRef>* out) const override;
  void AppendSegmentsStartingInBounds(const maps_prw_geometry::M2CellUnion& bounds,
                                      std::vector<MapSegmentRef>* out) const override;

  /// `segment` must be null or belong to this tile.
  MapSegmentRef MakeRef(const LoadedSnaptileSegment* segment) const;
  const LoadedSnaptileSegment& segment(int32_t index) const { return roads_.segments[index]; }
  int32_t IndexOf(const LoadedSnaptileSegment* segment) const;

  std::string GetSegmentName(int name_index) const;
  std::string GetCountryCode(int road_index) const { return CountryOf(road_index).code; }
  bool GetDriveOnRight(int road_index) const { return CountryOf(road_index).drive_on_right; }

  /// These have answers only for a tile decoded with supplements; otherwise null or NaN.
  const CarSegmentSupplement* GetCarSegmentSupplement(const LoadedSnaptileSegment* segment) const;
  double GetLengthFromPolylineCode(int code) const;
  /// Holds only the speed limits, safety cameras and upcoming objects, and is null where there are none.
  const pathfinder::SnaptileSegment* GetSnaptileSegmentProtoForPolylineCode(int code) const;

 private:
  const SnaptileCountry& CountryOf(int road_index) const;

  bool loaded_successfully_ = false;
  DecodedRoads roads_;
  SubGridIndex index_;
};

}  // namespace maps_prw_snapping
