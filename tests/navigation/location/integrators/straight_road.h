#pragma once

#include "maps/prw/snapping/segments/segment_bases.h"

namespace directions_location_roadsnapping {

/// A lone straight road 7 m wide, joined to nothing, for a snap to lie on.
struct StraightRoad final : maps_prw_snapping::StraightMapSegment<maps_prw_snapping::MapSegmentRef> {
  using StraightMapSegment::StraightMapSegment;
  int ConnectionCount(const OwnerPtr&) const override { return 0; }
  maps_prw_snapping::MapSegmentRef Connection(const OwnerPtr&, int) const override { return {}; }
  int RoadId(const OwnerPtr&) const override { return 0; }
  maps_prw_snapping::EdgeSegmentId GetEdgeSegmentId(const OwnerPtr&) const override { return {}; }
  double RoadWidth(const OwnerPtr&) const override { return 7; }
  maps_prw_snapping::Tunnelness GetTunnelness(double) const override { return tunnelness; }

  maps_prw_snapping::Tunnelness tunnelness = maps_prw_snapping::Tunnelness::kUnknown;
};

}  // namespace directions_location_roadsnapping
