#pragma once

#include <optional>

#include "map_framework/messages/directions.pb.h"
#include "map_framework/services/network/hybrid_fetcher.h"
#include "navigation/location/chain/location_shift_service.h"

// The remote services. Their handlers run on the main queue.

/// Finds routes.
class TKVKelvoryDirectionsService : public TKVHybridGRPCService {
 public:
  using Request = TKVx_PRWDFerrowDirectionsRequestProto;
  using Handler = TKVDASHProtobufferRequest::Handler<TKVx_PRWDFerrowDirectionsResponseProto>;

  using TKVHybridGRPCService::TKVHybridGRPCService;

  TKVRPC RPCToGetDirectionsWithRequest(const Request& request, Handler handler) const;
  void getDirectionsWithRequest(const Request& request, Handler handler) const {
    RPCToGetDirectionsWithRequest(request, std::move(handler)).start();
  }
};

/// Says how positions must be shifted to match the map.
class TKVKelvoryLocationService : public TKVHybridGRPCService, public TKVLocationShiftService {
 public:
  using Request = TKVx_PRWLocationShiftRequestProto;

  using TKVHybridGRPCService::TKVHybridGRPCService;

  TKVRPC RPCToGetLocationShiftWithRequest(const Request& request, Handler handler) const;
  void getLocationShiftWithRequest(const Request& request, Handler handler) override {
    RPCToGetLocationShiftWithRequest(request, std::move(handler)).start();
  }

  using SnapToPlaceRequest = TKVx_PRWSnapToPlaceRequestProto;
  using SnapToPlaceHandler = TKVDASHProtobufferRequest::Handler<TKVx_PRWSnapToPlaceResponseProto>;

  /// None: the servers have no call that snaps a point to a place.
  std::optional<TKVRPC> RPCToSnapToPlaceWithRequest(const SnapToPlaceRequest& request,
                                                    SnapToPlaceHandler handler) const;
  /// Sends nothing, so `handler` is never called.
  void snapToPlaceWithRequest(const SnapToPlaceRequest& request, SnapToPlaceHandler handler) const {
    if (auto rpc = RPCToSnapToPlaceWithRequest(request, std::move(handler))) rpc->start();
  }
};
