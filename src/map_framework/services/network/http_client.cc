#include "map_framework/services/network/http_client.h"

#include <algorithm>
#include <memory>

#include <absl/strings/match.h>
#include <curl/curl.h>

#include "platform/dispatch/queue.h"
#include "util/saturating_cast.h"

namespace {

using foundation::URLError;

constexpr size_t kLargestBodyBytes = 64 << 20;
constexpr long kMostRedirects = 5;

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

URLError ErrorFor(CURLcode code) {
  constexpr std::pair<CURLcode, URLError> kErrors[] = {
      {CURLE_UNSUPPORTED_PROTOCOL, URLError::kUnsupportedURL},
      {CURLE_URL_MALFORMAT, URLError::kBadURL},
      {CURLE_COULDNT_RESOLVE_PROXY, URLError::kCannotFindHost},
      {CURLE_COULDNT_RESOLVE_HOST, URLError::kCannotFindHost},
      {CURLE_COULDNT_CONNECT, URLError::kCannotConnectToHost},
      {CURLE_OPERATION_TIMEDOUT, URLError::kTimedOut},
      {CURLE_SEND_ERROR, URLError::kNetworkConnectionLost},
      {CURLE_RECV_ERROR, URLError::kNetworkConnectionLost},
      {CURLE_PARTIAL_FILE, URLError::kNetworkConnectionLost},
      {CURLE_GOT_NOTHING, URLError::kNetworkConnectionLost},
      {CURLE_TOO_MANY_REDIRECTS, URLError::kTooManyRedirects},
      {CURLE_WRITE_ERROR, URLError::kDataLengthExceedsMaximum},
      {CURLE_SSL_CONNECT_ERROR, URLError::kSecureConnectionFailed},
      {CURLE_PEER_FAILED_VERIFICATION, URLError::kSecureConnectionFailed},
      {CURLE_ABORTED_BY_CALLBACK, URLError::kCancelled},
  };
  for (const auto& [known, error] : kErrors) {
    if (known == code) return error;
  }
  return URLError::kUnknown;
}

size_t AppendToBody(char* bytes, size_t, size_t count, void* destination) {
  auto& body = *static_cast<std::string*>(destination);
  if (body.size() + count > kLargestBodyBytes) return 0;
  body.append(bytes, count);
  return count;
}

int AbortWhenStopped(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::stop_token*>(stop)->stop_requested();
}

HeaderList MakeHeaderList(const TKVHTTPRequest& request) {
  curl_slist* list = nullptr;
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    if (line.find_first_of("\r\n") == std::string::npos) list = curl_slist_append(list, line.c_str());
  }
  return {list, curl_slist_free_all};
}

void SetPolicy(CURL* curl, const TKVHTTPRequest& request) {
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                   absl::StartsWithIgnoreCase(request.url, "http:") ? "http,https" : "https");
  // Headers may hold keys, which must not follow a redirect to another host.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.headers.empty() ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMostRedirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(1L, util::SaturatingCast<long>(request.timeoutSeconds * 1000)));
}

TKVHTTPResponse Transfer(const TKVHTTPRequest& request, std::stop_token stop) {
  static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
  const HeaderList headers = MakeHeaderList(request);
  const Handle handle(initialized == CURLE_OK ? curl_easy_init() : nullptr, curl_easy_cleanup);
  CURL* const curl = handle.get();
  if (!curl) return {.error = foundation::MakeURLError(URLError::kUnknown)};

  std::string body;
  SetPolicy(curl, request);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendToBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopped);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  if (request.body) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
  }

  if (const CURLcode code = curl_easy_perform(curl); code != CURLE_OK) {
    foundation::Error error = foundation::MakeURLError(ErrorFor(code));
    error.userInfo[foundation::kLocalizedDescriptionKey] = curl_easy_strerror(code);
    return {.error = std::move(error)};
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return {static_cast<int>(status), std::move(body)};
}

}  // namespace

void TKVCurlHTTPClient::perform(const TKVHTTPRequest& request, std::stop_token stop, Completion completion) {
  dispatch::GlobalQueue(dispatch::QoS::kUtility).async([request, stop, completion = std::move(completion)] {
    completion(Transfer(request, stop));
  });
}
