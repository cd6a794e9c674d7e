#include "navigation/directions/service/hybrid/hybrid_directions_service.h"

#include <utility>

namespace {

using Location = std::optional<TKVx_LOCULocationDescriptor>;

TKVx_XEJHybridDirectionsService::Response AsDirections(const TKVInFlightHybridRequest::Response& response) {
  return std::static_pointer_cast<const TKVx_PRWDFerrowDirectionsResponseProto>(response);
}

bool IsSuccess(const TKVInFlightHybridRequest::Response& response) {
  return AsDirections(response)->response().directions().status() == TKVx_QELVDDirections::SUCCESS;
}

}  // namespace

TKVx_XEJHybridDirectionsService::TKVx_XEJHybridDirectionsService(
    std::shared_ptr<const TKVKelvoryDirectionsService> service,
    std::shared_ptr<TKVOfflineDirectionsService> offlineService, std::shared_ptr<const TKVDASHConnection> connection,
    std::shared_ptr<const TKVTimingClock> clock)
    : TKVBaseHybridService(std::make_shared<TKVDASHConnectionLocationDelegate>(std::move(connection)),
                           std::move(clock)),
      service_(std::move(service)),
      offlineService_(std::move(offlineService)) {}

TKVHybridServiceTicket TKVx_XEJHybridDirectionsService::hybridDirectionsWithRequest(
    const TKVx_PRWDFerrowDirectionsRequestProto& message, TKVHybridFetchMode fetchMode, dispatch::Queue handlerQueue,
    Handler handler) {
  const auto shared = std::make_shared<const TKVx_PRWDFerrowDirectionsRequestProto>(message);
  Request::Plan plan = {.fetchMode = fetchMode,
                        .onlineRequestBlock = onlineStarter(shared),
                        .offlineRequestBlock = offlineStarter(shared),
                        .validateOfflineResponseBlock = IsSuccess};
  const auto request = std::make_shared<Request>(
      std::move(plan), std::move(handlerQueue),
      [handler = std::move(handler)](const Request::Response& response, const auto& status, const auto& error) {
        if (handler) handler(AsDirections(response), status, error);
      });
  sendHybridRequest(request);
  return TKVHybridServiceTicket(request);
}

TKVInFlightHybridRequest::Starter TKVx_XEJHybridDirectionsService::onlineStarter(Message message) {
  return
      [self = shared_from_this(), service = service_, message](const Request::Ptr& request, const Location& location) {
        TKVRPC call = service->RPCToGetDirectionsWithRequest(
            *message, [self, request](Response response, const Request::Error& error) {
              self->inFlightRequestDidReceiveOnlineResponse(request, std::move(response), error);
            });
        if (location) call.addLocationDescriptorOverride(*location);
        call.start();
      };
}

TKVInFlightHybridRequest::Starter TKVx_XEJHybridDirectionsService::offlineStarter(Message message) {
  if (!offlineService_) return nullptr;
  return [self = shared_from_this(), service = offlineService_, message](const Request::Ptr& request,
                                                                         const Location& location) {
    service->sendOffroadDirectionsRequest(
        *message, location, [self, request](Response response, const Request::Error& error) {
          dispatch::MainQueue().async(
              [=] { self->inFlightRequestDidReceiveOfflineResponse(request, response, error); });
        });
  };
}
