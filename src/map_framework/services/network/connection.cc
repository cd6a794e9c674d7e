#include "map_framework/services/network/connection.h"

#include <algorithm>
#include <utility>

#include "map_framework/services/error_reporter.h"
#include "map_framework/services/host.h"
#include "map_framework/services/network/session_fetcher.h"
#include "map_framework/services/registry.h"
#include "map_framework/services/services.h"
#include "platform/foundation/notification_center.h"

namespace {

using foundation::Error;
using foundation::MakeURLError;
using foundation::URLError;

constexpr double kDefaultTimeoutSeconds = 30;

void SetDescriptor(std::vector<TKVx_LOCULocationDescriptor>& descriptors, TKVx_LOCULocationDescriptor descriptor) {
  const auto same = std::ranges::find(descriptors, descriptor.producer(), &TKVx_LOCULocationDescriptor::producer);
  (same == descriptors.end() ? descriptors.emplace_back() : *same) = std::move(descriptor);
}

void TrackReachability(std::atomic<bool>& offline, const std::optional<Error>& error) {
  if (error) {
    if (TKVIsOfflineError(*error)) offline = true;
  } else if (offline.exchange(false)) {
    dispatch::MainQueue().async(
        [] { foundation::NotificationCenter::defaultCenter().post(kTKVNetworkMonitoringNetworkFound); });
  }
}

}  // namespace

TKVDASHProtobufferRequest::TKVDASHProtobufferRequest(int requestID, std::string body, dispatch::Queue handlerQueue,
                                                     TKVTransport::Completion handler)
    : request_{.requestID = requestID, .body = std::move(body), .timeoutSeconds = kDefaultTimeoutSeconds},
      handlerQueue_(std::move(handlerQueue)),
      handler_(std::move(handler)) {}

void TKVDASHProtobufferRequest::addLocationDescriptorOverride(TKVx_LOCULocationDescriptor descriptor) {
  SetDescriptor(request_.locations, std::move(descriptor));
}

void TKVDASHProtobufferRequest::cancel() { takeHandler(); }

TKVTransport::Completion TKVDASHProtobufferRequest::takeHandler() {
  std::unique_lock lock(mutex_);
  const dispatch::ScheduledTask timeout = std::exchange(timeout_, {});
  TKVTransport::Completion handler = std::exchange(handler_, nullptr);
  lock.unlock();
  timeout.cancel();
  return handler;
}

TKVDASHConnection::TKVDASHConnection()
    : queue_(dispatch::Queue::serial("com.vorbel.Maps.Connection", dispatch::QoS::kUserInitiated)),
      fetcherService_(std::make_shared<TKVx_KJTSessionFetcherService>()),
      offline_(std::make_shared<std::atomic<bool>>(false)) {}

void TKVDASHConnection::sendRequest(const std::shared_ptr<TKVDASHProtobufferRequest>& request) {
  queue_.async(prepare(request));
}

void TKVDASHConnection::enqueueRequest(const std::shared_ptr<TKVDASHProtobufferRequest>& request) {
  dispatch::MainQueue().async([queue = queue_, send = prepare(request)] { queue.async(send); });
}

dispatch::Task TKVDASHConnection::prepare(const std::shared_ptr<TKVDASHProtobufferRequest>& request) {
  TKVTransportRequest outgoing = request->request_;
  outgoing.apiKey = TKVServices::APIKey();
  outgoing.navUsage = navUsage_;
  for (auto& override : std::exchange(outgoing.locations, locationDescriptors())) {
    SetDescriptor(outgoing.locations, std::move(override));
  }

  const TKVTransport::Completion finish = [request, offline = offline_](std::string body, std::optional<Error> error) {
    request->handlerQueue_.async([request, offline, body = std::move(body), error = std::move(error)]() mutable {
      const auto handler = request->takeHandler();
      if (!handler) return;
      TrackReachability(*offline, error);
      handler(std::move(body), std::move(error));
    });
  };
  {
    std::lock_guard lock(request->mutex_);
    request->timeout_ = dispatch::GlobalQueue().after(outgoing.timeoutSeconds,
                                                      [finish] { finish({}, MakeURLError(URLError::kTimedOut)); });
  }
  return [outgoing = std::move(outgoing), finish] {
    const auto transport = TKVx_QNVRegistry::shared().service<TKVTransport>();
    if (!transport) return finish({}, MakeURLError(URLError::kNotConnectedToInternet));
    transport->send(outgoing, finish);
  };
}

std::vector<TKVx_LOCULocationDescriptor> TKVDASHConnection::locationDescriptors() const {
  std::lock_guard lock(mutex_);
  return locationDescriptors_;
}

void TKVDASHConnection::setLocationDescriptors(std::vector<TKVx_LOCULocationDescriptor> descriptors) {
  std::lock_guard lock(mutex_);
  locationDescriptors_ = std::move(descriptors);
}
