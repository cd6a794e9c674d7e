#pragma once

#include <memory>
#include <utility>

#include "map_framework/services/network/connection.h"

/// Carries the calls of the remote services to the connection.
class TKVHybridFetcher {
 public:
  explicit TKVHybridFetcher(std::shared_ptr<TKVDASHConnection> connection) : connection_(std::move(connection)) {}

  const std::shared_ptr<TKVDASHConnection>& connection() const { return connection_; }

 private:
  std::shared_ptr<TKVDASHConnection> connection_;
};

/// A call that has been made ready. Once started it runs to its end without this handle.
class TKVRPC {
 public:
  TKVRPC(std::shared_ptr<TKVDASHConnection> connection, std::shared_ptr<TKVDASHProtobufferRequest> request)
      : connection_(std::move(connection)), request_(std::move(request)) {}

  void addLocationDescriptorOverride(TKVx_LOCULocationDescriptor descriptor) {
    request_->addLocationDescriptorOverride(std::move(descriptor));
  }
  void start() { connection_->sendRequest(request_); }
  void cancel() { request_->cancel(); }

 private:
  std::shared_ptr<TKVDASHConnection> connection_;
  std::shared_ptr<TKVDASHProtobufferRequest> request_;
};

/// The base of a remote service, whose methods name the request ID and the response type of each call.
class TKVHybridGRPCService {
 public:
  explicit TKVHybridGRPCService(std::shared_ptr<TKVHybridFetcher> fetcher) : fetcher_(std::move(fetcher)) {}
  virtual ~TKVHybridGRPCService() = default;

 protected:
  /// The handler runs on the main queue.
  template <typename Response>
  TKVRPC DASHRequestWithProto(const google::protobuf::MessageLite& request, int requestID,
                              TKVDASHProtobufferRequest::Handler<Response> handler) const {
    return {fetcher_->connection(), TKVDASHProtobufferRequest::requestWithID<Response>(
                                        requestID, request, dispatch::MainQueue(), std::move(handler))};
  }

 private:
  std::shared_ptr<TKVHybridFetcher> fetcher_;
};
