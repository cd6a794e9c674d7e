#pragma once

#include <vector>

#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/hypotheses/on_segment_hypothesis_concrete.h"
#include "maps/prw/snapping/segments/segment_bases.h"

namespace maps_prw_snapping {

using Plain = OnSegmentHypothesisConcrete<false>;
using LaneAware = OnSegmentHypothesisConcrete<true>;

inline const double kWupm = maps_prw_geometry::WorldUnitsPerMeterAtY(0);

/// Metres east and north of where the equator meets the prime meridian.
inline MapSegment::Point At(double east, double north) {
  return maps_prw_geometry::RoundToWorldPoint({east * kWupm, north * kWupm});
}

/// A segment whose attributes and neighbours a test sets directly. It must outlive the references to it.
class SketchedRoad : public MapSegmentWithPoints<SketchedRoad> {
 public:
  SketchedRoad(Point start, Point end) : SketchedRoad(start, start, end) {}
  SketchedRoad(Point start, Point control, Point end) : MapSegmentWithPoints(start, control, end) {}

  MapSegmentRef ref() const { return {nullptr, this}; }

  int ConnectionCount(const OwnerPtr&) const override { return static_cast<int>(next.size()); }
  MapSegmentRef Connection(const OwnerPtr&, int index) const override { return next[index]->ref(); }
  MapSegmentRef GetSibling(const OwnerPtr&) const override { return {nullptr, sibling}; }
  SegmentPosition GetAdjacentLaneLeft(const OwnerPtr&, double distance) const override {
    return {{nullptr, left}, distance};
  }
  SegmentPosition GetAdjacentLaneRight(const OwnerPtr&, double distance) const override {
    return {{nullptr, right}, distance};
  }
  int GetLaneNumber() const override { return lane_number; }
  int RoadId(const OwnerPtr&) const override { return road_id; }
  EdgeSegmentId GetEdgeSegmentId(const OwnerPtr&) const override {
    return GeometryBasedEdgeSegmentId(*this, EdgeIdSchemas::kFixedLength);
  }
  double RoadWidth(const OwnerPtr&) const override { return width; }
  double GetBearingStandardDeviation(const OwnerPtr&) const override { return 3; }
  Tunnelness GetTunnelness(double) const override { return tunnelness; }
  bool HasAltitude() const override { return slope != 0; }
  double GetAltitude(double distance) const override { return slope * distance; }
  maps_prw_geometry::IndoorLevelReference GetLevel() const override { return level; }

  std::vector<const SketchedRoad*> next;
  const SketchedRoad* sibling = nullptr;
  const SketchedRoad* left = nullptr;
  const SketchedRoad* right = nullptr;
  int lane_number = -1;
  int road_id = 0;
  double width = 4;
  double slope = 0;
  Tunnelness tunnelness = Tunnelness::kNotTunnel;
  maps_prw_geometry::IndoorLevelReference level;
};

/// Hypotheses of density scale 1 whose components are independent.
inline Plain PlainOn(const SketchedRoad& road, const Vector<2>& mean, const Vector<2>& variances) {
  return {0, road.ref(), 1, mean, variances.asDiagonal()};
}
inline LaneAware LaneAwareOn(const SketchedRoad& road, const Vector<4>& mean, const Vector<4>& variances) {
  return {0, road.ref(), 1, mean, variances.asDiagonal()};
}

}  // namespace maps_prw_snapping
