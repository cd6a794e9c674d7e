#pragma once

#include <array>

#include "../hypotheses/sketched_roads.h"

namespace maps_prw_snapping {

/// A straight road 300 m long towards the east whose three lanes lie side by side, left to right, `spacing` metres
/// apart. The road and its lanes must stay where they were made.
struct LanedRoad : SketchedRoad {
  struct Lane : SketchedRoad {
    Lane(const LanedRoad& road, int number, double north) : SketchedRoad(At(0, north), At(300, north)), road(road) {
      lane_number = number;
      width = 3.5;
    }
    bool IsLane() const override { return true; }
    MapSegmentRef GetRoadSegment(const OwnerPtr&) const override { return road.ref(); }
    bool DriveOnRight(const OwnerPtr&) const override { return road.drive_on_right; }

    const LanedRoad& road;
  };

  explicit LanedRoad(std::array<int, 3> numbers = {0, 1, 2}, double spacing = 0)
      : SketchedRoad(At(0, 0), At(300, 0)),
        lanes{Lane(*this, numbers[0], 0), Lane(*this, numbers[1], -spacing), Lane(*this, numbers[2], -2 * spacing)} {
    for (size_t i = 1; i < lanes.size(); ++i) {
      lanes[i - 1].right = &lanes[i];
      lanes[i].left = &lanes[i - 1];
    }
  }
  LanedRoad(const LanedRoad&) = delete;
  MapSegmentRef GetLaneSegment(const OwnerPtr&, int index) const override { return lanes.at(index).ref(); }

  bool drive_on_right = true;
  std::array<Lane, 3> lanes;
};

}  // namespace maps_prw_snapping
