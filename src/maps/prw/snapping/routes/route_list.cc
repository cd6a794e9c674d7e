#include "maps/prw/snapping/routes/route_list.h"

#include <algorithm>

#include "proto/lane_scoring/equality.h"

namespace maps_prw_snapping {

bool Route::operator==(const Route& other) const {
  return geometry == other.geometry && eta_points == other.eta_points &&
         indoor_level_references == other.indoor_level_references &&
         std::ranges::equal(steps, other.steps, maps_prw_nav::lane_scoring::Equals);
}

RouteList::RouteList(RouteId selected, int32_t simplification_wu, std::map<RouteId, Route> routes)
    : routes_(std::move(routes)), simplification_wu_(simplification_wu) {
  if (routes_.contains(selected)) selected_route_id_ = selected;
  route_ids_ = IdsWithSelectedFirst<std::vector<RouteId>>(routes_, selected_route_id_);
}

std::shared_ptr<RouteList> RouteList::CopyWithSelectedOnly() const {
  if (!selected_route_id_) return std::make_shared<RouteList>();
  const Route& route = routes_.at(*selected_route_id_);
  std::map<RouteId, Route> routes;
  routes.emplace(*selected_route_id_, Route{route.geometry, route.eta_points, route.indoor_level_references});
  return std::make_shared<RouteList>(*selected_route_id_, simplification_wu_, std::move(routes));
}

}  // namespace maps_prw_snapping
