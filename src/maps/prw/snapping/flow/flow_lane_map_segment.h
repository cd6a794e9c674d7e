#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <absl/container/inlined_vector.h>

#include "maps/prw/snapping/flow/flow_line_map_segment.h"

namespace maps_prw_snapping {

/// One lane beside a `FlowLineMapSegment`. Its points are offsets from the road's, so it follows when the road moves.
class FlowLaneMapSegment final : public MapSegmentWithOwnerType<FlowLineSnaptile> {
 public:
  /// Leads to a lane of wherever one of the road's connections leads.
  struct LaneConnection {
    uint8_t road_connection;
    uint8_t lane;

    friend bool operator==(const LaneConnection&, const LaneConnection&) = default;
  };

  /// A lane too far from `road`, which must outlive it, takes the road's geometry. A `synthesised` lane has a made-up
  /// end, which it moves to meet the lane that follows.
  FlowLaneMapSegment(const Point& start, const Point& control, const Point& end, const FlowLineMapSegment* road,
                     int8_t lane_number, bool explicit_offset, bool synthesised);

  /// Ignores repeats and values that do not fit a byte. A lane without connections has those of its road.
  void AddConnection(int road_connection, int lane);
  void SetNaturalContinuationIndex(int index) { natural_continuation_index_ = static_cast<int8_t>(index); }
  /// Moves this end and `next_start` onto the line between the two control points. Returns whether `next_start` moved.
  bool TweakCrossTileConnection(Point& next_start, const Point& next_control);

  const FlowLineMapSegment* road() const { return road_; }
  std::span<const LaneConnection> connections() const { return connections_; }

  Point GetStart() const override;
  Point GetControl() const override;
  Point GetEnd() const override;
  bool IsCurved() const override;
  double GetLengthMeters() const override { return length_; }
  void MaybeTweakLeadInGeometry(LeadInTweak tweak) override;

  int ConnectionCount(const OwnerPtr& owner) const override;
  MapSegmentRef Connection(const OwnerPtr& owner, int index) const override;
  int GetNaturalContinuationIndex(const OwnerPtr&) const override { return natural_continuation_index_; }
  MapSegmentRef GetSibling(const OwnerPtr& owner) const override;

  bool IsLane() const override { return true; }
  SegmentPosition GetAdjacentLaneLeft(const OwnerPtr& owner, double distance) const override;
  SegmentPosition GetAdjacentLaneRight(const OwnerPtr& owner, double distance) const override;
  MapSegmentRef GetRoadSegment(const OwnerPtr& owner) const override { return {owner, road_}; }
  int GetLaneNumber() const override { return lane_number_; }
  LaneGeometrySource GetLaneGeometrySource() const override;
  EdgeSegmentId GetEdgeSegmentId(const OwnerPtr& owner) const override;
  double RoadWidth(const OwnerPtr&) const override { return kFlowLaneWidthMeters; }
  double GetBearingStandardDeviation(const OwnerPtr& owner) const override;

  // The rest is the road's to answer.

  int RoadId(const OwnerPtr& owner) const override { return road_->RoadId(owner); }
  ExportId GetExportId(const OwnerPtr& owner, float distance) const override {
    return road_->GetExportId(owner, distance);
  }
  int MapId(const OwnerPtr& owner) const override { return road_->MapId(owner); }
  int64_t PolylineId(const OwnerPtr& owner) const override { return road_->PolylineId(owner); }
  MapSegmentRef GetPolylineHeadSegment(const OwnerPtr& owner) const override {
    return road_->GetPolylineHeadSegment(owner);
  }
  double DistanceAlongPolyline(const OwnerPtr& owner) const override { return road_->DistanceAlongPolyline(owner); }
  double PolylineLength(const OwnerPtr& owner) const override { return road_->PolylineLength(owner); }
  bool FillForwardPathGeometryForPolyline(
      const OwnerPtr& owner, prw::location::model::VmsForwardSnaptilePaths_GeometryCacheEntry& entry) const override {
    return road_->FillForwardPathGeometryForPolyline(owner, entry);
  }
  Tunnelness GetTunnelness(double distance) const override { return road_->GetTunnelness(distance); }
  bool HasLaneMarkers() const override { return road_->HasLaneMarkers(); }
  bool HasAltitude() const override { return road_->HasAltitude(); }
  double GetAltitude(double distance) const override { return road_->GetAltitude(distance); }
  double GetAltitudeStandardDeviation(const OwnerPtr& owner) const override {
    return road_->GetAltitudeStandardDeviation(owner);
  }
  std::string GetName(const OwnerPtr& owner) const override { return road_->GetName(owner); }
  std::string GetCountryCode(const OwnerPtr& owner) const override { return road_->GetCountryCode(owner); }
  bool DriveOnRight(const OwnerPtr& owner) const override { return road_->DriveOnRight(owner); }
  double GetPriority(const OwnerPtr& owner) const override { return road_->GetPriority(owner); }
  std::optional<int> GetSnaptileSegmentPriority(const OwnerPtr& owner) const override {
    return road_->GetSnaptileSegmentPriority(owner);
  }
  const pathfinder::SegmentExperiment* GetSegmentExperiment(const OwnerPtr& owner) const override {
    return road_->GetSegmentExperiment(owner);
  }
  const pathfinder::SnaptileSegment* GetSnaptileSegmentProto(const OwnerPtr& owner) const override {
    return road_->GetSnaptileSegmentProto(owner);
  }
  bool GetPlotwispRainbowAltitudes(const OwnerPtr& owner) const override {
    return road_->GetPlotwispRainbowAltitudes(owner);
  }

 private:
  using Offset = geometry3d::Vector2<int16_t>;

  /// False, and `offset` unchanged, if `point` is too far from `base`.
  static bool SetRelativePoint(Offset& offset, Point point, Point base);
  void RecomputeLength() { length_ = static_cast<float>(MapSegment::GetLengthMeters()); }

  const FlowLineMapSegment* road_;
  Offset start_offset_;
  Offset control_offset_;
  Offset end_offset_;
  float length_ = 0;
  absl::InlinedVector<LaneConnection, 8> connections_;
  int8_t natural_continuation_index_ = kNaturalContinuationNotComputed;
  uint8_t lane_number_ : 7;
  bool synthesised_ : 1;
  bool explicit_offset_;
};

}  // namespace maps_prw_snapping
