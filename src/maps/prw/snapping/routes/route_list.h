#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "maps/prw/geometry/indoor_level_reference.h"
#include "maps/prw/geometry/route.h"
#include "maps/prw/snapping/routes/route_id.h"
#include "proto/lane_scoring/step.pb.h"

namespace maps_prw_snapping {

/// One candidate route of a journey, as snapping sees it.
struct Route {
  maps_prw_geometry::Route geometry;
  std::vector<std::pair<int32_t, int32_t>> eta_points = {};  ///< Metres and seconds from the start, in route order.
  std::vector<maps_prw_geometry::IndoorLevelReference> indoor_level_references = {};
  std::vector<maps_prw_nav::lane_scoring::StepProto> steps = {};

  bool operator==(const Route& other) const;
};

/// The candidate routes of a journey. Immutable, and shared with every matching made of it.
class RouteList {
 public:
  RouteList() = default;
  /// No route is selected unless `selected` is one of `routes`.
  RouteList(RouteId selected, int32_t simplification_wu, std::map<RouteId, Route> routes);

  const std::map<RouteId, Route>& routes() const { return routes_; }
  std::optional<RouteId> selected_route_id() const { return selected_route_id_; }
  /// The selected route first.
  const std::vector<RouteId>& route_ids() const { return route_ids_; }
  /// The most that simplification may have moved any of the polylines.
  int32_t simplification_wu() const { return simplification_wu_; }

  /// Leaves out the route's steps.
  std::shared_ptr<RouteList> CopyWithSelectedOnly() const;

  bool operator==(const RouteList& other) const {
    return selected_route_id_ == other.selected_route_id_ && routes_ == other.routes_;
  }

 private:
  std::map<RouteId, Route> routes_;
  std::optional<RouteId> selected_route_id_;
  std::vector<RouteId> route_ids_;
  int32_t simplification_wu_ = 0;
};

/// The keys of a map by route id, `selected` first if it is among them.
template <typename Ids, typename Map>
Ids IdsWithSelectedFirst(const Map& routes, std::optional<RouteId> selected) {
  Ids ids;
  for (const auto& [id, route] : routes) ids.insert(id == selected ? ids.begin() : ids.end(), id);
  return ids;
}

}  // namespace maps_prw_snapping
