#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "map_framework/services/network/session_fetcher.h"
#include "navigation/voice/speech/speech_message.h"

/// Fills in the configuration's URL template.
TKVHTTPRequest TKVx_RequestForSpokenText(std::string_view text, const TKVx_TTSConfiguration& configuration);

/// Fetches speech from the speech server, one text at a time, in order. Main thread only.
class TKVx_HTTPSpeechAPIClient {
 public:
  using Handler = TKVx_KJTSessionFetcher::Handler;
  static constexpr int64_t kErrorDropped = -1;
  static constexpr int64_t kErrorNoConfiguration = -2;

  explicit TKVx_HTTPSpeechAPIClient(std::shared_ptr<TKVx_KJTSessionFetcherService> fetcherService)
      : fetcherService_(std::move(fetcherService)) {}
  TKVx_HTTPSpeechAPIClient(const TKVx_HTTPSpeechAPIClient&) = delete;
  TKVx_HTTPSpeechAPIClient& operator=(const TKVx_HTTPSpeechAPIClient&) = delete;
  ~TKVx_HTTPSpeechAPIClient() { stopFetching(); }

  void synthesizeText(std::string_view text, const TKVx_SpeechMessage::Configuration& configuration, Handler handler);
  void synthesizeRequest(TKVHTTPRequest request, Handler handler);
  /// Fails every request, the one in flight included, before returning.
  void dropPendingRequests();

 private:
  struct TKVx_TTSRequest {
    TKVHTTPRequest urlRequest;
    Handler completionHandler;
  };

  void startHead();
  void stopFetching();

  const std::shared_ptr<TKVx_KJTSessionFetcherService> fetcherService_;
  std::deque<TKVx_TTSRequest> pendingRequests_;  ///< The head is in flight.
  std::shared_ptr<TKVx_KJTSessionFetcher> fetcher_;
};
