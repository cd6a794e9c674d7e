#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/geometry/coordinate.h"
#include "map_framework/geometry/feature_id.h"
#include "navigation/directions/model/messages.h"

/// Where a waypoint came from, which decides how the server is asked for it.
enum class TKVDWaypointSource : int32_t {
  kApplication = 0,
  kMyLocation = 2,
  kServer = 3,
  kTypedText = 4,  ///< The title is the text to search for.
  kMapPoint = 6,
  kHome = 7,
  kWork = 8,
  kSavedPlace = 11,
  kApproximate = 12,  ///< Replaced by the server's answer although it has a coordinate.
  kNickname = 13,
  kBareCoordinate = 14,  ///< For these two only the position is sent.
  kRoutePoint = 15,
};

/// A place that a journey starts from or visits.
struct TKVDWaypoint {
  using Ptr = std::shared_ptr<const TKVDWaypoint>;

  std::optional<std::string> title = {};
  std::optional<std::string> singleLineAddress = {};
  std::optional<std::string> query = {};
  TKVDWaypointSource source = TKVDWaypointSource::kApplication;
  TKVCoordinate coordinate = kTKVCoordinateInvalid;
  TKVFeatureID featureID = {};
  std::optional<std::string> placeID = {};
  std::vector<TKVIndoorLevelRef> indoorLevelRefs = {};

  static Ptr create(TKVDWaypoint waypoint) { return std::make_shared<TKVDWaypoint>(std::move(waypoint)); }
  static Ptr waypointWithCoordinate(TKVCoordinate coordinate, std::optional<std::string> title = {},
                                    TKVDWaypointSource source = TKVDWaypointSource::kApplication);
  static Ptr waypointWithPlaceID(std::string placeID, std::optional<std::string> title = {});

  /// A copy to edit. It has no indoor levels, which belong to the original position.
  TKVDWaypoint mutableCopy() const;

  bool isCoordinateValid() const;
  bool featureIDIsValid() const { return TKVFeatureIDIsValid(featureID); }
  std::string featureIDString() const { return TKVFeatureIDToString(featureID); }
  bool isSourceMyLocation() const { return source == TKVDWaypointSource::kMyLocation; }

  /// Whether `other` is the same place. Not symmetric: an untitled waypoint without a place ID ignores the other's.
  bool isEqual(const TKVDWaypoint& other) const;
  bool operator==(const TKVDWaypoint& other) const { return isEqual(other); }
  uint64_t hash() const;

  std::string shortDescription() const;
  std::string description() const { return shortDescription(); }
  void fields(foundation::Archive& archive);
};
