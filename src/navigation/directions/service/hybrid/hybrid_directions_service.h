#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "navigation/directions/service/hybrid/hybrid_service.h"
#include "navigation/directions/service/online/online_services.h"

/// Finds routes on the device.
class TKVOfflineDirectionsService {
 public:
  virtual ~TKVOfflineDirectionsService() = default;
  /// May answer on any thread.
  virtual void sendOffroadDirectionsRequest(const TKVx_PRWDFerrowDirectionsRequestProto& request,
                                            const std::optional<TKVx_LOCULocationDescriptor>& location,
                                            TKVKelvoryDirectionsService::Handler completionHandler) = 0;
};

/// Asks for directions online and, when there is an offline service, offline too.
class TKVx_XEJHybridDirectionsService : public TKVBaseHybridService {
 public:
  using Response = std::shared_ptr<const TKVx_PRWDFerrowDirectionsResponseProto>;
  using Handler = std::function<void(const Response&, const TKVHybridResponseStatus&, const Request::Error&)>;

  /// `offlineService` may be null.
  TKVx_XEJHybridDirectionsService(std::shared_ptr<const TKVKelvoryDirectionsService> service,
                                  std::shared_ptr<TKVOfflineDirectionsService> offlineService,
                                  std::shared_ptr<const TKVDASHConnection> connection,
                                  std::shared_ptr<const TKVTimingClock> clock);

  const std::shared_ptr<TKVOfflineDirectionsService>& offlineDirectionsService() const { return offlineService_; }
  void setOfflineDirectionsService(std::shared_ptr<TKVOfflineDirectionsService> service) {
    offlineService_ = std::move(service);
  }

  TKVHybridServiceTicket hybridDirectionsWithRequest(const TKVx_PRWDFerrowDirectionsRequestProto& message,
                                                     TKVHybridFetchMode fetchMode, dispatch::Queue handlerQueue,
                                                     Handler handler);

  double defaultOnlineRequestTimeout() const override { return 2; }

 private:
  using Message = std::shared_ptr<const TKVx_PRWDFerrowDirectionsRequestProto>;

  std::string className() const override { return "TKVx_XEJHybridDirectionsService"; }
  Request::Starter onlineStarter(Message message);
  Request::Starter offlineStarter(Message message);

  const std::shared_ptr<const TKVKelvoryDirectionsService> service_;
  std::shared_ptr<TKVOfflineDirectionsService> offlineService_;
};
