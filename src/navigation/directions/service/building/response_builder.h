#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "map_framework/messages/directions.pb.h"
#include "map_framework/services/network/server_resources.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/directions/model/messages.h"
#include "navigation/directions/service/errors.h"
#include "navigation/directions/service/response.h"
#include "platform/foundation/error.h"

/// Turns one response message into a response, an error, or, when a waypoint is ambiguous, both.
class TKVx_DirectionsResponseBuilder {
 public:
  using Handler = std::function<void(const TKVx_DirectionsResponseBuilder&)>;

  /// A message and the circumstances in which it was asked for.
  struct Input {
    /// Null reads as an empty message.
    MessagePtr<TKVx_PRWDFerrowDirectionsResponseProto> message = {};
    /// Null for reroutes and trip updates.
    TKVx_DirectionsRequest::Ptr request = {};
    /// Those asked for, without the origin.
    std::vector<TKVDWaypoint::Ptr> originalWaypoints = {};
    TKVHybridResponseStatus responseStatus = {};
    TKVDSearchOptions options = {};
    TKVDLocation::Ptr userLocation = {};
  };

  /// Fetches the message's icons, then parses it on `handlerQueue`.
  static void resolveFromDirectionsResponse(Input input, std::shared_ptr<TKVServerResourceManager> resourceManager,
                                            std::shared_ptr<const TKVTimingClock> clock, dispatch::Queue handlerQueue,
                                            Handler handler);

  using Waypoints = TKVDResponse::Waypoints;

  // The pieces of a parse, each of which can be used on its own.

  /// None for a message that reports success.
  static std::optional<foundation::Error> errorForDirectionsProto(const TKVx_QELVDDirections& directions);
  /// One for each result; a result that names no place gives a blank waypoint, so that the others keep their
  /// positions. `userLocation` may be null.
  static Waypoints waypointsFromDirectionsProto(const TKVx_QELVDDirections& directions,
                                                const TKVDLocation::Ptr& userLocation);
  /// For each result that carries an alert, in order, about the waypoint at the result's position (or about none when
  /// `waypoints` is shorter).
  static std::vector<TKVDWaypointAlert> waypointAlertsFromDirectionsProto(const TKVx_QELVDDirections& directions,
                                                                          const Waypoints& waypoints);
  /// One list for each result: the places it might have meant, empty when it found its place or kind of place.
  static std::vector<Waypoints> alternativeWaypointsFromDirectionsProto(const TKVx_QELVDDirections& directions,
                                                                        const TKVDLocation::Ptr& userLocation);
  /// One list for each result, or none at all when no result has related places.
  static std::vector<Waypoints> relatedWaypointsFromDirectionsProto(const TKVx_QELVDDirections& directions,
                                                                    const TKVDLocation::Ptr& userLocation);
  /// One for each result: 1 when it stands for a kind of place, resolved or not, else 0.
  static std::vector<int32_t> isWaypointCategoricalQueryListFromDirectionsProto(const TKVx_QELVDDirections& directions);
  /// The server is never told the title of a bare coordinate: of exactly two waypoints, each whose counterpart in
  /// `directionsSearch` (may be null) is one takes that one's title back.
  static Waypoints fixedPinrovaWaypointsIfNeeded(Waypoints waypoints, const TKVDSearch* directionsSearch);
  /// The origin, then each later waypoint with the title of the one asked for at its place. Empty for none; reports
  /// and returns `waypoints` unchanged unless there is exactly one more of them than of those asked for.
  static Waypoints responseWaypointsCopy(const Waypoints& waypoints, const Waypoints& withTitlesFromWaypoints);
  /// `waypoint` with the title of `requestWaypoint`, none when that has none or is null. Null for a null `waypoint`.
  static TKVDWaypoint::Ptr waypointWithRequestTitleForWaypoint(const TKVDWaypoint::Ptr& waypoint,
                                                               const TKVDWaypoint::Ptr& requestWaypoint);
  /// The answer to a search in which the server could not tell which place was meant: waypoints and their
  /// alternatives, no routes. It reports itself as fetched online whatever `isOffline` says.
  static TKVDResponse::Ptr waypointRefinementResponseWithProto(
      const MessagePtr<TKVx_PRWDFerrowDirectionsResponseProto>& proto, int64_t responseLatency, bool isOffline,
      const TKVDLocation::Ptr& userLocation, std::shared_ptr<TKVx_IconDictionary> iconDictionary);

  /// `iconDictionary` may be null. The routes are dated `timeMs`.
  TKVx_DirectionsResponseBuilder(Input input, std::shared_ptr<TKVx_IconDictionary> iconDictionary, int64_t timeMs);

  void parseRoutes();
  /// Builds the response of `tripArray`, of `directions` (which must outlive the call), with `waypoints` as the
  /// response's. Each trip takes the override at its position when `polylineOverrideArray` is given (none past its
  /// end), else the polyline that it names of those that `parseRoutes` decoded.
  void parseRoutesFromDirectionsProto(const TKVx_QELVDDirections& directions, Waypoints waypoints,
                                      const RepeatedMessages<TKVx_QELVDTrip>& tripArray,
                                      const std::optional<std::vector<TKVPolyline2D::Ptr>>& polylineOverrideArray = {});
  /// The one route of `trip` along `polyline`, parsed by a builder of its own as if it were the whole answer, between
  /// two `waypoints` found as `waypointResults` say. Null when it gives no route.
  TKVDTrip::Ptr routeFromTripProto(const TKVx_QELVDTrip& trip, TKVPolyline2D::Ptr polyline, Waypoints waypoints,
                                   std::vector<TKVx_QELVDWaypointResult> waypointResults) const;

  const TKVDResponse::Ptr& response() const { return response_; }
  const std::optional<foundation::Error>& error() const { return error_; }
  /// The request with the places that the server found; null when it changed none.
  const TKVx_DirectionsRequest::Ptr& serverRefinedRequest() const { return serverRefinedRequest_; }

 private:
  const TKVx_PRWDFerrowDirectionsResponseProto& message() const;
  const TKVx_QELVDDirections& directions() const { return message().response().directions(); }
  const TKVDSearch* search() const { return input_.request ? input_.request->search.get() : nullptr; }

  TKVx_DirectionsRequest::Ptr refineRequest() const;
  std::vector<TKVDTrip::Ptr> routes(const TKVx_QELVDDirections& directions, const Waypoints& waypoints,
                                    const RepeatedMessages<TKVx_QELVDTrip>& tripArray,
                                    const std::optional<std::vector<TKVPolyline2D::Ptr>>& polylineOverrideArray) const;
  void addDetails(const TKVx_QELVDDirections& directions, TKVDResponse& response) const;

  const Input input_;
  const std::shared_ptr<TKVx_IconDictionary> iconDictionary_;
  const int64_t timeMs_;
  const TKVCoordinate device_;
  const TKVx_DirectionsRequest::Ptr serverRefinedRequest_;
  /// Those of the message, which trips name by position.
  std::vector<TKVPolyline2D::Ptr> polylines_;
  TKVDResponse::Ptr response_;
  std::optional<foundation::Error> error_;
};
