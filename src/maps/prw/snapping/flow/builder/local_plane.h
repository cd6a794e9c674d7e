#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/flow/builder/curve_fitting.h"
#include "proto/tiles/lane_tile_reader.h"

namespace maps_prw_snapping::flow {

/// Converts between the world and metres east and north of a tile's centre.
class LocalPlane {
 public:
  using WorldPoint = geometry3d::Point2<int>;

  explicit LocalPlane(WorldPoint origin)
      : origin_wu_(origin.Cast<double>()), wu_per_meter_(maps_prw_geometry::WorldUnitsPerMeterAtY(origin.y)) {}

  Point FromWorld(geometry3d::Point2<double> point) const {
    return geometry3d::ToPoint((maps_prw_geometry::WrappedDelta(origin_wu_, point) / wu_per_meter_).Cast<float>());
  }

  /// Always a point of the world plane: a point moved past a pole stays on its edge, so that arithmetic on the
  /// result cannot overflow. Such a point lies far from any tile, which then fails to load.
  WorldPoint ToWorld(Point point) const {
    using maps_prw_geometry::kHalfWorldSize;
    const WorldPoint world = maps_prw_geometry::RoundToWorldPoint(origin_wu_ + point.ToVector() * wu_per_meter_);
    return {maps_prw_geometry::WrapX(world.x), std::clamp(world.y, -kHalfWorldSize, kHalfWorldSize)};
  }

  /// Empty if any coordinate is not a finite number.
  FlowPoints FromWgs84(const std::vector<vorbel::vehicle::datalayers::proto::schema::Wgs84Point>& line) const {
    FlowPoints points;
    for (const auto& [lat, lng, altitude] : line) {
      if (!std::isfinite(lat) || !std::isfinite(lng)) return {};
      points.push_back({FromWorld(maps_prw_geometry::WorldUnitDblPointFromLatLng(lat, lng)),
                        static_cast<float>(altitude.value_or(NAN))});
    }
    return points;
  }

 private:
  geometry3d::Point2<double> origin_wu_;
  double wu_per_meter_;
};

}  // namespace maps_prw_snapping::flow
