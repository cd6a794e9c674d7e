#include "navigation/guidance/prompts/prompt_model.h"

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

#include "map_framework/services/timing_clock.h"
#include "navigation/directions/model/waypoints/waypoint_alert.h"
#include "support/guidance/guided_drive.h"
#include "support/platform/test_platform.h"
#include "support/trips/trip_builder.h"

namespace {

using Prompt = TKVNPromptModel;

class PromptModel : public PlatformTest {
 protected:
  /// Where a driver is on the town trip's only path.
  static TKVNavGuidanceState::Ptr At(int32_t meters) {
    return TKVNavMutableGuidanceState{.routeState = TKVx_RouteState::stateWithRoute(TownTrip().build()),
                                      .metersFromStartForAllRoutes = {meters}}
        .copy();
  }
};

TEST_F(PromptModel, NeedsTextUnlessOnlyHeard) {
  EXPECT_EQ(Prompt::create({}, {}, {}), nullptr);
  EXPECT_NE(Prompt::create({}, {}, {.audioOnly = true}), nullptr);
  const auto titled = Prompt::create(NSAttributedString("A"), {}, {});
  EXPECT_EQ(titled->notificationText(), "A");
  titled->dismissButton.handler(true);  // Set, though nobody gave one.
  titled->setNotificationText("Roadworks on the A1");
  EXPECT_EQ(titled->notificationText(), "Roadworks on the A1");
  EXPECT_EQ(Prompt::create({}, {}, {.audioOnly = true})->notificationText(), std::nullopt);
}

TEST_F(PromptModel, AnAudioOnlyPromptKeepsTheDefaultsOfAPromptThatIsShown) {
  bool displayed = false;
  const auto prompt = Prompt::audioOnlyPromptWithType(TKVNPromptType::kIncident, "file:///chime.m4a", 450, 321,
                                                      [&] { displayed = true; });
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(prompt->audioOnly);
  EXPECT_EQ(prompt->promptType, TKVNPromptType::kIncident);
  EXPECT_EQ(prompt->audioURL, "file:///chime.m4a");
  EXPECT_EQ(prompt->displayAtDistance, 450);
  EXPECT_EQ(prompt->veType, 321);
  EXPECT_TRUE(prompt->title().empty());
  EXPECT_TRUE(prompt->dismissButton.title.empty());
  EXPECT_EQ(prompt->dismissButton.veType, TKVx_kDRUXTypeForLoggingNone);
  ASSERT_NE(prompt->routeStateToDisplay, nullptr);
  EXPECT_TRUE(prompt->routeStateToDisplay->routes().empty());
  EXPECT_EQ(prompt->countdownInterval(), 0);
  // Only the message prompts change these.
  EXPECT_EQ(prompt->silentCountdownInterval, 10);
  EXPECT_EQ(prompt->promptViewTimeoutInterval(), 10);
  EXPECT_TRUE(prompt->allowTruncationOnTitle);
  EXPECT_TRUE(prompt->allowTruncationOnSubtitle);
  prompt->promptDisplayedHandler();
  EXPECT_TRUE(displayed);
}

TEST_F(PromptModel, StaysOnScreenForItsCountdownWithinBounds) {
  // Without speech the silent countdown counts.
  const auto prompt = Prompt::create(NSAttributedString("Roadworks"), {}, {});
  prompt->setCountdownInterval(5);
  EXPECT_EQ(prompt->promptViewTimeoutInterval(), 10);
  prompt->addAcceptButton({.title = "OK"}, /*isDefault=*/true);
  EXPECT_EQ(prompt->countdownInterval(), 20);
  EXPECT_EQ(prompt->defaultButton, TKVNPromptDefaultButton::kAccept);
  prompt->setCountdownInterval(30);
  prompt->addAcceptButton({.title = "OK"}, /*isDefault=*/false);
  EXPECT_EQ(prompt->countdownInterval(), 30) << "a longer countdown stays";
  EXPECT_EQ(Prompt::carPlayRouteCompletedPromptWithDestinationName("Home", false, nullptr, [](bool) {})
                ->promptViewTimeoutInterval(),
            0);
  EXPECT_EQ(Prompt::messagePrompt("Roadworks", "", 5, {})->promptViewTimeoutInterval(), 6);
  EXPECT_EQ(Prompt::messagePrompt("Roadworks", "", 60, {})->promptViewTimeoutInterval(), 45);
  EXPECT_EQ(Prompt::removeStopOrExitPromptWithExitAction([](bool) {}, [](bool) {})->promptViewTimeoutInterval(), 0);
}

/// Prepares speech only when told to.
struct SlowVoice : SilentVoice {
  void generateAlertForNavPrompt(const TKVNPromptModel&, TKVCoordinate, SpeechCompletion done) override {
    ++asked;
    pending = std::move(done);
  }
  SpeechCompletion pending;
  int asked = 0;
};

TEST_F(PromptModel, ShowsAPopupFromItsPlaceForTwoKilometres) {
  TKVx_QELVDStep::NavigationPopup message;
  message.set_headline("Welcome to France");
  message.set_step_offset_meters(100);
  message.add_audio_component()->set_text("Welcome");
  const auto clock = TKVx_InjectTKVTimingClock();
  const auto popup = Prompt::navigationPopupPromptWithProto(message, 200, nullptr, *clock, nullptr, {}, nullptr);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->displayAtDistance, 300);
  EXPECT_EQ(popup->spokenText(), "Welcome ");
  const int64_t now = clock->currentTimeMillis();
  for (const auto& [meters, ready, obsolete] :
       {std::tuple{250, false, false}, {300, true, false}, {2299, true, false}, {2300, true, true}}) {
    EXPECT_EQ(TKVNavIsPromptReadyToDisplay(*popup, *At(meters)), ready) << meters;
    EXPECT_EQ(TKVNavIsPromptObsolete(*popup, *At(meters), now), obsolete) << meters;
  }
  EXPECT_TRUE(TKVNavIsPromptObsolete(*popup, *At(300), now + 3'600'001));
  SlowVoice voice;
  popup->setNavPromptSpokenText("Welcome", &voice, {});
  EXPECT_FALSE(TKVNavIsPromptReadyToDisplay(*popup, *At(300))) << "its speech is still being prepared";
}

