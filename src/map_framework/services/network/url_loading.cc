#include "map_framework/services/network/url_loading.h"

#include <chrono>
#include <future>

#include <absl/strings/match.h>

#include "map_framework/services/network/http_client.h"
#include "map_framework/services/registry.h"
#include "platform/foundation/url.h"

namespace {

bool IsWebURL(const std::string& url) {
  return foundation::URLComponents::parse(url) &&
         (absl::StartsWithIgnoreCase(url, "https://") || absl::StartsWithIgnoreCase(url, "http://"));
}

}  // namespace

void TKVLoadURL(const std::string& url, std::function<void(std::optional<std::string>)> completion) {
  if (!IsWebURL(url)) return completion(std::nullopt);
  TKVx_QNVRegistry::shared().serviceOrDefault<TKVHTTPClient, TKVCurlHTTPClient>()->perform(
      {.url = url}, {}, [completion = std::move(completion)](TKVHTTPResponse response) {
        const bool succeeded = !response.error && response.status >= 200 && response.status < 300;
        completion(succeeded ? std::optional(std::move(response.body)) : std::nullopt);
      });
}

std::optional<std::string> TKVDataWithContentsOfURL(const std::string& url, double timeoutSeconds) {
  const auto promise = std::make_shared<std::promise<std::optional<std::string>>>();
  auto data = promise->get_future();
  TKVLoadURL(url, [promise](std::optional<std::string> loaded) { promise->set_value(std::move(loaded)); });
  if (data.wait_for(std::chrono::duration<double>(timeoutSeconds)) != std::future_status::ready) return std::nullopt;
  return data.get();
}
