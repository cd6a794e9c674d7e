#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <absl/functional/function_ref.h>

#include "maps/prw/snapping/routes/route_list_matching.h"
#include "maps/prw/snapping/segments/patched_map_segment.h"

namespace maps_prw_snapping {

class PolylineRouteMatcher;

/// Keeps the matchings of an integrator's routes in step with its map. For one thread.
class RouteMatcher {
 public:
  /// Where a position on an old matching lies on the new one; empty if nowhere.
  using PositionMapping = absl::FunctionRef<SegmentPosition(const SegmentPosition&)>;
  /// Has the owner move every position that it holds.
  using Remap = absl::FunctionRef<void(PositionMapping)>;

  virtual ~RouteMatcher() = default;

  /// Matches again if the map has changed; then, and only then, it sets `changed` and calls `remap`.
  virtual std::shared_ptr<const RouteMatchings> MaybeUpdateMatchings(PatchworkSnaptileMap& map, bool& changed,
                                                                     Remap remap) = 0;
  virtual std::shared_ptr<const RouteMatchings> GetCurrentMatchings() const = 0;
  virtual PolylineRouteMatcher* DowncastToPolylineRouteMatcher() { return nullptr; }
};

/// A matcher whose matchings do not depend on the map.
class FixedRouteMatcher : public RouteMatcher {
 public:
  std::shared_ptr<const RouteMatchings> MaybeUpdateMatchings(PatchworkSnaptileMap&, bool& changed, Remap) final {
    changed = false;
    return matchings_;
  }
  std::shared_ptr<const RouteMatchings> GetCurrentMatchings() const final { return matchings_; }

 protected:
  explicit FixedRouteMatcher(std::shared_ptr<const RouteMatchings> matchings) : matchings_(std::move(matchings)) {}

 private:
  std::shared_ptr<const RouteMatchings> matchings_;
};

/// Matches no route, for tracking with none.
class EmptyRouteMatcher final : public FixedRouteMatcher {
 public:
  EmptyRouteMatcher() : FixedRouteMatcher(std::make_shared<EmptyRouteMatchings>()) {}
};

/// Matches a route list onto the loaded tiles, and again whenever they change.
class PolylineRouteMatcher final : public RouteMatcher {
 public:
  using GapPatcher = absl::FunctionRef<std::vector<MapSegmentRef>(const RouteMatchingGap&)>;

  /// With `patch_gaps`, made-up segments are added to the map where it lacks a stretch of a route. Null `routes` count
  /// as none, here and below.
  PolylineRouteMatcher(PatchworkSnaptileMap& map, std::shared_ptr<const RouteList> routes, OnRouteType on_route_type,
                       bool patch_gaps);

  static std::shared_ptr<RouteListMatching> ComputeMatching(OnRouteType on_route_type, const PatchworkSnaptileMap& map,
                                                            GapPatcher gap_patcher,
                                                            std::shared_ptr<const RouteList> routes);
  /// The routes as paths of the map's edges, without patching the map.
  static EdgeSegmentPathsUpdate MatchRoutes(const PatchworkSnaptileMap& map, std::shared_ptr<const RouteList> routes);

  /// Does nothing for routes equal to the present ones, unless forced. Calls `remap` if the map has changed too.
  void MatchNewRoutes(PatchworkSnaptileMap& map, std::shared_ptr<const RouteList> routes, Remap remap, bool force);

  std::shared_ptr<const RouteMatchings> MaybeUpdateMatchings(PatchworkSnaptileMap& map, bool& changed,
                                                             Remap remap) override;
  std::shared_ptr<const RouteMatchings> GetCurrentMatchings() const override { return matching_; }
  PolylineRouteMatcher* DowncastToPolylineRouteMatcher() override { return this; }

 private:
  std::shared_ptr<const RouteListMatching> Match(PatchworkSnaptileMap& map,
                                                 std::shared_ptr<const RouteList> routes) const;
  /// The present routes on the present tiles, with new patches.
  std::shared_ptr<const RouteListMatching> Rematch(PatchworkSnaptileMap& map) const;

  OnRouteType on_route_type_;
  bool patch_gaps_;
  std::shared_ptr<const RouteListMatching> matching_;
  int32_t matched_tile_set_generation_;
};

}  // namespace maps_prw_snapping