TEST_F(PromptModel, SpeaksATrafficReportSentenceBySentence) {
  const auto report = MessageFromText<TKVx_QELVDTrafficReportPrompt>(R"(
      audio_component { text: "Heavy traffic ahead." }
      audio_component { semantic_equivalent: ETA text: "You will be late." }
      audio_component { semantic_equivalent: BETTER_ROUTE_INSTRUCTIONS })");
  const auto clock = TKVx_InjectTKVTimingClock();
  // Without a time to go the server's words stand; the offer's words are the library's own, after a space too.
  EXPECT_EQ(Prompt::spokenTextForTrafficReportPrompt(report, 0, false, *clock),
            "Heavy traffic ahead. You will be late. To take it, tap Accept.");
  EXPECT_EQ(Prompt::spokenTextForTrafficReportPrompt(report, 600, true, *clock),
            "Heavy traffic ahead. You should arrive by 12:10\u202fPM. To stay on your current route, tap Keep route.");
}

TEST_F(PromptModel, IsReadyOnceItsSpeechIsPreparedOrWillNotBe) {
  // Prompts only hold their speech, so any object stands in for it here.
  const auto held = std::make_shared<int>(0);
  const std::shared_ptr<const TKVx_SpeechMessage> speech(held, reinterpret_cast<const TKVx_SpeechMessage*>(held.get()));
  const struct {
    const char* what;
    std::string text;
    TKVNMuteState mute;
    bool generated;
    double seconds;
    double countdown;
  } cases[] = {{"spoken in 7 s", "Jam ahead", TKVNMuteState::kUnmuted, true, 7, 9},
               {"traffic may still speak", "Jam ahead", TKVNMuteState::kTrafficAlertsOnly, true, 7, 9},
               {"speech failed", "Jam ahead", TKVNMuteState::kUnmuted, true, 0, 5},
               {"muted", "Jam ahead", TKVNMuteState::kMuted, false, 0, 5},
               {"nothing to say", "", TKVNMuteState::kUnmuted, false, 0, 5}};
  for (const auto& each : cases) {
    SlowVoice voice;
    voice.mute = each.mute;
    const auto prompt = Prompt::messagePrompt("Jam", "", 5, {});
    prompt->setNavPromptSpokenText(each.text, &voice, {});
    EXPECT_EQ(voice.asked, each.generated ? 1 : 0) << each.what;
    EXPECT_EQ(prompt->readyToDisplay(), !each.generated) << each.what;
    if (each.generated) voice.pending(each.seconds > 0 ? speech : nullptr, each.seconds);
    EXPECT_TRUE(prompt->readyToDisplay()) << each.what;
    EXPECT_EQ(prompt->speechDuration(), each.seconds > 0 ? each.seconds + 1 : 0) << each.what;
    EXPECT_EQ(prompt->countdownInterval(), each.countdown) << each.what;
  }
  SlowVoice voice;
  const auto prompt = Prompt::messagePrompt("Jam", "", 5, {});
  prompt->setNavPromptSpokenText("Jam ahead", &voice, {});
  voice.pending(speech, 0);
  EXPECT_TRUE(prompt->readyToDisplay());
  EXPECT_EQ(prompt->speechMessage, nullptr) << "speech without a length is not kept";
  EXPECT_EQ(prompt->speechDuration(), 0);
}

