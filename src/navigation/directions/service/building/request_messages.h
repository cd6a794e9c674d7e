#pragma once

#include <optional>
#include <string>
#include <vector>

#include "map_framework/messages/directions.pb.h"
#include "navigation/directions/service/directions_service.h"
#include "navigation/settings/user_defaults.h"

/// Writes the messages that ask for directions, and reads searches back from them.
class TKVx_DirectionsProtoUtil {
 public:
  using RequestProto = TKVx_PRWDFerrowDirectionsRequestProto;
  using ResponseProto = TKVx_PRWDFerrowDirectionsResponseProto;

  /// The first request of a journey. `request` must have a search.
  static RequestProto directionsRequestProtoWithDirectionsRequest(const TKVx_DirectionsRequest& request,
                                                                  XEJDistanceUnit distanceUnit,
                                                                  const TKVCoreClientParameters& clientParameters);
  /// A reroute or a trip update, for the selected route of `journey`.
  static RequestProto requestProtoForTripUpdateWithParameters(TKVx_PRWDUpdateRouteParamsProto::UpdateType updateType,
                                                              TKVx_PRWDOptions options,
                                                              const TKVDJourneyParameters& journey,
                                                              bool addMyLocationWaypoint, XEJDistanceUnit distanceUnit,
                                                              const TKVCoreClientParameters& clientParameters);

  // Requests without waypoints.
  static RequestProto requestProtoForTravelMode(XEJTravelMode travelMode, const MessagePtr<TKVx_QELVCamera>& camera,
                                                XEJDistanceUnit distanceUnit,
                                                std::optional<std::string> preferredRideProviderToken,
                                                const foundation::Value::Dictionary& savedDirectionsOptions,
                                                std::vector<int32_t> supportedPartnerAppIDs);
  static RequestProto defaultRequestProtoFromUserDefaults(const TKVDUserDefaults& defaults,
                                                          std::vector<int32_t> supportedPartnerAppIDs,
                                                          std::optional<std::string> preferredRideProviderToken,
                                                          const MessagePtr<TKVx_QELVCamera>& camera);

  // Both give nothing for a message without off-street parking.
  static std::optional<TKVx_WaypointParkingOptions> parkingOptionsWithOptionsProto(const TKVx_QELVDWaypointQuery& query,
                                                                                   TKVCoordinate userCoordinate);
  static std::optional<TKVx_WaypointParkingOptions> parkingOptionsWithDetailsProto(
      const TKVx_QELVDParkingDetails& details, TKVCoordinate userCoordinate);

  /// The search from the first to the last place of a response, in the way that `request` asked.
  static TKVDSearch directionsSearchFromDirectionsResponseProto(const ResponseProto& response,
                                                                const RequestProto& request, TKVDSearchOptions options,
                                                                TKVCoordinate userCoordinate);

  /// A copy without lines, texts, traffic and tokens. Each trip's polyline index becomes its number of vertices.
  static ResponseProto trimmedResponseForResponse(ResponseProto response);
};
