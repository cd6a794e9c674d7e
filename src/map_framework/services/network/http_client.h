#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/foundation/error.h"

/// One request; without a body it is a GET.
struct TKVHTTPRequest {
  std::string url;
  std::map<std::string, std::string> headers = {};
  std::optional<std::string> body = std::nullopt;  ///< Makes it a POST.
  double timeoutSeconds = 60;
};

/// The status and body of an answer, or the error that kept one from coming.
struct TKVHTTPResponse {
  int status = 0;
  std::string body = {};
  std::optional<foundation::Error> error = std::nullopt;  ///< Set when no answer came.
};

/// The edge at which HTTP leaves the process. A host may install its own in the registry.
class TKVHTTPClient {
 public:
  using Completion = std::function<void(TKVHTTPResponse)>;

  virtual ~TKVHTTPClient() = default;

  /// Must not block. Calls `completion` once, from any thread. After a stop request the answer is ignored.
  virtual void perform(const TKVHTTPRequest& request, std::stop_token stop, Completion completion) = 0;
};

/// The default client. It speaks HTTP and HTTPS only, verifies certificates and never redirects to a weaker scheme.
class TKVCurlHTTPClient : public TKVHTTPClient {
 public:
  void perform(const TKVHTTPRequest& request, std::stop_token stop, Completion completion) override;
};
