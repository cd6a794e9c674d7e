#pragma once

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
};

/// Turns the trip messages of one directions message, which must outlive it, into trips.
class TripAssembler {
 public:
  TripAssembler(const TKVx_QELVDDirections& directions, TripContext context);

  /// One for each trip message, in order.
  std::vector<TKVDTrip::Ptr> routes() const;

 private:
  using Notices = std::vector<TKVx_DirectionsNotice::Ptr>;

  TKVDTrip::Ptr route(const TKVx_QELVDTrip& message, TKVPolyline2D::Ptr polyline, int32_t tripIndex) const;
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
