#pragma once

#include "map_framework/messages/location.pb.h"
#include "map_framework/services/network/connection.h"

/// Tells how positions near a point must be moved to lie on the map.
class TKVLocationShiftService {
 public:
  using Handler = TKVDASHProtobufferRequest::Handler<TKVx_PRWLocationShiftResponseProto>;

  virtual ~TKVLocationShiftService() = default;
  /// `handler` may be called on any queue.
  virtual void getLocationShiftWithRequest(const TKVx_PRWLocationShiftRequestProto& request, Handler handler) = 0;
};
