#pragma once

#include <cstdint>
#include <vector>

#include <absl/container/inlined_vector.h>

#include "maps/prw/snapping/segments/segment_bases.h"

namespace pathfinder {
class SnaptileExternalRef;
}

namespace maps_prw_snapping {

class LoadedSnaptile;

/// The straight piece between two consecutive points of a road, in the direction of travel.
class LoadedSnaptileSegment final : public StraightMapSegment<LoadedSnaptile> {
 public:
  static constexpr int32_t kNone = -1;

  /// What all pieces of one road segment of the tile's message have in common.
  struct Road {
    int32_t index = 0;
    int32_t name_index = kNone;
    int8_t forward_lanes = 0;
    int8_t backward_lanes = 0;
    int8_t structure_code = 0;
  };

  /// Altitudes are in metres, NaN where unknown.
  LoadedSnaptileSegment(Point start, Point end, const Road& road, double start_altitude, double end_altitude,
                        float distance_along_polyline);

  /// Indices count the segments of the same tile.
  void set_sibling(int32_t index) { sibling_ = index; }
  void AddInternalConnection(int32_t index) { internal_connections_.push_back(index); }
  void AddExternalConnection(const pathfinder::SnaptileExternalRef& ref);

  static int32_t MapVersionOfEdgeId(const EdgeSegmentId& id);

  int ConnectionCount(const OwnerPtr& owner) const override;
  MapSegmentRef Connection(const OwnerPtr& owner, int index) const override;
  MapSegmentRef GetSibling(const OwnerPtr& owner) const override;

  int RoadId(const OwnerPtr& owner) const override;
  EdgeSegmentId GetEdgeSegmentId(const OwnerPtr& owner) const override;
  ExportId GetExportId(const OwnerPtr& owner, float distance) const override;
  int MapId(const OwnerPtr& owner) const override;

  int64_t PolylineId(const OwnerPtr& owner) const override;
  MapSegmentRef GetPolylineHeadSegment(const OwnerPtr& owner) const override;
  double DistanceAlongPolyline(const OwnerPtr& owner) const override;
  double PolylineLength(const OwnerPtr& owner) const override;

  double RoadWidth(const OwnerPtr& owner) const override;
  double GetPositionStandardDeviation(const OwnerPtr& owner) const override;
  Tunnelness GetTunnelness(double distance) const override;
  bool HasAltitude() const override;
  double GetAltitude(double distance) const override;
  double GetAltitudeStandardDeviation(const OwnerPtr& owner) const override;
  std::string GetName(const OwnerPtr& owner) const override;
  std::string GetCountryCode(const OwnerPtr& owner) const override;
  bool DriveOnRight(const OwnerPtr& owner) const override;
  double GetPriority(const OwnerPtr& owner) const override;
  std::optional<int> GetSnaptileSegmentPriority(const OwnerPtr& owner) const override;
  const pathfinder::SnaptileSegment* GetSnaptileSegmentProto(const OwnerPtr& owner) const override;
  bool GetPlotwispRainbowAltitudes(const OwnerPtr& owner) const override;

 private:
  /// A road segment of the tile at (`tile_x`, `tile_y`), at the owner's header zoom.
  struct ExternalConnection {
    int32_t tile_x;
    int32_t tile_y;
    int32_t road_index;
  };

  /// The connections that the tile's message gives, before the map has its say.
  int OwnConnectionCount() const;

  Road road_;
  float distance_along_polyline_;
  int32_t sibling_ = kNone;
  uint16_t start_altitude_code_;
  uint16_t end_altitude_code_;
  absl::InlinedVector<int32_t, 4> internal_connections_;
  std::vector<ExternalConnection> external_connections_;
};

}  // namespace maps_prw_snapping
