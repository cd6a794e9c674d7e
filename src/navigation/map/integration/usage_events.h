#pragma once

#include <cstdint>

/// The element types under which the servers count uses of the map view's navigation interface.
namespace map_usage_events {
enum : int32_t {
  kSetNavigationEnabled = 50568,
  kEnableNavigationWithSession = 172820,
  kSetCameraMode = 50569,
  kSetFollowingPerspective = 50570,
  kSetLightingMode = 47339,
  kRoadSnappedMyLocationSource = 172821,
  kSetRoadSnappedMyLocationSource = 177591,
  kSetHeaderEnabled = 47319,
  kSetFooterEnabled = 47318,
  kSetRecenterButtonEnabled = 47322,
  kSetShowsIncidentCards = 47325,
};
}  // namespace map_usage_events
