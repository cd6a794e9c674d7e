#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "maps/prw/snapping/flow/flow_line_snaptile_options.h"
#include "maps/prw/snapping/flow/flow_tile_contents.h"
#include "maps/prw/snapping/tiles/linked_snaptile.h"
#include "maps/prw/snapping/tiles/patchwork_snaptile_map_options.h"
#include "maps/prw/snapping/tiles/road_decoder.h"
#include "maps/prw/snapping/tiles/sub_grid_index.h"

namespace maps_prw_snapping {

class Fuzzer;

/// A tile decoded at lane level: a smooth line for each carriageway, curves across junctions, and lanes beside both.
///
/// It may be built on any thread. From then on it belongs to the snapping queue, as following a connection into
/// another tile adjusts the joint.
class FlowLineSnaptile final : public LinkedSnaptile {
 public:
  /// `lane_tile` may be null. A tile whose data is unsound is not loaded and holds nothing.
  FlowLineSnaptile(const SnaptileId& id, const pathfinder::Snaptile& message, const LaneTile* lane_tile,
                   FlowLineSnaptileOptions options, const Fuzzer& fuzzer);

  bool IsLoadedSuccessfully() const override { return loaded_successfully_; }
  /// Without lanes.
  std::vector<MapSegmentRef> GetAllSegments() const override;
  MapSegmentRef GetHeadSegment(int segment_index, int lane) const override;
  MapSegmentRef GetHeadSegment(int segment_index, int lane, const SnaptileMap::ExternalSegmentRef* from) const override;
  void AppendSegmentsInBounds(const maps_prw_geometry::M2CellUnion& bounds,
                              std::vector<MapSegmentRef>* out) const override;
  void AppendSegmentsStartingInBounds(const maps_prw_geometry::M2CellUnion& bounds,
                                      std::vector<MapSegmentRef>* out) const override;
  /// Adds the painted markings, and lane edges for the roads that have none.
  void AddLocalRoadMarks(LocalRoadMarks* marks) const override;

  // For the tile's segments.

  /// The map segment itself if `lane` is -1 or it has no lanes; its first lane if it has none of that number.
  MapSegmentRef GetLaneSegment(int map_segment, int lane) const;
  MapSegmentRef GetAdjacentLane(const FlowLaneMapSegment& lane, bool lower_index) const;
  MapSegmentRef GetPolylineHeadSegment(uint16_t code, int8_t connector_index) const;
  int IndexOf(const FlowLineMapSegment* segment) const;

  double position_standard_deviation() const { return position_standard_deviation_; }
  double bearing_standard_deviation() const { return bearing_standard_deviation_; }
  double GetLengthFromPolylineCode(uint16_t code) const;
  std::string GetSegmentName(int name_index) const;
  std::string GetCountryCode(int segment_index) const { return CountryOf(segment_index).code; }
  bool GetDriveOnRight(int segment_index) const { return CountryOf(segment_index).drive_on_right; }
  const pathfinder::SegmentExperiment* GetSegmentExperiment(uint16_t code) const;
  const pathfinder::SnaptileSegment* GetSnaptileSegmentProtoForPolylineCode(uint16_t code) const;
  bool FillForwardPathGeometryForPolyline(
      uint16_t code, int8_t connector_index,
      prw::location::model::VmsForwardSnaptilePaths_GeometryCacheEntry& entry) const;

 private:
  bool GenerateAllMapSegments(const pathfinder::Snaptile& message, const LaneTile* lane_tile);
  void IndexSegments();
  void IndexRoadMarks();
  MapSegmentRef MakeRef(const MapSegment& segment) const { return {SharedFromThis(this), &segment}; }
  void AppendRoadOrLanes(int map_segment, std::vector<MapSegmentRef>* out) const;
  void AddPaintedMarks(LocalRoadMarks& marks) const;
  const SnaptileCountry& CountryOf(int segment_index) const;

  FlowLineSnaptileOptions options_;
  double position_standard_deviation_;  // Metres.
  double bearing_standard_deviation_;   // Degrees.
  FlowTileContents contents_;
  SubGridIndex segment_index_;
  SubGridIndex road_mark_index_;  // Names each stroke of a marking by its first point.
  absl::flat_hash_map<std::pair<uint16_t, int8_t>, int> polyline_heads_;
  std::vector<SnaptileCountry> countries_;
  std::vector<pathfinder::SegmentExperiment> experiments_;
  bool loaded_successfully_ = false;
};

}  // namespace maps_prw_snapping
