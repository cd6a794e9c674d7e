#pragma once

#include <cstdint>
#include <optional>

#include "navigation/directions/model/waypoints/waypoint_map.h"

/// Where to park for a waypoint.
struct TKVx_WaypointParkingOptions {
  TKVDWaypoint::Ptr parkingWaypoint = {};
  /// Also find the walk from there.
  bool calculateWalkingTrip = false;

  uint64_t hash() const;
  void fields(foundation::Archive& archive);
  bool operator==(const TKVx_WaypointParkingOptions& other) const;
};

/// Flags of a mask. All but the last keep a waypoint off a kind of road.
enum TKVDLocationFilter : int32_t {
  kTKVDLocationFilterElevated = 1,
  kTKVDLocationFilterFerry = 2,
  kTKVDLocationFilterLimitedAccess = 4,
  kTKVDLocationFilterUnderground = 8,
  kTKVDLocationFilterAllowHOV = 16,
};

inline constexpr int32_t TKVDSideOfRoadOptionSegmentHeadingNotSet = -1;

/// How to arrive at one waypoint.
struct TKVDWaypointQueryOptions {
  bool preferSameSideOfRoad = false;
  /// Degrees clockwise from north. It may be `TKVDSideOfRoadOptionSegmentHeadingNotSet`.
  int32_t preferredSegmentHeading = 0;
  /// A mask of `TKVDLocationFilter`.
  int32_t locationFilters = 0;
  std::optional<TKVx_WaypointParkingOptions> parkingOptions = {};

  uint64_t hash() const;
  void fields(foundation::Archive& archive);
  bool operator==(const TKVDWaypointQueryOptions&) const = default;
};

/// The query options of a search's waypoints.
class TKVDWaypointOptions {
 public:
  std::optional<TKVDWaypointQueryOptions> waypointQueryOptionsForWaypoint(const TKVDWaypoint::Ptr& waypoint) const {
    return map_.find(waypoint);
  }
  /// No options remove the waypoint's entry.
  void setWaypointQueryOptions(std::optional<TKVDWaypointQueryOptions> options, const TKVDWaypoint::Ptr& waypoint) {
    map_.set(waypoint, std::move(options));
  }

  /// How many waypoints ask for the walk from their parking.
  size_t waypointParkingOptionsCount() const;
  void clearParkingOptions();

  uint64_t hash() const { return map_.size(); }
  void fields(foundation::Archive& archive);
  bool operator==(const TKVDWaypointOptions&) const = default;

 private:
  WaypointMap<TKVDWaypointQueryOptions> map_;
};
