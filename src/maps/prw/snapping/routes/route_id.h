#pragma once

#include <cstdint>
#include <optional>

namespace maps_prw_snapping {

/// A route's trip id, as in `RouteId{7}`.
enum class RouteId : int64_t { kNoRoute = -1 };

constexpr int64_t ToInt64(RouteId id) { return static_cast<int64_t>(id); }

/// Selects routes in a query over all of them. Any other value selects the route with that id.
enum class RouteIdPattern : int64_t { kSelected = -1, kAll = -2, kAllButSelected = -3 };

constexpr RouteIdPattern PatternFor(RouteId id) { return RouteIdPattern{ToInt64(id)}; }

constexpr bool PatternSelects(RouteIdPattern pattern, RouteId id, std::optional<RouteId> selected) {
  switch (pattern) {
    case RouteIdPattern::kSelected:
      return id == selected;
    case RouteIdPattern::kAll:
      return true;
    case RouteIdPattern::kAllButSelected:
      return id != selected;
  }
  return pattern == PatternFor(id);
}

/// How far off a route a segment may be and still count: `OnRouteType{n}` accepts those from which at most n roads
/// without a branch lead onto it.
enum class OnRouteType : int16_t {
  kStrict = -1,       ///< Only the segments that the route was matched to.
  kLeadsToStart = 0,  ///< Also those that can only go on into the route's second segment.
  kOneHop = 1,
  kAnyConnected = 32766,
  kUnbounded = 32767,
};

/// On-routeness is one of these two, or how many roads without a branch lead from a segment onto the route.
inline constexpr int16_t kOnRoute = -1;
inline constexpr int16_t kNotOnRoute = 32767;

}  // namespace maps_prw_snapping
