#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "map_framework/messages/directions.pb.h"
#include "map_framework/services/network/server_resources.h"
#include "map_framework/services/timing_clock.h"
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

  static std::optional<foundation::Error> errorForDirectionsProto(const TKVx_QELVDDirections& directions);

  /// `iconDictionary` may be null. The routes are dated `timeMs`.
  TKVx_DirectionsResponseBuilder(Input input, std::shared_ptr<TKVx_IconDictionary> iconDictionary, int64_t timeMs);

  void parseRoutes();

  const TKVDResponse::Ptr& response() const { return response_; }
  const std::optional<foundation::Error>& error() const { return error_; }
  /// The request with the places that the server found; null when it changed none.
  const TKVx_DirectionsRequest::Ptr& serverRefinedRequest() const { return serverRefinedRequest_; }

 private:
  const TKVx_PRWDFerrowDirectionsResponseProto& message() const;
  const TKVx_QELVDDirections& directions() const { return message().response().directions(); }
  const TKVDSearch* search() const { return input_.request ? input_.request->search.get() : nullptr; }

  TKVx_DirectionsRequest::Ptr refineRequest() const;
  TKVDResponse::Waypoints titledWaypoints() const;
  /// Everything that does not depend on there being routes.
  TKVDResponse responseWithWaypoints(TKVDResponse::Waypoints waypoints) const;
  void addRoutes(TKVDResponse& response) const;
  void addDetails(TKVDResponse& response) const;

  const Input input_;
  const std::shared_ptr<TKVx_IconDictionary> iconDictionary_;
  const int64_t timeMs_;
  const TKVCoordinate device_;
  const TKVx_DirectionsRequest::Ptr serverRefinedRequest_;
  TKVDResponse::Ptr response_;
  std::optional<foundation::Error> error_;
};
