#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "map_framework/geometry/rectangle2d.h"

/// From the most important to the least.
enum class TKVRoadClass {
  kMotorway,
  kTrunk,
  kPrimary,
  kSecondary,
  kTertiary,
  kStreet,
  kService,
  kTrack,
  kPath,
  kFerry
};
inline constexpr int kTKVRoadClassCount = 10;

/// One road of the base map: its class, which sets its look, and its line through the world plane.
struct TKVBaseMapRoad {
  TKVRoadClass roadClass = TKVRoadClass::kStreet;
  std::vector<TKVPoint2D> vertices = {};
  std::string name = {};
};

/// The roads under everything else on a map, as the host supplies them, indexed by place. Immutable.
class TKVBaseMap {
 public:
  /// Roads with fewer than two vertices, or with an invalid one, are left out.
  explicit TKVBaseMap(std::vector<TKVBaseMapRoad> roads);

  /// The roads of a class whose bounds meet `region`, in an order that does not depend on the region.
  std::vector<const TKVBaseMapRoad*> roadsIn(const tkvcore::model::Rectangle2D& region, TKVRoadClass roadClass) const;

 private:
  /// Roads in the order of a space-filling curve. Level 0 has their bounds, and each further level those of a few
  /// neighbours in the level below.
  struct Tree {
    std::vector<TKVBaseMapRoad> roads;
    std::vector<std::vector<tkvcore::model::Rectangle2D>> levels;

    void build();
    void collect(size_t level, size_t first, const tkvcore::model::Rectangle2D& region,
                 std::vector<const TKVBaseMapRoad*>& found) const;
  };

  std::array<Tree, kTKVRoadClassCount> trees_;
};
