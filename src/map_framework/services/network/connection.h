#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/services/network/transport.h"
#include "platform/dispatch/queue.h"

class TKVx_KJTSessionFetcherService;

/// A request message and who is to hear the answer. It can be sent once.
class TKVDASHProtobufferRequest {
 public:
  /// Gets either a response or an error, never both.
  template <typename Response>
  using Handler = std::function<void(std::shared_ptr<const Response>, const std::optional<foundation::Error>&)>;

  template <typename Response>
  static std::shared_ptr<TKVDASHProtobufferRequest> requestWithID(int requestID,
                                                                  const google::protobuf::MessageLite& protobuffer,
                                                                  dispatch::Queue handlerQueue,
                                                                  Handler<Response> handler) {
    auto parse = [handler = std::move(handler)](const std::string& body, std::optional<foundation::Error> error) {
      auto response = std::make_shared<Response>();
      if (!error && !response->ParseFromString(body)) {
        error = foundation::MakeURLError(foundation::URLError::kCannotParseResponse);
      }
      if (handler) handler(error ? nullptr : std::move(response), error);
    };
    return std::shared_ptr<TKVDASHProtobufferRequest>(new TKVDASHProtobufferRequest(
        requestID, protobuffer.SerializePartialAsString(), std::move(handlerQueue), std::move(parse)));
  }

  int requestID() const { return request_.requestID; }

  // Set these before sending.
  void setHttpTimeout(double seconds) { request_.timeoutSeconds = seconds; }
  /// Sends `descriptor` in place of the connection's one from the same producer.
  void addLocationDescriptorOverride(TKVx_LOCULocationDescriptor descriptor);

  /// The handler is not called, unless it already has been.
  void cancel();

 private:
  friend class TKVDASHConnection;

  TKVDASHProtobufferRequest(int requestID, std::string body, dispatch::Queue handlerQueue,
                            TKVTransport::Completion handler);
  /// Empty once the request has been answered or cancelled.
  TKVTransport::Completion takeHandler();

  TKVTransportRequest request_;
  const dispatch::Queue handlerQueue_;
  std::mutex mutex_;
  TKVTransport::Completion handler_;
  dispatch::ScheduledTask timeout_;
};

/// Told where the device is, and where the asked-for directions start, each time either changes; an empty list when
/// neither is known.
class TKVLocationDescriptorListener {
 public:
  virtual ~TKVLocationDescriptorListener() = default;
  virtual void setLocationDescriptors(std::vector<TKVx_LOCULocationDescriptor> descriptors) = 0;
};

/// Sends requests, with the device's location, over the host's transport. Without a transport they fail as offline.
/// Every request that is not cancelled is answered exactly once, if need be with a time-out. Thread-safe.
class TKVDASHConnection : public TKVLocationDescriptorListener {
 public:
  TKVDASHConnection();

  void sendRequest(const std::shared_ptr<TKVDASHProtobufferRequest>& request);
  /// For a request that nobody waits for: it lets those sent in the same turn of the main queue go first.
  void enqueueRequest(const std::shared_ptr<TKVDASHProtobufferRequest>& request);

  std::vector<TKVx_LOCULocationDescriptor> locationDescriptors() const;
  void setLocationDescriptors(std::vector<TKVx_LOCULocationDescriptor> descriptors) override;

  /// It goes with every request from now on.
  void setNavUsage(TKVNavUsage usage) { navUsage_ = usage; }
  TKVNavUsage navUsage() const { return navUsage_; }

  /// For what is fetched over plain HTTP rather than from the servers.
  const std::shared_ptr<TKVx_KJTSessionFetcherService>& fetcherService() const { return fetcherService_; }

 private:
  /// Starts the time-out and returns the task that hands the request to the transport.
  dispatch::Task prepare(const std::shared_ptr<TKVDASHProtobufferRequest>& request);

  const dispatch::Queue queue_;
  const std::shared_ptr<TKVx_KJTSessionFetcherService> fetcherService_;
  const std::shared_ptr<std::atomic<bool>> offline_;  ///< Shared with requests in flight.
  std::atomic<TKVNavUsage> navUsage_ = TKVNavUsage::kNone;
  mutable std::mutex mutex_;
  std::vector<TKVx_LOCULocationDescriptor> locationDescriptors_;
};
