#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "navigation/directions/model/waypoints/waypoint_map.h"

class TKVDTrip;

/// Where to park for a destination, and the walk from there.
struct TKVDWaypointParkingDetails {
  TKVDWaypoint::Ptr parkingWaypoint = {};
  std::shared_ptr<const TKVDTrip> walkingRoute = {};

  uint64_t hash() const;
  void fields(foundation::Archive& archive);
  /// The walks are compared by their lines.
  bool operator==(const TKVDWaypointParkingDetails& other) const;
};

/// The parking for each destination of a trip that has any.
class TKVDParkingDetails {
 public:
  size_t waypointParkingDetailsCount() const { return map_.size(); }
  std::optional<TKVDWaypointParkingDetails> parkingDetailsForWaypoint(const TKVDWaypoint::Ptr& waypoint) const {
    return map_.find(waypoint);
  }
  /// No details remove the waypoint's entry.
  void setParkingDetails(std::optional<TKVDWaypointParkingDetails> details, const TKVDWaypoint::Ptr& waypoint) {
    map_.set(waypoint, std::move(details));
  }

  uint64_t hash() const { return map_.size(); }
  void fields(foundation::Archive& archive);
  bool operator==(const TKVDParkingDetails&) const = default;

 private:
  WaypointMap<TKVDWaypointParkingDetails> map_;
};