TEST_F(PromptModel, AWaypointAlertTellsWhenTheDriverArrives) {
  const auto trip = TownTrip().build();
  const auto routes = TKVx_RouteState::stateWithRoute(trip);
  for (const bool showETA : {false, true}) {
    const TKVDWaypointAlert alert{.type = TKVDWaypointAlertType::kClosedOnArrival,
                                  .alertHeadline = "The bakery is closed when you arrive",
                                  .alertShortHeadline = "Closed on arrival",
                                  .alertDescription = "Opens at 7",
                                  .showETA = showETA};
    const auto prompt = Prompt::waypointAlertPromptWithAlert(alert, nullptr, {}, routes);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->promptType, TKVNPromptType::kWaypointAlert);
    EXPECT_EQ(prompt->title().string(), "Closed on arrival");
    EXPECT_EQ(prompt->spokenText(), alert.alertHeadline);
    EXPECT_TRUE(prompt->icon) << "a closed place";
    const std::string subtitle = prompt->subtitle().string();
    if (showETA) {
      EXPECT_TRUE(subtitle.starts_with("Opens at 7 \u00b7 Arriving at ")) << subtitle;
    } else {
      EXPECT_EQ(subtitle, "Opens at 7");
    }
  }
}

TEST_F(PromptModel, EachKindCarriesItsButtonsAndLoggingTypes) {
  const auto leave = Prompt::removeStopOrExitPromptWithExitAction([](bool) {}, [](bool) {});
  EXPECT_EQ(leave->veType, 19946);
  EXPECT_EQ(leave->dismissButton.veType, 14306);
  EXPECT_EQ(leave->acceptButton.veType, 14305);
  EXPECT_EQ(leave->defaultButton, TKVNPromptDefaultButton::kAccept);
  EXPECT_EQ(leave->countdownButtonColorPaletteOverride, 3);

  const auto ended = Prompt::carPlayRouteCompletedPromptWithDestinationName("Home", true, [](bool) {}, [](bool) {});
  EXPECT_EQ(ended->dismissButton.veType, 77694);
  EXPECT_EQ(ended->acceptButton.veType, 77693);

  const auto message = Prompt::messagePromptWithType(TKVNPromptType::kIncident, "Roadworks", "", {}, nullptr, 5, 6);
  EXPECT_EQ(message->countdownInterval(), 3);
  EXPECT_EQ(message->veType, 5);
  EXPECT_EQ(message->dismissButton.veType, 6);
  EXPECT_FALSE(Prompt::messagePrompt("Roadworks", "", 5, {})->allowTruncationOnTitle);

  TKVx_QELVDStep::NavigationPopup popup;
  popup.set_headline("Welcome to France");
  const auto clock = TKVx_InjectTKVTimingClock();
  const auto border = Prompt::navigationPopupPromptWithProto(popup, 0, nullptr, *clock, nullptr, {}, nullptr);
  EXPECT_EQ(border->veType, 14179);
  const std::string title = border->title().string();
  EXPECT_TRUE(std::ranges::none_of(title, [](char c) { return std::islower(static_cast<unsigned char>(c)); })) << title;
}

TEST(PromptButtons, ShareARowByWhichIsWider) {
  struct Case {
    TKVNPromptButtonWidths natural;
    TKVNPromptButtonWidths laidOut;
  };
  // A standard width of 120 in a row of 300.
  for (const auto& [natural, laidOut] : std::vector<Case>{
           {{80, 100}, {120, 120}},
           {{130, 200}, {150, 150}},
           {{200, 80}, {200, 100}},
           {{250, 80}, {220, 80}},
           {{80, 200}, {100, 200}},
           {{80, 250}, {80, 220}},
       }) {
    EXPECT_EQ(TKVNLayoutNavPromptButtonsInRow(natural, 120, 300), laidOut) << natural.first << " " << natural.second;
  }
}

}  // namespace
