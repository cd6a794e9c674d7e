#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <absl/time/time.h>

#include "navigation/directions/model/waypoints/waypoint.h"

class TKVx_QELVDWaypointAlert;

/// Why a waypoint may not be open when the driver gets there.
enum class TKVDWaypointAlertType : int32_t {
  kUnspecified = 0,
  kClosedOnArrival = 1,
  kClosingSoon = 2,
  kPermanentlyClosed = 3
};

/// Something to know about a destination, worded in several lengths.
struct TKVDWaypointAlert {
  TKVDWaypointAlertType type = TKVDWaypointAlertType::kUnspecified;
  std::string alertHeadline = {};
  std::string alertShortHeadline = {};
  std::string alertMicroHeadline = {};
  std::string alertDescription = {};
  std::string alertMicroDescription = {};
  /// Show the arrival time with it.
  bool showETA = false;
  std::optional<absl::Time> expirationDate = {};
  /// Empty when the waypoint is no feature of the map.
  std::string waypointFeatureIdString = {};

  /// `waypoint` may be null.
  static TKVDWaypointAlert withProto(const TKVx_QELVDWaypointAlert& message, const TKVDWaypoint::Ptr& waypoint);

  uint64_t hash() const;
  void fields(foundation::Archive& archive);
  /// Leaves out the micro texts and the feature. An alert that never expires equals only itself.
  bool operator==(const TKVDWaypointAlert& other) const;
};
