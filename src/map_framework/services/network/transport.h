#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/messages/location.pb.h"
#include "platform/foundation/error.h"

/// How the process is using navigation.
enum class TKVNavUsage { kNone = 0, kIdle = 1, kGuiding = 2 };

/// One call to the servers.
struct TKVTransportRequest {
  int requestID = 0;  ///< Which call it is (map_framework/messages/request_ids.h).
  std::string body;   ///< The serialised request message.
  /// Where the device is, at most one descriptor for each producer.
  std::vector<TKVx_LOCULocationDescriptor> locations = {};
  std::string apiKey = {};
  double timeoutSeconds = 0;  ///< After this the answer is no longer awaited.
  TKVNavUsage navUsage = TKVNavUsage::kNone;
};

/// The way to the servers, which the host installs with `TKVServices::setTransport`.
class TKVTransport {
 public:
  /// Takes the serialised response, or an error. Call it from any thread; only the first call counts.
  using Completion = std::function<void(std::string body, std::optional<foundation::Error> error)>;

  virtual ~TKVTransport() = default;

  /// Called on the connection's serial background queue. Work done here holds up the requests behind it.
  virtual void send(const TKVTransportRequest& request, Completion completion) = 0;
};
