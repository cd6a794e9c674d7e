#include "map_framework/services/network/session_fetcher.h"

#include <algorithm>
#include <utility>

#include <absl/strings/ascii.h>
#include <absl/strings/escaping.h>

#include "map_framework/services/error_reporter.h"
#include "map_framework/services/registry.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/url.h"

namespace {

using foundation::MakeURLError;
using foundation::URLError;

constexpr int kStatusOK = 200;

bool IsLocalhost(const std::string& authority) {
  if (authority.find('@') != std::string::npos) return false;  // What looks like the host would be a user name.
  for (const std::string host : {"localhost", "127.0.0.1", "[::1]"}) {
    if (authority == host || authority.starts_with(host + ":")) return true;
  }
  return false;
}

/// `content` is "[type][;base64],data".
TKVHTTPResponse DecodeDataURL(const std::string& content) {
  const size_t comma = content.find(',');
  if (comma == std::string::npos) return {.error = MakeURLError(URLError::kBadURL)};
  const std::string data = foundation::PercentDecode(content.substr(comma + 1));
  if (!content.substr(0, comma).ends_with(";base64")) return {kStatusOK, data};
  std::string decoded;
  if (!absl::Base64Unescape(data, &decoded)) return {.error = MakeURLError(URLError::kBadURL)};
  return {kStatusOK, decoded};
}

bool MayPass(const TKVHTTPResponse& response) {
  constexpr int kTransientStatuses[] = {408, 429, 502, 503, 504};
  return response.error ? TKVIsOfflineError(*response.error)
                        : std::ranges::count(kTransientStatuses, response.status) > 0;
}

}  // namespace

std::shared_ptr<TKVx_KJTSessionFetcher> TKVx_KJTSessionFetcher::fetcherWithRequest(TKVHTTPRequest request) {
  return std::shared_ptr<TKVx_KJTSessionFetcher>(new TKVx_KJTSessionFetcher(std::move(request)));
}

void TKVx_KJTSessionFetcher::beginFetch(Handler handler) {
  handler_ = std::move(handler);
  attempt();
}

void TKVx_KJTSessionFetcher::attempt() {
  ++attempts_;
  const auto finish = [self = shared_from_this()](TKVHTTPResponse response) {
    dispatch::MainQueue().async(
        [self, response = std::move(response)]() mutable { self->receive(std::move(response)); });
  };
  if (stop_.stop_requested()) return finish({});
  const auto url = foundation::URLComponents::parse(request_.url);
  if (!url || !url->scheme) return finish({.error = MakeURLError(URLError::kBadURL)});

  const std::string scheme = absl::AsciiStrToLower(*url->scheme);
  if (scheme == "data" && allowsLocalhost_) return finish(DecodeDataURL(url->path));
  const bool allowsHTTP = std::ranges::count(insecureSchemes_, "http") > 0 ||
                          (allowsLocalhost_ && IsLocalhost(url->authority.value_or("")));
  if (scheme != "https" && !(scheme == "http" && allowsHTTP)) {
    return finish({.error = MakeURLError(URLError::kUnsupportedURL)});
  }

  TKVHTTPRequest request = request_;
  if (authorizer_ && scheme == "https") authorizer_(request);
  TKVx_QNVRegistry::shared().serviceOrDefault<TKVHTTPClient, TKVCurlHTTPClient>()->perform(request, stop_.get_token(),
                                                                                           finish);
}

void TKVx_KJTSessionFetcher::receive(TKVHTTPResponse response) {
  constexpr TKVRetryPolicy kPolicy;
  if (retryEnabled_ && MayPass(response) && attempts_ < kPolicy.maxAttempts) {
    dispatch::MainQueue().after(kPolicy.delayAfterAttempt(attempts_), [self = shared_from_this()] { self->attempt(); });
    return;
  }
  const Handler handler = std::exchange(handler_, nullptr);
  if (!handler || stop_.stop_requested()) return;
  if (response.error) return handler(std::nullopt, response.error);
  if (response.status / 100 != kStatusOK / 100) {
    return handler(std::nullopt, foundation::Error{kTKVHTTPStatusErrorDomain, response.status});
  }
  handler(std::move(response.body), std::nullopt);
}

std::shared_ptr<TKVx_KJTSessionFetcher> TKVx_KJTSessionFetcherService::fetcherWithRequest(
    TKVHTTPRequest request) const {
  auto fetcher = TKVx_KJTSessionFetcher::fetcherWithRequest(std::move(request));
  fetcher->setAllowLocalhostRequest(allowsLocalhost_);
  fetcher->setAuthorizer(authorizer_);
  return fetcher;
}
