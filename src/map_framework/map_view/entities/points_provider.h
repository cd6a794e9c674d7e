#pragma once

#include <cstdint>
#include <vector>

#include "map_framework/map_view/entities/entity_provider.h"

namespace tkvcore::vector {

/// The styles from `kFirstStop` on are lettered from A to J.
enum class PointStyle : int32_t { kPlain = 1, kDestination = 4, kFirstStop = 5, kLastStop = 14 };

/// A marker at a coordinate, shown from `min_zoom` in.
struct ColoredPoint {
  TKVCoordinate coordinate;
  PointStyle style = PointStyle::kPlain;
  float min_zoom = kTKVCameraZoomLevelMin;
};

}  // namespace tkvcore::vector

/// Small round marks, such as the ends of a route.
class TKVPointsEntityProvider : public TKVMapContent {
 public:
  const std::vector<tkvcore::vector::ColoredPoint>& points() const { return points_; }
  void setPoints(std::vector<tkvcore::vector::ColoredPoint> points) {
    points_ = std::move(points);
    setNeedsRedraw();
  }

 private:
  std::vector<tkvcore::vector::ColoredPoint> points_;
};
