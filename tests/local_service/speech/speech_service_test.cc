#include "local_service/speech/speech_service.h"

#include <gmock/gmock.h>

#include "../requests.h"
#include "local_service/speech/voice.h"
#include "local_service/speech/voice_bundles.h"
#include "map_framework/services/services.h"
#include "navigation/directions/model/steps/step.h"
#include "support/voice/voice_rig.h"

namespace local_service {
namespace {

using testing::ElementsAre;

class LocalSpeech : public PlatformTest, public VoiceRig {
 protected:
  /// Has the first turn of a real route announced.
  void announce(Voice voice) {
    const Drawing drawing(R"(
        A--------B----D
                 |
                 C )",
                          {{"ABD", "High Street"}, {"BC", "Mill & \"Co\" Lane"}});
    const auto service = std::make_shared<LocalService>(drawing.map());
    InstallSpeech(*service, voice);
    TKVServices::setTransport(service);
    canned->setCannedBundleUnits(XEJDistanceUnit::kMetric);
    dispatch::RunFor(1);
    canned->setCannedBundleUnits(XEJDistanceUnit::kMetric);

    const auto step =
        TKVDStep::createWithStepProto(StepsOf(Ask(drawing.map(), RequestFor(drawing, "AC"))).at(1), 0, {});
    controller->triggerAlertForGuidanceEvent(step->guidanceEvents.at(0), 279, XEJDistanceUnit::kMetric);
    dispatch::RunFor(10);
  }
};

TEST_F(LocalSpeech, ASilentVoiceStillDeliversTheWords) {
  announce(Voice::kSilent);
  EXPECT_THAT(sink->heard(), ElementsAre("In 200 meters, turn right onto Mill & \"Co\" Lane"));
  EXPECT_THAT(sink->last().clip->decodeMono(), testing::Each(0));
}

TEST_F(LocalSpeech, TheBundleSpeaksWithoutTheSpeechServer) {
  defaults->setNavigationVoiceGuidanceLanguage("en");
  announce(Voice::kSpoken);
  EXPECT_THAT(sink->heard(), ElementsAre("In 200 meters", "Turn right"));
  EXPECT_GT(std::ranges::max(sink->last().clip->decodeMono()), 0.1);
}

TEST(LocalVoice, SpeechLeavesHeadroomForTheLouderSetting) {
  constexpr float kLouderGain = 2.8f;
  for (const char* text : {"In 500 feet, turn sharp right onto Mill Lane", "Continue for 3 kilometers",
                           "You have arrived at your destination. It is on the left", "Rerouting"}) {
    const auto clip = AudioClip::fromBytes(Say(text, Voice::kSpoken).value());
    const std::vector<float> samples = clip->decodeMono();
    const float peak = std::ranges::max(samples, {}, [](float sample) { return std::abs(sample); });
    EXPECT_GT(kLouderGain * std::abs(peak), 0.8) << text;
    EXPECT_LE(kLouderGain * std::abs(peak), 1.0) << text;
  }
}

TEST_F(LocalSpeech, ABundleIsSentAgainOnlyWhenItDiffers) {
  TKVx_PRWResourceRequestProto request;
  request.set_url("/file/voice_instructions_ios.zip");
  const auto answer = [&] { return AnswerVoiceBundleRequest(request, Voice::kSilent).response(0); };
  request.set_hash(answer().hash());
  EXPECT_EQ(answer().response_code(), 304);
  request.set_url("/file/voice_instructions_imperial_ios.zip");
  EXPECT_EQ(answer().response_code(), 200);
  request.set_url("/file/icon.png");
  EXPECT_EQ(answer().response_code(), 404);
}

}  // namespace
}  // namespace local_service
