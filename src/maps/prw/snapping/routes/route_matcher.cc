#include "maps/prw/snapping/routes/route_matcher.h"

#include "maps/prw/snapping/routes/matching_algorithm.h"
#include "maps/prw/snapping/tiles/patchwork_snaptile_map.h"
#include "proto/snapping/edge_segment_paths.pb.h"

namespace maps_prw_snapping {

PolylineRouteMatcher::PolylineRouteMatcher(PatchworkSnaptileMap& map, std::shared_ptr<const RouteList> routes,
                                           OnRouteType on_route_type, bool patch_gaps)
    : on_route_type_(on_route_type),
      patch_gaps_(patch_gaps),
      matching_(Match(map, std::move(routes))),
      matched_tile_set_generation_(map.tile_set_generation()) {}

std::shared_ptr<RouteListMatching> PolylineRouteMatcher::ComputeMatching(OnRouteType on_route_type,
                                                                         const PatchworkSnaptileMap& map,
                                                                         GapPatcher gap_patcher,
                                                                         std::shared_ptr<const RouteList> routes) {
  std::vector<TileId> tiles;
  for (const SnaptileId& id : map.GetLoadedTileIds()) tiles.push_back(id.tile);
  RouteListMatchingAlgorithm::Options options;
  options.simplification_wu = routes ? routes->simplification_wu() : 0;
  options.on_route_type = on_route_type;
  return RouteListMatchingPiecewiseAlgorithm(std::move(options))
      .ComputeMatching(std::move(routes), tiles, map.SegmentsTouchingBoundsFunctor(), gap_patcher);
}

EdgeSegmentPathsUpdate PolylineRouteMatcher::MatchRoutes(const PatchworkSnaptileMap& map,
                                                         std::shared_ptr<const RouteList> routes) {
  return ComputeMatching(OnRouteType::kStrict, map, map.patched_segment_holder()->PatchedSegmentsForGapFunctor(false),
                         std::move(routes))
      ->ComputeEdgeSegmentPathsUpdate(map.tile_set_stamp());
}

std::shared_ptr<const RouteListMatching> PolylineRouteMatcher::Match(PatchworkSnaptileMap& map,
                                                                     std::shared_ptr<const RouteList> routes) const {
  return ComputeMatching(on_route_type_, map, map.patched_segment_holder()->PatchedSegmentsForGapFunctor(patch_gaps_),
                         std::move(routes));
}

std::shared_ptr<const RouteListMatching> PolylineRouteMatcher::Rematch(PatchworkSnaptileMap& map) const {
  map.ResetPatchedMapSegmentHolder();
  return Match(map, matching_->route_list());
}

void PolylineRouteMatcher::MatchNewRoutes(PatchworkSnaptileMap& map, std::shared_ptr<const RouteList> routes,
                                          Remap remap, bool force) {
  if (!routes) routes = std::make_shared<RouteList>();
  if (!force && *routes == *matching_->route_list()) return;
  if (matched_tile_set_generation_ != map.tile_set_generation()) {
    const std::shared_ptr<const RouteListMatching> rematched = Rematch(map);
    remap(rematched->CorrespondingSegmentPositionFunctor(*matching_));
  }
  matching_ = Match(map, std::move(routes));
  matched_tile_set_generation_ = map.tile_set_generation();
}

std::shared_ptr<const RouteMatchings> PolylineRouteMatcher::MaybeUpdateMatchings(PatchworkSnaptileMap& map,
                                                                                 bool& changed, Remap remap) {
  changed = matched_tile_set_generation_ != map.tile_set_generation();
  if (changed) {
    const std::shared_ptr<const RouteListMatching> old = std::exchange(matching_, Rematch(map));
    remap(matching_->CorrespondingSegmentPositionFunctor(*old));
    matched_tile_set_generation_ = map.tile_set_generation();
  }
  return matching_;
}

}  // namespace maps_prw_snapping
