#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <absl/container/inlined_vector.h>

#include "maps/prw/snapping/segments/segment_bases.h"

namespace pathfinder {
class SnaptileExternalRef;
}

namespace maps_prw_snapping {

class FlowLineSnaptile;

inline constexpr double kFlowLaneWidthMeters = 3.6;

/// One piece of the line that a carriageway's traffic follows: along a road, across a junction, or into the tile.
class FlowLineMapSegment final : public MapSegmentWithPoints<FlowLineSnaptile> {
 public:
  static constexpr int kNone = -1;

  struct Args {
    Point start = {};
    Point control = {};
    Point end = {};
    int segment_index = 0;  ///< Among the segments of the tile's message.
    uint16_t polyline_code = 0;
    bool is_connector = false;  ///< Lead-ins count as connectors.
    /// Road pieces count along their road from 0; connector pieces count within their polyline code from 1.
    int sequence = 0;
    float road_width = 0;      ///< Metres.
    float lateral_offset = 0;  ///< Metres to the left of the road's centre line.
    bool is_tunnel = false;
    bool has_lane_markers = false;
    uint16_t priority = 0;
    bool fully_retracted = false;  ///< Lies wholly inside a junction.
    bool lead_in = false;          ///< The tile before may move the start.
    bool lane_connection = false;  ///< Leaves the tile, and moves its end to meet the next tile's lead-in.
    bool branching = false;        ///< The geometry is a guess.
    bool enclosed_traffic_area = false;
    bool no_lane_edge_marks = false;
    double start_altitude = std::numeric_limits<double>::quiet_NaN();
    double end_altitude = std::numeric_limits<double>::quiet_NaN();
    int name_index = kNone;
    float raw_distance = 0;  ///< Metres along the road's polyline to `start`.
  };

  struct InternalConnection {
    int32_t segment_index;
    int8_t lane;  ///< `kNone` for the road itself.

    friend bool operator==(const InternalConnection&, const InternalConnection&) = default;
  };

  struct ExternalRef {
    int32_t tile_x;
    int32_t tile_y;
    int32_t segment_index;
  };

  explicit FlowLineMapSegment(const Args& args);

  /// Repeats are ignored.
  void AddInternalConnection(int segment_index, int8_t lane);
  void AddExternalConnection(const pathfinder::SnaptileExternalRef& ref);
  void SetNaturalContinuationIndex(int index) { natural_continuation_index_ = static_cast<int8_t>(index); }
  void set_sibling(int index) { sibling_ = index; }

  /// Moves this end and `next_start` half way between the two control points, where the curves share a tangent.
  /// Returns whether `next_start` moved.
  bool TweakCrossTileConnection(Point& next_start, const Point& next_control);

  /// Also reads the ids of lanes.
  static int MapVersionOfEdgeId(const EdgeSegmentId& id);

  /// Connections are numbered internal ones first.
  std::span<const InternalConnection> internal_connections() const { return internal_connections_; }
  std::span<const ExternalRef> external_connections() const { return external_connections_; }
  int segment_index() const { return segment_index_; }
  uint16_t polyline_code() const { return polyline_code_; }
  /// 0 for a piece of the road itself.
  int8_t connector_index() const { return is_connector_ ? static_cast<int8_t>(sequence_) : 0; }
  bool no_lane_edge_marks() const { return no_lane_edge_marks_; }

  int ConnectionCount(const OwnerPtr& owner) const override;
  MapSegmentRef Connection(const OwnerPtr& owner, int index) const override;
  int GetNaturalContinuationIndex(const OwnerPtr&) const override { return natural_continuation_index_; }
  MapSegmentRef GetLaneSegment(const OwnerPtr& owner, int lane) const override;
  void MaybeTweakLeadInGeometry(LeadInTweak tweak) override;
  MapSegmentRef GetSibling(const OwnerPtr& owner) const override;

  int RoadId(const OwnerPtr& owner) const override;
  int SegmentId() const override;
  EdgeSegmentId GetEdgeSegmentId(const OwnerPtr& owner) const override;
  ExportId GetExportId(const OwnerPtr& owner, float distance) const override;
  int MapId(const OwnerPtr& owner) const override;

  int64_t PolylineId(const OwnerPtr& owner) const override;
  MapSegmentRef GetPolylineHeadSegment(const OwnerPtr& owner) const override;
  MapSegmentRef GetPolylineNonConnectorHeadSegment(const OwnerPtr& owner) const override;
  double DistanceAlongPolyline(const OwnerPtr&) const override { return raw_distance_; }
  double PolylineLength(const OwnerPtr& owner) const override;
  double DistanceLeftOfCenterlineWu(const OwnerPtr&) const override { return lateral_offset_wu_; }
  bool FillForwardPathGeometryForPolyline(
      const OwnerPtr& owner, prw::location::model::VmsForwardSnaptilePaths_GeometryCacheEntry& entry) const override;

  double RoadWidth(const OwnerPtr&) const override { return road_width_dm_ * 0.1; }
  Tunnelness GetTunnelness(double) const override { return is_tunnel_ ? Tunnelness::kTunnel : Tunnelness::kNotTunnel; }
  bool IsEnclosedTrafficArea() const override { return enclosed_traffic_area_; }
  bool IsFullyRetracted() const override { return fully_retracted_; }
  bool HasLaneMarkers() const override { return has_lane_markers_; }
  bool HasAltitude() const override;
  double GetAltitude(double distance) const override;
  double GetAltitudeStandardDeviation(const OwnerPtr& owner) const override;
  double GetBearingStandardDeviation(const OwnerPtr& owner) const override;
  double GetPositionStandardDeviation(const OwnerPtr& owner) const override;
  std::string GetName(const OwnerPtr& owner) const override;
  std::string GetCountryCode(const OwnerPtr& owner) const override;
  bool DriveOnRight(const OwnerPtr& owner) const override;
  double GetPriority(const OwnerPtr& owner) const override;
  std::optional<int> GetSnaptileSegmentPriority(const OwnerPtr& owner) const override;
  const pathfinder::SegmentExperiment* GetSegmentExperiment(const OwnerPtr& owner) const override;
  const pathfinder::SnaptileSegment* GetSnaptileSegmentProto(const OwnerPtr& owner) const override;
  bool GetPlotwispRainbowAltitudes(const OwnerPtr& owner) const override;

 private:
  int OwnConnectionCount() const;
  MapSegmentRef ExternalConnection(const FlowLineSnaptile& tile, const ExternalRef& external) const;
  double UncertaintyFactor() const { return branching_ ? 3 : 1; }

  absl::InlinedVector<InternalConnection, 2> internal_connections_;
  std::vector<ExternalRef> external_connections_;
  int32_t segment_index_;
  int32_t name_index_;
  int32_t sibling_ = kNone;
  float raw_distance_;
  uint16_t polyline_code_;
  uint16_t sequence_;
  int16_t road_width_dm_;
  int16_t lateral_offset_wu_;
  uint16_t start_altitude_;
  uint16_t end_altitude_;
  int16_t priority_;
  int8_t natural_continuation_index_ = kNaturalContinuationNotComputed;
  bool is_connector_ : 1;
  bool is_tunnel_ : 1;
  bool has_lane_markers_ : 1;
  bool fully_retracted_ : 1;
  bool lead_in_ : 1;
  bool lane_connection_ : 1;
  bool branching_ : 1;
  bool enclosed_traffic_area_ : 1;
  bool no_lane_edge_marks_ : 1;
};

}  // namespace maps_prw_snapping
