#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "map_framework/services/network/http_client.h"
#include "map_framework/services/network/retry_policy.h"

/// The domain of answers that are not a success. The code is the HTTP status.
inline constexpr char kTKVHTTPStatusErrorDomain[] = "com.vorbel.HTTPStatus";

/// Fetches one URL. Set it up, then begin; it keeps itself alive until it has finished or is stopped.
///
/// HTTPS is always allowed; plain HTTP only when listed as an insecure scheme; "data:" URLs, and plain HTTP to this
/// machine, when local requests are.
class TKVx_KJTSessionFetcher : public std::enable_shared_from_this<TKVx_KJTSessionFetcher> {
 public:
  /// Gets either the bytes or an error, on the main queue.
  using Handler = std::function<void(std::optional<std::string> data, const std::optional<foundation::Error>& error)>;
  /// Adds credentials to a request. It is used over HTTPS only.
  using Authorizer = std::function<void(TKVHTTPRequest&)>;

  static std::shared_ptr<TKVx_KJTSessionFetcher> fetcherWithRequest(TKVHTTPRequest request);

  TKVHTTPRequest& request() { return request_; }
  void setAllowedInsecureSchemes(std::vector<std::string> schemes) { insecureSchemes_ = std::move(schemes); }
  void setAllowLocalhostRequest(bool allow) { allowsLocalhost_ = allow; }
  void setAuthorizer(Authorizer authorizer) { authorizer_ = std::move(authorizer); }
  /// Tries again after failures that may pass: no connection, a time-out, a busy server.
  void setRetryEnabled(bool enabled) { retryEnabled_ = enabled; }
  /// Says what the fetch is for, to someone debugging.
  const std::string& comment() const { return comment_; }
  void setComment(std::string comment) { comment_ = std::move(comment); }

  /// Call once, from any thread. The handler is never called before this returns to the main queue.
  void beginFetch(Handler handler);
  /// The handler is not called afterwards.
  void stopFetching() { stop_.request_stop(); }

 private:
  explicit TKVx_KJTSessionFetcher(TKVHTTPRequest request) : request_(std::move(request)) {}

  void attempt();
  void receive(TKVHTTPResponse response);

  TKVHTTPRequest request_;
  std::vector<std::string> insecureSchemes_;
  bool allowsLocalhost_ = false;
  Authorizer authorizer_;
  bool retryEnabled_ = false;
  std::string comment_;

  Handler handler_;
  std::stop_source stop_;
  int attempts_ = 0;
};

/// Makes fetchers with common settings. Set those before the service is shared.
class TKVx_KJTSessionFetcherService {
 public:
  std::shared_ptr<TKVx_KJTSessionFetcher> fetcherWithRequest(TKVHTTPRequest request) const;

  void setAllowLocalhostRequest(bool allow) { allowsLocalhost_ = allow; }
  void setAuthorizer(TKVx_KJTSessionFetcher::Authorizer authorizer) { authorizer_ = std::move(authorizer); }

 private:
  bool allowsLocalhost_ = false;
  TKVx_KJTSessionFetcher::Authorizer authorizer_;
};
