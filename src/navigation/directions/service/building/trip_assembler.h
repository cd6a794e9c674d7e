#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/messages/directions.pb.h"
#include "navigation/directions/model/trips/trip.h"

/// What the trips of one response have in common.
struct TripContext {
  /// One for each waypoint result.
  std::vector<TKVDWaypoint::Ptr> waypoints = {};
  TKVDSearchOptions options = {};
  /// The search asked for a route without steps or stairs.
  bool wheelchairAccessible = false;
  TKVCoordinate deviceCoordinate = kTKVCoordinateInvalid;
  std::shared_ptr<TKVx_IconDictionary> iconDictionary = {};
  std::optional<std::string> ei = {};
  bool isOffline = false;
  int64_t timeMs = 0;
  /// Builds the walk from a car park along a polyline between two waypoints found as the results say. Must be set.
  std::function<TKVDTrip::Ptr(const TKVx_QELVDTrip& trip, TKVPolyline2D::Ptr polyline,
                              std::vector<TKVDWaypoint::Ptr> waypoints,
                              std::vector<TKVx_QELVDWaypointResult> waypointResults)>
      walkingRoute = {};
};

/// Turns the trip messages of one directions message, which must outlive it, into trips.
class TripAssembler {
 public:
  TripAssembler(const TKVx_QELVDDirections& directions, TripContext context);

  /// The trip of `message`, the one at `tripIndex` of the answer, along `polyline` (may be null).
  TKVDTrip::Ptr route(const TKVx_QELVDTrip& message, TKVPolyline2D::Ptr polyline, int32_t tripIndex) const;

 private:
  using Notices = std::vector<TKVx_DirectionsNotice::Ptr>;

  void readContext(TKVDTripValues& trip) const;
  void readTraffic(const TKVx_QELVDTrip& message, TKVDTripValues& trip) const;
  Notices summaryNotices(const TKVx_QELVDSummary& summary, const TKVDTripValues& trip) const;
  Notices notices(const RepeatedMessages<TKVx_QELVDNotice>& messages, XEJTravelMode mode) const;
  TKVDPath::Ptr path(const TKVx_QELVDPath& message, const TKVDTripValues& trip) const;
  TKVDParkingDetails parkingDetails() const;
  std::optional<TKVDWaypointParkingDetails> parkingDetailsForWaypoint(int index) const;

  const TKVx_QELVDDirections& directions_;
  const TripContext context_;
  const std::shared_ptr<const std::string> directionsBytes_;
};
