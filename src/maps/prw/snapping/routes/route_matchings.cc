#include "maps/prw/snapping/routes/route_matchings.h"

#include <algorithm>

namespace maps_prw_snapping {

double SegmentWeight(const MapSegmentRef& segment, const RouteMatchings& matchings, double on_route_weight,
                     double alternate_weight) {
  constexpr double kFeederShare = 0.5;
  const int selected = matchings.SegmentOnRouteness(RouteIdPattern::kSelected, segment, OnRouteType::kOneHop);
  if (selected <= 0) return on_route_weight;
  if (selected != kNotOnRoute) return std::max(on_route_weight * kFeederShare, alternate_weight);

  const int alternate = matchings.SegmentOnRouteness(RouteIdPattern::kAllButSelected, segment, OnRouteType::kOneHop);
  if (alternate <= 0) return alternate_weight;
  return alternate == kNotOnRoute ? 1 : std::max(alternate_weight * kFeederShare, 1.0);
}

}  // namespace maps_prw_snapping
