#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/directions/model/search/search_options.h"
#include "navigation/directions/model/waypoints/waypoint_options.h"

class TKVx_QELVCamera;

/// The part a waypoint plays in a search.
enum class TKVDWaypointRole { kStart = 0, kDestination = 1, kIntermediate = 3 };

/// One query for directions. Searches that differ only in where the device is are equal, so that they can key a cache.
struct TKVDSearch {
  using Ptr = std::shared_ptr<const TKVDSearch>;

  TKVDWaypoint::Ptr startingPoint = {};
  /// In the order of visiting; the last is the destination.
  std::vector<TKVDWaypoint::Ptr> waypoints = {};
  XEJTravelMode travelMode = XEJTravelMode::kDriving;
  /// What the user was looking at, which helps the server to make sense of texts.
  MessagePtr<TKVx_QELVCamera> camera = {};
  TKVDSearchOptions options = {};
  TKVDWaypointOptions waypointOptions = {};
  std::optional<std::string> preferredTransitPatternToken = {};
  int32_t transitPatternMatchingMode = 0;
  int32_t unspecifiedTransitPattern = 0;
  std::optional<std::string> transitRouteStartSpecifier = {};

  static Ptr create(TKVDSearch search) { return std::make_shared<TKVDSearch>(std::move(search)); }

  TKVDWaypoint::Ptr destination() const { return waypoints.empty() ? nullptr : waypoints.back(); }
  /// 0 is the starting point. Null beyond the destination.
  TKVDWaypoint::Ptr waypointAtIndex(size_t index) const;
  /// The ends are recognised by identity, the others by equality. A stranger counts as the start.
  TKVDWaypointRole waypointRoleForWaypoint(const TKVDWaypoint::Ptr& waypoint) const;

  /// It has a start and a destination, and never stays in one place.
  bool isValid() const;
  /// An end that is the device's location has a coordinate.
  bool hasValidMyLocationCoordinates() const;
  /// Whether the device has moved less than `deltaMeters` between the two searches, if that matters to them.
  bool isMyLocationClose(const TKVDSearch& other, double deltaMeters) const;

  // Edits of `waypoints`. A null waypoint or an index out of range changes nothing.
  void insertWaypoint(TKVDWaypoint::Ptr waypoint, size_t index);
  void replaceWaypointAtIndex(size_t index, TKVDWaypoint::Ptr waypoint);
  void removeWaypointAtIndex(size_t index);
  /// Replaces the last waypoint, or adds the first. Null removes the last.
  void setDestination(TKVDWaypoint::Ptr waypoint);

  std::string description() const;
  uint64_t hash() const;
  void fields(foundation::Archive& archive);
  bool operator==(const TKVDSearch& other) const;
};

// Derived searches. A null search gives null; the first two give `search` itself when nothing would change.

/// Moves the end that is the device's location, the destination if both are, to `position`.
TKVDSearch::Ptr DirectionsSearchWithUpdatedMyLocation(const TKVDSearch::Ptr& search,
                                                      std::optional<TKVCoordinate> position);
TKVDSearch::Ptr DirectionsSearchWithStrictTravelMode(const TKVDSearch::Ptr& search, XEJTravelMode mode);
TKVDSearch::Ptr DirectionsSearchWithOptions(const TKVDSearch::Ptr& search, TKVDSearchOptions options);
