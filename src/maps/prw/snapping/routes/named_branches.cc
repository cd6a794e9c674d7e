#include "maps/prw/snapping/routes/route_list_matching.h"
#include "proto/snapping/named_branches.pb.h"

namespace maps_prw_snapping {
namespace {

constexpr int kMaxSegmentsAfterExit = 5;
constexpr int64_t kUnknownPolylineId = -1;

bool HasUsableName(const MapSegmentRef& segment) {
  // The unknown id has a connector's bits set, but tiles without polyline ids have no connectors.
  const int64_t polyline = segment.PolylineId();
  if (polyline != kUnknownPolylineId && IsConnectorPolylineId(polyline)) return false;
  const std::string name = segment.GetName();
  return !name.empty() && name != "Unknown road";
}

/// Null if the road forks, ends or goes on too long before it has a name.
MapSegmentRef FirstNamedSegment(MapSegmentRef segment) {
  for (int hops = 0; hops <= kMaxSegmentsAfterExit && !segment.IsNull(); ++hops) {
    if (HasUsableName(segment)) return segment;
    if (segment.ConnectionCount() != 1) break;
    segment = segment.Connection(0);
  }
  return {};
}

NamedBranchFromRoute DescribeBranch(const MapSegmentRef& exit, const MapSegmentRef& named) {
  NamedBranchFromRoute branch;
  branch.set_name(named.GetName());
  branch.set_exit_end_x_wu(exit->GetEnd().x);
  branch.set_exit_end_y_wu(exit->GetEnd().y);
  branch.set_exit_end_bearing(static_cast<float>(exit->GetBearing(exit->GetLengthMeters())));
  branch.set_named_end_x_wu(named->GetEnd().x);
  branch.set_named_end_y_wu(named->GetEnd().y);
  branch.set_named_start_bearing(static_cast<float>(named->GetBearing(0)));
  return branch;
}

}  // namespace

NamedBranchFromRouteList RouteMatching::GetNamedBranchFromRouteList() const {
  NamedBranchFromRouteList list;
  for (const auto& [segment, info] : ordered_segments_) {
    if (segment.ConnectionCount() <= 1) continue;
    for (const MapSegmentRef& exit : segment.NonNullConnections()) {
      if (FindInfos(exit)) continue;
      const MapSegmentRef named = FirstNamedSegment(exit);
      if (!named.IsNull()) *list.add_branches() = DescribeBranch(exit, named);
    }
  }
  return list;
}

NamedBranchFromRouteList RouteListMatching::GetNamedBranchFromRouteList() const {
  return selected().GetNamedBranchFromRouteList();
}

}  // namespace maps_prw_snapping
