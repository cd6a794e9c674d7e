#include "local_service/speech/speech_service.h"

#include <absl/strings/str_replace.h>

#include "local_service/speech/voice_bundles.h"
#include "map_framework/messages/request_ids.h"
#include "map_framework/services/client_parameters.h"
#include "map_framework/services/network/http_client.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/url.h"

namespace local_service {
namespace {

/// The text follows. The domain is reserved, so nothing can leave the machine by mistake.
constexpr std::string_view kSpeechURL = "https://speech.invalid/say?text=";
constexpr int kStatusOK = 200;
constexpr int kStatusServerError = 500;

class SpeechServer : public TKVHTTPClient {
 public:
  SpeechServer(Voice voice, std::shared_ptr<TKVHTTPClient> others) : voice_(voice), others_(std::move(others)) {}

  void perform(const TKVHTTPRequest& request, std::stop_token stop, Completion completion) override {
    if (!request.url.starts_with(kSpeechURL)) return others_->perform(request, std::move(stop), std::move(completion));
    const std::string escaped = foundation::PercentDecode(request.url.substr(kSpeechURL.size()));
    const std::string text = absl::StrReplaceAll(escaped, {{"\\\\", "\\"}, {"\\\"", "\""}});
    dispatch::GlobalQueue().async([text, voice = voice_, completion = std::move(completion)] {
      std::optional<std::string> clip = Say(text, voice);
      completion(clip ? TKVHTTPResponse{kStatusOK, *std::move(clip)} : TKVHTTPResponse{kStatusServerError});
    });
  }

 private:
  const Voice voice_;
  const std::shared_ptr<TKVHTTPClient> others_;
};

}  // namespace

void InstallSpeech(LocalService& service, Voice voice) {
  service.setHandler(kTKVRequestIDResource, [voice](const TKVTransportRequest& request) -> std::optional<std::string> {
    TKVx_PRWResourceRequestProto message;
    if (!message.ParseFromString(request.body)) return std::nullopt;
    return AnswerVoiceBundleRequest(message, voice).SerializeAsString();
  });

  TKVx_QNVRegistry& registry = TKVx_QNVRegistry::shared();
  registry.install<TKVHTTPClient>(
      std::make_shared<SpeechServer>(voice, registry.serviceOrDefault<TKVHTTPClient, TKVCurlHTTPClient>()));

  const auto parameters = TKVx_InjectTKVClientParameters();
  TKVTextToSpeechParameters speech = parameters->textToSpeechParameters();
  speech.networkSynthesisURL = std::string(kSpeechURL) + "$TEXT";
  parameters->setTextToSpeechParameters(std::move(speech));
}

}  // namespace local_service
