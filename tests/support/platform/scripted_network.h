#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "map_framework/services/network/http_client.h"
#include "map_framework/services/network/transport.h"

/// Holds every request to the servers until the test answers it. Requests arrive while the queues run.
class ScriptedTransport : public TKVTransport {
 public:
  struct Call {
    TKVTransportRequest request;
    Completion completion;

    template <typename Request>
    Request message() const {
      Request parsed;
      parsed.ParseFromString(request.body);
      return parsed;
    }

    // Each of these then runs the queues until they are idle.
    void respond(const google::protobuf::MessageLite& response) const;
    void fail(foundation::Error error = foundation::MakeURLError(foundation::URLError::kNotConnectedToInternet)) const;
  };

  /// A new transport, installed in the registry.
  static std::shared_ptr<ScriptedTransport> install();

  /// Runs the queues until they are idle, then returns all calls so far, or those with one ID.
  std::vector<Call> calls(std::optional<int> requestID = std::nullopt) const;

  void send(const TKVTransportRequest& request, Completion completion) override;

 private:
  std::vector<Call> calls_;
};

/// Answers HTTP requests from a list, and as offline when that is used up. A `TestPlatform` starts with an empty one.
class ScriptedHTTPClient : public TKVHTTPClient {
 public:
  /// A new client, installed in the registry.
  static std::shared_ptr<ScriptedHTTPClient> install();

  void perform(const TKVHTTPRequest& request, std::stop_token stop, Completion completion) override;

  std::deque<TKVHTTPResponse> responses;
  double delaySeconds = 0;
  std::vector<TKVHTTPRequest> requests;
};
