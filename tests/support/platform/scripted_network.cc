#include "support/platform/scripted_network.h"

#include "map_framework/services/registry.h"
#include "platform/dispatch/queue.h"
#include "platform/dispatch/run_loop.h"

void ScriptedTransport::Call::respond(const google::protobuf::MessageLite& response) const {
  completion(response.SerializePartialAsString(), std::nullopt);
  dispatch::RunUntilIdle();
}

void ScriptedTransport::Call::fail(foundation::Error error) const {
  completion({}, std::move(error));
  dispatch::RunUntilIdle();
}

std::shared_ptr<ScriptedTransport> ScriptedTransport::install() {
  auto transport = std::make_shared<ScriptedTransport>();
  TKVx_QNVRegistry::shared().install<TKVTransport>(transport);
  return transport;
}

std::vector<ScriptedTransport::Call> ScriptedTransport::calls(std::optional<int> requestID) const {
  dispatch::RunUntilIdle();
  std::vector<Call> calls = calls_;
  if (requestID) std::erase_if(calls, [&](const Call& call) { return call.request.requestID != *requestID; });
  return calls;
}

void ScriptedTransport::send(const TKVTransportRequest& request, Completion completion) {
  calls_.push_back({request, std::move(completion)});
}

std::shared_ptr<ScriptedHTTPClient> ScriptedHTTPClient::install() {
  auto client = std::make_shared<ScriptedHTTPClient>();
  TKVx_QNVRegistry::shared().install<TKVHTTPClient>(client);
  return client;
}

void ScriptedHTTPClient::perform(const TKVHTTPRequest& request, std::stop_token, Completion completion) {
  requests.push_back(request);
  TKVHTTPResponse response{.error = foundation::MakeURLError(foundation::URLError::kNotConnectedToInternet)};
  if (!responses.empty()) {
    response = std::move(responses.front());
    responses.pop_front();
  }
  dispatch::GlobalQueue().after(delaySeconds, [completion, response] { completion(response); });
}
