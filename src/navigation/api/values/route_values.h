#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "map_framework/geometry/path.h"
#include "navigation/api/values/routing_options.h"
#include "navigation/api/values/waypoint.h"

class TKVDTrip;
class TKVx_QELVDTrafficData;
class TKVx_QELVDTrafficData_VisualTrafficReportPolylineRendering_RoadStretch;

/// How long a route takes and how long it is.
struct TKVNavigationTimeAndDistance {
  double durationSeconds = 0;
  double distanceMeters = 0;

  bool operator==(const TKVNavigationTimeAndDistance&) const = default;
};

/// What it would take to reach a destination.
struct TKVNavigationRouteInfo {
  TKVNavigationTimeAndDistance defaultBestRoute;
  TKVNavigationTimeAndDistance shorterRoute;

  /// The first route is the best; of several shortest, the first counts. Nothing without routes.
  static std::optional<TKVNavigationRouteInfo> withRoutes(const std::vector<std::shared_ptr<const TKVDTrip>>& routes);

  /// Nothing for a target distance.
  std::optional<TKVNavigationTimeAndDistance> timeAndDistanceForRoutingStrategy(
      TKVNavigationRoutingStrategy strategy) const;
};

/// How traffic flows on a stretch of road.
enum class TKVNavigationRoadStretchStyle : uint64_t { kUnknown = 0, kSlowerTraffic = 1, kTrafficJam = 2 };

/// A piece of a leg with one kind of traffic.
struct TKVNavigationRoadStretch {
  TKVNavigationRoadStretchStyle style = TKVNavigationRoadStretchStyle::kUnknown;
  /// From the start of the leg's path.
  int32_t offsetMeters = 0;
  int32_t lengthMeters = 0;

  /// Nothing for a negative offset or length.
  static std::optional<TKVNavigationRoadStretch> create(TKVNavigationRoadStretchStyle style, int32_t offsetMeters,
                                                        int32_t lengthMeters);
  /// The message's offset and length as they are, its style in public form.
  static TKVNavigationRoadStretch fromRoadStretchProto(
      const TKVx_QELVDTrafficData_VisualTrafficReportPolylineRendering_RoadStretch& message);

  bool operator==(const TKVNavigationRoadStretch&) const = default;
  uint64_t hash() const;
};

/// The traffic along a leg, as stretches of one kind each.
struct TKVNavigationTrafficData {
  std::vector<TKVNavigationRoadStretch> roadStretches;

  /// A route's traffic between two distances from its start, with offsets counted from the first.
  static TKVNavigationTrafficData withTrafficDataFromProto(const TKVx_QELVDTrafficData& message,
                                                           double startIntervalMeters, double endIntervalMeters);
};

/// The way to one destination from the one before it.
struct TKVRouteLeg {
  TKVNavigationWaypoint destinationWaypoint;
  TKVPath path;
  /// Given for the current leg only, where the route has any.
  std::optional<TKVNavigationTrafficData> trafficData = {};

  /// Where the road ends, which may be a little way from the waypoint. Invalid for an empty path.
  CLLocationCoordinate2D destinationCoordinate() const { return path.coordinateAtIndex(path.count() - 1); }
};
