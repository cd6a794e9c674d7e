#pragma once

#include <memory>

#include "maps/prw/snapping/location/map_matched_location.h"
#include "proto/snapping/map_matched_location.pb.h"

namespace maps_prw_snapping {

/// Answers the queries of a map-matched location from its message.
class MapMatchedLocationProtoWrapper final : public MapMatchedLocation {
 public:
  explicit MapMatchedLocationProtoWrapper(MapMatchedLocationProto proto) : proto_(std::move(proto)) {}
  static std::shared_ptr<const MapMatchedLocation> Create(MapMatchedLocationProto proto);

  /// The probability that the hypothesis holds and lies between `low` and `high` metres from its segment's start.
  static double GetSegmentProbabilityInRange(const OnSegmentHypothesisProto& hypothesis, double low, double high);
  /// The same for a range in a frame in which the segment starts at `segment_start`.
  static double GetProbabilityInRangeGivenOnSegment(const OnSegmentHypothesisProto& hypothesis, double segment_start,
                                                    double low, double high);

  bool IsValid() const override;
  bool IsProbabilityBallValid() const override;

  maps_prw_geometry::Point2<int> Point() const override;
  double Accuracy() const override;
  double SpeedOrNan() const override;
  double BearingOrNan() const override;
  double BearingAccuracyOrNan() const override;

  bool IsOnRoad() const override;
  bool DriveOnRight() const override;
  double ModalRoadProbability() const override;
  bool InStartupConfusion() const override;
  std::optional<int32_t> CurrentSegmentId() const override;
  absl::flat_hash_set<int32_t> ConnectedNonBranchingSegmentIds() const override;
  std::optional<maps_prw_geometry::Point2<int>> PointOnClosestRoad() const override;
  maps_prw_geometry::IndoorLevelReference Level() const override;
  double ProbabilityOnPriorityOrAboveGivenOnSegment(int min_priority) const override;

  bool MatchedAgainstRoute(int64_t route_id) const override;
  absl::InlinedVector<int64_t, 3> SortedMatchedRoutes() const override;
  std::optional<maps_prw_geometry::RoutePosition> ModalPosition(int64_t route_id,
                                                                maps_prw_geometry::PolylineView points) const override;
  std::optional<maps_prw_geometry::RoutePosition> ModalOrProjectedPosition(
      int64_t route_id, maps_prw_geometry::PolylineView points) const override;
  std::optional<EdgeRoutePosition> PositionOnEdgeRoute(int64_t route_id) const override;

  double ProbabilityOnRouteGivenOnSegment(int64_t route_id) const override;
  double ProbabilityOnSelectedEdgesGivenOnSegment(EdgePredicate selected) const override;
  EdgeSegmentProbabilities ProbabilitiesOfEdgeSegmentsInRange(double low, double high,
                                                              EdgeOffsets offset_of) const override;
  EdgeSegmentProbabilities ProbabilitiesOfEdgeSegmentSections(EdgeSections section_of) const override;
  double ProbabilityInRangeGivenOnRoute(int64_t route_id, const maps_prw_geometry::Route& route, double low,
                                        double high) const override;

 private:
  const auto& hypotheses() const { return proto_.probability_ball().on_segment_hypotheses(); }
  double ProbabilityOf(absl::FunctionRef<bool(const OnSegmentHypothesisProto&)> chosen) const;
  const PositionOnRoute* FindPositionOnRoute(int64_t route_id) const;

  const MapMatchedLocationProto proto_;
};

}  // namespace maps_prw_snapping
