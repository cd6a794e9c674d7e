#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/coordinate.h"

struct TKVDWaypoint;
struct TKVDWaypointQueryOptions;

/// A destination: a coordinate or a place ID, and how to arrive there. A waypoint equals its copies, but not another
/// that was created for the same place, so that a journey can visit one place twice.
class TKVNavigationWaypoint {
 public:
  static constexpr int32_t kNoPreferredHeading = -1;

  /// Nothing for a coordinate that is not on the earth.
  static std::optional<TKVNavigationWaypoint> create(CLLocationCoordinate2D location, std::string title = {});
  static std::optional<TKVNavigationWaypoint> createPreferringSameSideOfRoad(CLLocationCoordinate2D location,
                                                                             std::string title,
                                                                             bool preferSameSideOfRoad = true);
  /// Nothing, too, for a heading outside 0 to 359.
  static std::optional<TKVNavigationWaypoint> createWithPreferredSegmentHeading(CLLocationCoordinate2D location,
                                                                                std::string title, int32_t heading);
  /// Nothing for an empty ID.
  static std::optional<TKVNavigationWaypoint> createWithPlaceID(std::string placeID, std::string title = {});

  /// Invalid for a waypoint made from a place ID.
  CLLocationCoordinate2D coordinate() const;
  const std::optional<std::string>& placeID() const;
  std::string title() const;

  /// Arrive on the side of the road where the waypoint lies. Switching it on drops the preferred heading.
  bool preferSameSideOfRoad() const { return preferSameSideOfRoad_; }
  void setPreferSameSideOfRoad(bool prefer);

  /// Arrive facing that many degrees from north. Setting it drops the preferred side; values outside 0 to 359 are
  /// ignored.
  int32_t preferredHeading() const { return preferredHeading_; }
  void setPreferredHeading(int32_t heading);

  /// The vehicle stops here, so the waypoint is kept off motorways, ferries, elevated roads and tunnels.
  bool vehicleStopover() const { return vehicleStopover_; }
  void setVehicleStopover(bool stopover) { vehicleStopover_ = stopover; }

  /// The place as the directions layer knows it. Never null.
  const std::shared_ptr<const TKVDWaypoint>& waypoint() const { return waypoint_; }

  bool operator==(const TKVNavigationWaypoint&) const = default;

 private:
  explicit TKVNavigationWaypoint(std::shared_ptr<const TKVDWaypoint> waypoint) : waypoint_(std::move(waypoint)) {}

  std::shared_ptr<const TKVDWaypoint> waypoint_;
  bool preferSameSideOfRoad_ = false;
  int32_t preferredHeading_ = kNoPreferredHeading;
  bool vehicleStopover_ = false;
};

/// Destinations in the order they are to be reached.
using TKVNavigationWaypoints = std::vector<TKVNavigationWaypoint>;

/// How a request to the directions server asks for the waypoint.
TKVDWaypointQueryOptions TKVDWaypointQueryOptionsFromTKVNavigationWaypoint(const TKVNavigationWaypoint& waypoint);
