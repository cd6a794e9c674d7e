#include "navigation/directions/service/online/online_services.h"

#include "map_framework/messages/request_ids.h"

TKVRPC TKVKelvoryDirectionsService::RPCToGetDirectionsWithRequest(const Request& request, Handler handler) const {
  return DASHRequestWithProto<TKVx_PRWDFerrowDirectionsResponseProto>(request, kTKVRequestIDDirections,
                                                                      std::move(handler));
}

TKVRPC TKVKelvoryLocationService::RPCToGetLocationShiftWithRequest(const Request& request, Handler handler) const {
  return DASHRequestWithProto<TKVx_PRWLocationShiftResponseProto>(request, kTKVRequestIDLocationShift,
                                                                  std::move(handler));
}

std::optional<TKVRPC> TKVKelvoryLocationService::RPCToSnapToPlaceWithRequest(const SnapToPlaceRequest&,
                                                                             SnapToPlaceHandler) const {
  return std::nullopt;
}
