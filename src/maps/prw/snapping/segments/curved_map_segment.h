#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <absl/functional/function_ref.h>

#include "maps/prw/snapping/records/location_probability_ball.h"
#include "maps/prw/snapping/segments/map_segment_ref.h"
#include "maps/prw/snapping/segments/segment_bases.h"

namespace maps_prw_snapping {

class CurvedMapSegment;
class MapSegmentCurver;

using CurvedMapSegmentRef = std::shared_ptr<const CurvedMapSegment>;

/// A curved segment is its own owner. Null stays null.
MapSegmentRef ToMapSegmentRef(const CurvedMapSegmentRef& curved);
/// Null unless `segment` is a curved one.
const CurvedMapSegment* AsCurved(const MapSegmentRef& segment);

/// A piece of the line that a vehicle really drives: a curve that rounds a corner between two of the map's own (base)
/// segments, or a straight stretch along one. Immutable; made by a `MapSegmentCurver`.
class CurvedMapSegment final : public MapSegmentWithPoints<CurvedMapSegment> {
 public:
  using List = std::vector<CurvedMapSegmentRef>;

  /// The base segments that a piece stands for.
  struct Bases {
    MapSegmentRef base = {};            ///< The one it lies on, or the one after its corner. Never null.
    MapSegmentRef prev = {};            ///< The one before its corner, if it rounds one.
    MapSegmentRef preceding_base = {};  ///< For a straight piece that follows a corner, the one before that corner.
  };

  /// Without `connections`, the piece ends at the middle of its base and the curver knows the ways on.
  CurvedMapSegment(std::weak_ptr<MapSegmentCurver> curver, Bases bases, Point start, Point control, Point end,
                   std::optional<List> connections);

  const MapSegmentRef& base() const { return base_; }
  const MapSegmentRef& prev() const { return prev_; }
  const std::optional<List>& explicit_connections() const { return connections_; }
  /// Null when there is none.
  CurvedMapSegmentRef CurvedConnection(int index) const;

  /// Metres along this piece per metre along its bases: below 1 where it cuts a corner.
  double GetLengthRatioVsBase() const;
  SegmentPosition GetBaseSegmentAndPosition(double distance) const;
  /// Where `distance` along `me`, which must be this segment, lies once `mapper` has moved the bases.
  SegmentPosition GetCorrespondingSegmentPosition(
      const MapSegmentRef& me, double distance,
      absl::FunctionRef<SegmentPosition(const SegmentPosition&)> mapper) const;
  /// Restates a hypothesis on this piece as one on each of its bases, which share its probability.
  void AppendEquivalentHypothesesOnBaseSegments(
      const OnSegmentHypothesisProto& hypothesis,
      std::vector<LocationProbabilityBall::OnSegmentHypothesisAndSegment>* out) const;

  int ConnectionCount(const OwnerPtr&) const override;
  MapSegmentRef Connection(const OwnerPtr&, int index) const override;
  MapSegmentRef GetSibling(const OwnerPtr&) const override;
  /// Curves that leave the same segment count as siblings.
  bool IsEqualOrSiblingLaneOf(const MapSegment* other) const override;

  int RoadId(const OwnerPtr&) const override { return base_.RoadId(); }
  int MapId(const OwnerPtr&) const override { return base_.MapId(); }
  double GetPriority(const OwnerPtr&) const override { return base_.GetPriority(); }
  bool DriveOnRight(const OwnerPtr&) const override { return base_.DriveOnRight(); }
  std::string GetCountryCode(const OwnerPtr&) const override { return base_.GetCountryCode(); }
  bool IsFullyRetracted() const override { return base_->IsFullyRetracted(); }
  bool GetPlotwispRainbowAltitudes(const OwnerPtr&) const override { return base_.GetPlotwispRainbowAltitudes(); }
  std::optional<TrafficSpeed> GetEstimatedTrafficSpeed() const override { return base_->GetEstimatedTrafficSpeed(); }

  double RoadWidth(const OwnerPtr&) const override { return Largest(&MapSegmentRef::RoadWidth); }
  double GetAltitudeStandardDeviation(const OwnerPtr&) const override {
    return Largest(&MapSegmentRef::GetAltitudeStandardDeviation);
  }
  double GetBearingStandardDeviation(const OwnerPtr&) const override {
    return Largest(&MapSegmentRef::GetBearingStandardDeviation);
  }
  double GetPositionStandardDeviation(const OwnerPtr&) const override {
    return Largest(&MapSegmentRef::GetPositionStandardDeviation);
  }
  bool HasAltitude() const override { return base_->HasAltitude() && (prev_.IsNull() || prev_->HasAltitude()); }
  bool IsPatched() const override { return base_->IsPatched() || (!prev_.IsNull() && prev_->IsPatched()); }
  /// Empty on a corner between roads of different names.
  std::string GetName(const OwnerPtr&) const override;

  Tunnelness GetTunnelness(double distance) const override;
  double GetAltitude(double distance) const override;
  ExportId GetExportId(const OwnerPtr&, float distance) const override;
  EdgeSegmentId GetEdgeSegmentId(const OwnerPtr&) const override;
  std::string ToStringDetailed(const OwnerPtr& owner) const override;

 private:
  /// The larger of the two bases' values.
  double Largest(double (MapSegmentRef::*attribute)() const) const;

  std::weak_ptr<MapSegmentCurver> curver_;
  MapSegmentRef base_;
  MapSegmentRef prev_;
  MapSegmentRef preceding_base_;
  std::optional<List> connections_;
};

/// A straight piece from `a` to `b`. `preceding_base` is the segment before the corner that a piece along `base`
/// follows.
CurvedMapSegmentRef CreateStraightCurvedMapSegmentRef(std::weak_ptr<MapSegmentCurver> curver, MapSegmentRef prev,
                                                      MapSegmentRef preceding_base, MapSegmentRef base,
                                                      MapSegment::Point a, MapSegment::Point b,
                                                      std::optional<CurvedMapSegment::List> connections);
/// A curve from `start` to `end` pulled towards `control`; straight if the three lie on a line.
CurvedMapSegmentRef CreateBezierCurvedMapSegmentRef(std::weak_ptr<MapSegmentCurver> curver, MapSegmentRef prev,
                                                    MapSegmentRef base, MapSegment::Point start,
                                                    MapSegment::Point control, MapSegment::Point end,
                                                    std::optional<CurvedMapSegment::List> connections);

}  // namespace maps_prw_snapping
