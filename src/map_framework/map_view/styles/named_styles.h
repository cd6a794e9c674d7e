#pragma once

#include <cstdint>

/// Entries of the style table. The server may name others, which have no look.
enum class TKVNamedStyle : int32_t {
  kNone = 0,

  // Route lines.
  kRoute = 6,
  kRouteSlow = 7,
  kRouteJam = 8,
  kAlternateRoute = 10,
  kAlternateRouteSlow = 11,
  kAlternateRouteJam = 12,
  kLaterLeg = 292,
  kLaterLegSlow = 293,
  kLaterLegJam = 294,
  // As a line's options: how it looks where it has been travelled.
  kConsumedRoute = 1244,
  kConsumedRouteSlow = 1245,
  kConsumedRouteJam = 1246,

  kRestrictionCalloutLayout = 1163,
  kRestrictionCalloutTitle = 1164,

  // Icons.
  kHazardousGoodsIcon = 1440,
  kHeightWarningIcon = 1442,
  kHeightRestrictionIcon = 1443,
  kTrucksProhibitedIcon = 1444,
  kWeightRestrictionIcon = 1447,
  kTrafficLightIcon = 1500,
  kStopSignIcon = 1501,
  kIncidentIcon = 1502,
};
