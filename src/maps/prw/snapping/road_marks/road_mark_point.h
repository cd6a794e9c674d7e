#pragma once

#include <cstdint>

#include "util/geometry/point.h"

namespace maps_prw_snapping {

/// A point of a painted marking, as compactly as a flow tile keeps it. The pattern, colour and structure are values
/// of `LaneStripePattern`, `LaneElementLogicalColor` and `LinearStructure`; one too large for its field becomes 0.
class FlowLineRoadMarkPoint {
 public:
  /// `altitude` is in metres, or NaN.
  FlowLineRoadMarkPoint(geometry3d::Point2<int> position, float altitude, int pattern, int color, int structure);

  float altitude() const;
  int pattern() const { return pattern_; }
  int color() const { return color_; }
  int structure() const { return structure_; }

  geometry3d::Point2<int> position;

 private:
  uint16_t altitude_code_;  ///< Eighths of a metre above -1000 m.
  uint16_t pattern_ : 6;
  uint16_t color_ : 4;
  uint16_t structure_ : 2;
};

/// A point of a marking polyline. Unless it is terminal, a road-mark vector runs from it to the next point.
class RoadMarkPoint : public FlowLineRoadMarkPoint {
 public:
  RoadMarkPoint(geometry3d::Point2<int> position, float altitude, int pattern, int color, int structure, bool synthetic,
                bool is_terminal)
      : FlowLineRoadMarkPoint(position, altitude, pattern, color, structure),
        synthetic(synthetic),
        is_terminal(is_terminal) {}

  /// Radians anticlockwise from east. Exact on the first call, and truncated to 1e-4 from then on.
  double Angle(const RoadMarkPoint& next);

  bool synthetic : 1;  ///< Made from the geometry of a lane rather than surveyed.
  bool is_terminal : 1;

 private:
  bool angle_cached_ : 1 = false;
  int16_t angle_e4_ = 0;
};

}  // namespace maps_prw_snapping
