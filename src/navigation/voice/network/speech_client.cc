#include "navigation/voice/network/speech_client.h"

#include <absl/strings/str_replace.h>

#include "map_framework/services/error_reporter.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/url.h"
#include "util/saturating_cast.h"
#include "util/string_view.h"

namespace {

std::string E7(double degrees) { return std::to_string(util::DegreesToE7(degrees)); }

foundation::Error ClientError(int64_t code) { return TKVMakeClassError("TKVx_HTTPSpeechAPIClient", code); }

}  // namespace

TKVHTTPRequest TKVx_RequestForSpokenText(std::string_view text, const TKVx_TTSConfiguration& configuration) {
  const std::string escaped = absl::StrReplaceAll(util::ToAbsl(text), {{"\\", "\\\\"}, {"\"", "\\\""}, {"\n", " "}});
  std::string unencoded(foundation::kURLQueryPunctuation);
  std::erase(unencoded, '&');
  // In one pass, since the text may itself look like a placeholder.
  return {absl::StrReplaceAll(configuration.networkSynthesisURLString,
                              {{"$LOCALE", configuration.locale},
                               {"$TEXT", foundation::PercentEncode(escaped, unencoded)},
                               {"$LAT_E7", E7(configuration.coordinate.latitude)},
                               {"$LONG_E7", E7(configuration.coordinate.longitude)}})};
}

void TKVx_HTTPSpeechAPIClient::synthesizeText(std::string_view text,
                                              const TKVx_SpeechMessage::Configuration& configuration, Handler handler) {
  if (configuration) return synthesizeRequest(TKVx_RequestForSpokenText(text, *configuration), std::move(handler));
  dispatch::MainQueue().async(
      [handler = std::move(handler)] { handler(std::nullopt, ClientError(kErrorNoConfiguration)); });
}

void TKVx_HTTPSpeechAPIClient::synthesizeRequest(TKVHTTPRequest request, Handler handler) {
  pendingRequests_.push_back({std::move(request), std::move(handler)});
  if (pendingRequests_.size() == 1) startHead();
}

void TKVx_HTTPSpeechAPIClient::startHead() {
  fetcher_ = fetcherService_->fetcherWithRequest(pendingRequests_.front().urlRequest);
  fetcher_->setAuthorizer(nullptr);
  // The handler comes last, since it may drop the requests or destroy the client. A stopped fetcher stays silent.
  fetcher_->beginFetch([this](std::optional<std::string> bytes, const std::optional<foundation::Error>& error) {
    const Handler handler = std::move(pendingRequests_.front().completionHandler);
    pendingRequests_.pop_front();
    fetcher_ = nullptr;
    if (!pendingRequests_.empty()) startHead();
    handler(std::move(bytes), error);
  });
}

void TKVx_HTTPSpeechAPIClient::stopFetching() {
  if (const auto fetcher = std::exchange(fetcher_, nullptr)) fetcher->stopFetching();
}

void TKVx_HTTPSpeechAPIClient::dropPendingRequests() {
  stopFetching();
  for (const auto& request : std::exchange(pendingRequests_, {}))
    request.completionHandler(std::nullopt, ClientError(kErrorDropped));
}
