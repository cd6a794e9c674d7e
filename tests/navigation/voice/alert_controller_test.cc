#include <gmock/gmock.h>

#include "map_framework/services/network/http_client.h"
#include "navigation/voice/alerts/composite_alert.h"
#include "navigation/voice/alerts/media_alert.h"
#include "platform/foundation/url.h"
#include "support/trips/trip_builder.h"
#include "support/voice/voice_rig.h"
#include "util/logging.h"

namespace {

using dispatch::RunFor;
using testing::ElementsAre;
constexpr XEJDistanceUnit kMetric = XEJDistanceUnit::kMetric;

/// Answers each text with a clip of one second.
struct EchoServer : TKVHTTPClient {
  void perform(const TKVHTTPRequest& request, std::stop_token, Completion completion) override {
    texts.push_back(foundation::PercentDecode(request.url.substr(request.url.find('?') + 1)));
    dispatch::MainQueue().after(delay, std::bind_front(completion, TKVHTTPResponse{status, ClipSaying(texts.back())}));
  }

  std::vector<std::string> texts;
  double delay = 0;
  int status = 200;
};

class Alerts : public PlatformTest, public VoiceRig {
 protected:
  Alerts() {
    TKVx_QNVRegistry::shared().install<TKVHTTPClient>(server);
    TKVx_InjectTKVClientParameters()->setTextToSpeechParameters({true, std::nullopt, "https://speech.test/?$TEXT"});
  }

  void trigger(const TKVDGuidanceEvent::Ptr& event, double thenSeconds, int meters = 0) {
    controller->triggerAlertForGuidanceEvent(event, meters, kMetric);
    RunFor(thenSeconds);
  }

  TKVx_SpeechMessage::Ptr prompt(const std::string& text) {
    return TKVx_SpeechMessage::speechMessageForNavigationPrompt(
        {text}, TKVx_TTSConfiguration{"https://speech.test/?$TEXT", "", {}, true});
  }

  /// The play statistics that are not zero.
  std::map<std::string, int32_t> playCounts() const {
    const std::pair<const char*, int32_t> all[] = {
        {"generated", stats->audioAlertsGeneratedCount()},
        {"generated clips", stats->cannedAudioAlertsGeneratedCount()},
        {"generated chimes", stats->chimeAlertsGeneratedCount()},
        {"muted, not generated", stats->skippedAlertGenerationDueToMuteStateCount()},
        {"attempted", stats->audioAlertsPlayAttemptedCount()},
        {"played", stats->audioAlertsPlayedCount()},
        {"network", stats->networkAlertCount()},
        {"clips", stats->cannedAlertCount()},
        {"chimes", stats->chimeAlertCount()},
        {"effects", stats->soundEffectURLCount()},
        {"prepare", stats->prepareAlertTypeCount()},
        {"act", stats->actAlertTypeCount()},
        {"success", stats->successAlertTypeCount()},
        {"note", stats->noteAlertTypeCount()},
    };
    std::map<std::string, int32_t> counts;
    for (const auto& [name, count] : all) {
      if (count) counts[name] = count;
    }
    return counts;
  }

  const std::shared_ptr<EchoServer> server = std::make_shared<EchoServer>();
  const TKVDTrip::Ptr trip = TownTrip().build();
  const TKVDGuidanceEvent::Ptr prepareRight = trip->allSteps()[1]->guidanceEvents[0];
  const TKVDGuidanceEvent::Ptr right = trip->allSteps()[1]->actEvent();
  const TKVDGuidanceEvent::Ptr left = trip->allSteps()[2]->actEvent();
  const TKVDGuidanceEvent::Ptr arrive = trip->allSteps()[3]->actEvent();
};

TEST_F(Alerts, OfThreeTriggersTheFirstAndLastAreSpoken) {
  trigger(right, 0.1);
  trigger(left, 0.1);
  trigger(arrive, 5);
  EXPECT_THAT(sink->heard(), ElementsAre("Turn right onto Mill Lane", "You have arrived"));
  EXPECT_THAT(observer->events, ElementsAre("start", "finish"));
  EXPECT_EQ(stats->networkAlertCount(), 2);
  EXPECT_FALSE(AudioDevice::shared().session().isActive);
}

TEST_F(Alerts, TheSameManeuverOfANewRouteIsNotRepeated) {
  trigger(TownTrip().build()->allSteps()[1]->actEvent(), 5);
  controller->resetAndMuteIfPlaying(true, /*clearLastCompletedPlayJob=*/false);
  trigger(right, 5);
  trigger(prepareRight, 5, -1);
  EXPECT_EQ(sink->heard().size(), 1u);
  EXPECT_THAT(observer->logged, ElementsAre(48859, 48857));
}

TEST_F(Alerts, APrefetchedClipServesNearbyDistances) {
  trigger(arrive, 5);
  for (const auto& [meters, isReused] : {std::pair{400, true}, {700, true}, {399, false}, {701, false}}) {
    controller->resetAndMuteIfPlaying(true);
    server->texts.clear();
    controller->generateAlertForGuidanceEvent(prepareRight, 500, kMetric);
    RunFor(1);
    EXPECT_THAT(server->texts, testing::IsSupersetOf({"Turn left onto Quay", "You have arrived"}));
    server->texts.clear();
    trigger(prepareRight, 5, meters);
    EXPECT_EQ(server->texts.empty(), isReused) << meters;
    EXPECT_EQ(sink->heard().back() == "In 500 meters, turn right onto Mill Lane", isReused) << meters;
  }
}

TEST_F(Alerts, AnApproachFetchesTheNextSevenAnnouncementsEachOnceAtTheDistanceItWillBeSaidAt) {
  const auto route = TripBuilder()
                         .depart("High Street")
                         .drive(1000)
                         .turnRight("Ash Road")
                         .drive(250)
                         .turnLeft("Beech Road")
                         .drive(300, 0)  // No time to tell a speed by: its prepare is not fetched.
                         .turnRight("Cedar Road")
                         .drive(1000)
                         .turnLeft("Dale Road")
                         .drive(1000)
                         .turnRight("Elm Road")
                         .drive(1000)
                         .arrive()
                         .build();
  const auto& ash = route->allSteps()[1]->guidanceEvents;
  controller->setTtsConfiguration(TKVx_TTSConfiguration{"https://speech.test/?$TEXT", "", {}, true});
  controller->generateAlertForGuidanceEvent(ash[0], 500, kMetric);
  RunFor(10);
  // A prepare is said where its step comes into range at the step's own speed, within the step.
  EXPECT_THAT(server->texts, ElementsAre("In 500 meters, turn right onto Ash Road", "Turn right onto Ash Road",
                                         "In 200 meters, turn left onto Beech Road", "Turn left onto Beech Road",
                                         "Turn right onto Cedar Road", "In 400 meters, turn left onto Dale Road",
                                         "Turn left onto Dale Road"));
  EXPECT_EQ(controller->prefetchedEvents().size(), 6u);

  server->texts.clear();
  controller->generateAlertForGuidanceEvent(ash[1], 0, kMetric);
  RunFor(10);
  EXPECT_THAT(server->texts, ElementsAre("In 400 meters, turn right onto Elm Road"))
      << "only the one new to the window";
}

TEST_F(Alerts, AResetLetsWhatPlaysSoundOnUnlessItMutesAndTheNextTurnStartsAtOnce) {
  for (const bool mute : {false, true}) {
    controller->resetAndMuteIfPlaying(true);
    sink->sounds.clear();
    observer->events.clear();
    trigger(right, 0.5);
    ASSERT_THAT(sink->heard(), ElementsAre("Turn right onto Mill Lane"));
    controller->resetAndMuteIfPlaying(mute);
    EXPECT_EQ(controller->currentPlayJob(), nullptr);
    trigger(left, 0);
    EXPECT_NE(controller->currentPlayJob(), nullptr) << "nothing waits for the turn that was playing";
    RunFor(5);
    if (mute) {
      EXPECT_THAT(sink->heard(), ElementsAre("Turn left onto Quay"));
    } else {
      EXPECT_THAT(sink->heard(), ElementsAre("Turn right onto Mill Lane", "Turn left onto Quay"));
    }
    EXPECT_THAT(observer->events, ElementsAre("start", "start", "finish")) << "the first end is not heard of";
  }
}

TEST_F(Alerts, AChosenVoiceLanguageKeepsToClipsUntilItIsClearedAndSaidToHaveChanged) {
  defaults->setNavigationVoiceGuidanceLanguage("de");
  trigger(right, 5);
  ASSERT_TRUE(controller->ttsConfiguration());
  EXPECT_FALSE(controller->ttsConfiguration()->networkSynthesisEnabled);
  controller->generateAlertForGuidanceEvent(prepareRight, 500, kMetric);
  RunFor(1);
  EXPECT_EQ(server->texts, std::vector<std::string>());

  defaults->setNavigationVoiceGuidanceLanguage(std::nullopt);
  foundation::NotificationCenter::defaultCenter().post(TKVx_kGuidanceLanguageChangedNotification);
  ASSERT_TRUE(controller->ttsConfiguration()->networkSynthesisEnabled);
  controller->generateAlertForGuidanceEvent(prepareRight, 500, kMetric);
  RunFor(1);
  EXPECT_THAT(server->texts, testing::Contains("In 500 meters, turn right onto Mill Lane"));
  EXPECT_EQ(controller->metersForGeneratingEvent().at(prepareRight), 500);
  EXPECT_FALSE(controller->prefetchedEvents().empty());
  foundation::NotificationCenter::defaultCenter().post(TKVx_kGuidanceLanguageChangedNotification);
  EXPECT_TRUE(controller->prefetchedEvents().empty()) << "what follows is fetched again in the new language";
  EXPECT_TRUE(controller->ttsConfiguration()->networkSynthesisEnabled);
}

TEST_F(Alerts, AJobIsRefusedOnlyAfterTheSameAnnouncementOfTheSameManeuver) {
  const TKVDTrip::Ptr otherTrip = TownTrip().build();
  const TKVDTrip::Ptr elsewhere = TripBuilder({49.0, 12.0}).depart("Ring").drive(300).arrive().build();
  const auto success = [](const TKVDTrip::Ptr& of) {
    const auto event = TKVDGuidanceEvent::create({.eventType = TKVDGuidanceEventType::kSuccess});
    event->setStep(of->allSteps()[1]);
    return event;
  };
  const auto job = [&](const TKVDGuidanceEvent::Ptr& event, const std::string& text) {
    return TKVx_AlertPlayJob::playJobForSpeechMessage(
        TKVx_SpeechMessage::speechMessageWithEvent(event, SpeechMessageType::kAct, {text}, nullptr, {}), controller,
        TKVx_InjectTKVTimingClock());
  };
  const struct {
    TKVDGuidanceEvent::Ptr event, after;
    std::string text, afterText;
    bool canPlay;
  } cases[] = {
      {right, otherTrip->allSteps()[1]->actEvent(), "Turn right", "Turn right", false},
      {trip->allSteps()[0]->actEvent(), elsewhere->allSteps()[0]->actEvent(), "Head north", "Head north", false},
      {success(trip), success(otherTrip), "Continue", "Continue", true},
      {right, prepareRight, "Turn right", "Turn right", true},
      {right, otherTrip->allSteps()[1]->actEvent(), "Turn right", "Turn right onto Mill Lane", true},
      {left, right, "Turn right", "Turn right", true},
      {nullptr, nullptr, "Jam ahead", "Jam ahead", true},
  };
  for (const auto& [event, after, text, afterText, canPlay] : cases) {
    EXPECT_EQ(job(event, text)->canPlayAfter(job(after, afterText).get()), canPlay) << text << " after " << afterText;
  }
  const auto soundEffect =
      TKVx_AlertPlayJob::playJobForSoundEffect("effect.wav", controller, TKVx_InjectTKVTimingClock());
  EXPECT_TRUE(job(right, "Turn right")->canPlayAfter(nullptr));
  EXPECT_TRUE(job(right, "Turn right")->canPlayAfter(soundEffect.get()));
  EXPECT_TRUE(soundEffect->canPlayAfter(job(right, "Turn right").get()));
  EXPECT_TRUE(soundEffect->shouldHaveFinished()) << "one that never played";
}

TEST_F(Alerts, AJobIsOverdueOnlyMoreThanASecondPastTheEndOfItsClip) {
  const int64_t start = dispatch::WallMillis();
  const auto job = controller->triggerAlertWithMediaFileURL(*TKVNActGuidanceEventChimeURL());
  ASSERT_TRUE(job->hasPlayed());
  ASSERT_GT(job->alert()->duration(), 0.1);
  const int64_t end = start + static_cast<int64_t>(job->alert()->duration() * 1000);
  for (const auto& [at, overdue] : {std::pair{end + 1000, false}, std::pair{end + 1001, true}}) {
    dispatch::SetSteppedWallTime(absl::FromUnixMillis(at));
    EXPECT_EQ(job->shouldHaveFinished(), overdue) << at - end << " ms past its end";
  }
}

TEST_F(Alerts, SpeechAlreadyFetchedPlaysAtOnceAndSpeechFetchedNowEndsTheWait) {
  server->delay = 1;
  const auto fetched = controller->triggerAlertForNavigationMessage(prompt("Jam ahead"));
  RunFor(0.5);
  EXPECT_TRUE(fetched->isGenerating());
  RunFor(0.7);
  EXPECT_TRUE(fetched->hasPlayed());
  EXPECT_FALSE(fetched->isGenerating()) << "the clip came before the wait ran out";
  RunFor(5);
  const auto again = controller->triggerAlertForNavigationMessage(prompt("Jam ahead"));
  EXPECT_TRUE(again->hasPlayed()) << "the clip is in the cache";
  EXPECT_FALSE(again->isGenerating());
}

TEST_F(Alerts, EachAnnouncementPlayedIsCountedByItsEventType) {
  using enum TKVDGuidanceEventType;
  const auto config = TKVx_TTSConfiguration{"https://speech.test/?$TEXT", "", {}, true};
  for (const auto type : {kPrepare, kAct, kSuccess, kNote, static_cast<TKVDGuidanceEventType>(4)}) {
    const auto event = TKVDGuidanceEvent::create({.eventType = type});
    controller->triggerAlertForNavigationMessage(TKVx_SpeechMessage::speechMessageWithEvent(
        event, SpeechMessageType::kText, {"Event " + std::to_string(static_cast<int>(type))}, nullptr, config));
    RunFor(3);
  }
  controller->triggerAlertWithMediaFileURL(*TKVNActGuidanceEventChimeURL());
  RunFor(3);
  EXPECT_EQ(sink->heard().size(), 6u);
  EXPECT_EQ(playCounts(), (std::map<std::string, int32_t>{{"generated", 5},
                                                          {"attempted", 6},
                                                          {"played", 6},
                                                          {"network", 5},
                                                          {"effects", 1},
                                                          {"prepare", 1},
                                                          {"act", 1},
                                                          {"success", 1},
                                                          {"note", 1}}));
}

TEST_F(Alerts, NetworkSpeechIsAskedForOnlyWhileItIsSwitchedOnAndTheMessageAllowsIt) {
  const auto walk = TKVDStep::create({.travelMode = XEJTravelMode::kWalking});
  const auto drive = TKVDStep::create({.travelMode = XEJTravelMode::kDriving});
  const struct {
    const char* name;
    bool switchedOn, synthesis, eyeFree;
    TKVDStep::Ptr step;
    TKVDGuidanceEventType type;
    std::optional<std::string> language;
    bool spoken;
  } cases[] = {
      {"step guidance", true, true, false, drive, TKVDGuidanceEventType::kAct, std::nullopt, true},
      {"switched off", false, true, false, drive, TKVDGuidanceEventType::kAct, std::nullopt, false},
      {"neither flag", true, false, false, walk, TKVDGuidanceEventType::kSuccess, std::nullopt, false},
      {"eye-free walk", true, false, true, walk, TKVDGuidanceEventType::kSuccess, std::nullopt, true},
      {"eye-free drive", true, false, true, drive, TKVDGuidanceEventType::kSuccess, std::nullopt, false},
      {"eye-free act", true, false, true, walk, TKVDGuidanceEventType::kAct, std::nullopt, false},
      {"eye-free in a chosen language", true, false, true, walk, TKVDGuidanceEventType::kSuccess, "de", false},
  };
  for (const auto& [name, switchedOn, synthesis, eyeFree, step, type, language, spoken] : cases) {
    controller->resetAndMuteIfPlaying(true, /*clearLastCompletedPlayJob=*/true);
    controller->setNetworkTTSEnabled(switchedOn);
    defaults->setNavigationVoiceGuidanceLanguage(language);
    server->texts.clear();
    sink->sounds.clear();
    const auto event = TKVDGuidanceEvent::create({.eventType = type});
    event->setStep(step);
    controller->triggerAlertForNavigationMessage(TKVx_SpeechMessage::speechMessageWithEvent(
        event, SpeechMessageType::kAct, {name}, nullptr,
        TKVx_TTSConfiguration{"https://speech.test/?$TEXT", "", {}, synthesis, eyeFree}));
    RunFor(3);
    // Without a recorded message to stand for, not even a chime stands in for the words.
    EXPECT_EQ(server->texts.size(), spoken ? 1u : 0u) << name;
    EXPECT_EQ(sink->heard(), spoken ? std::vector<std::string>{name} : std::vector<std::string>()) << name;
  }
}

TEST_F(Alerts, ACancelledJobWaitingForSpeechNeverPlaysAndTheNextTakesItsPlace) {
  server->delay = 1;
  const auto job = controller->triggerAlertForNavigationMessage(prompt("Jam ahead"));
  RunFor(0.5);
  controller->cancelNavigationPromptAlert(job);
  EXPECT_FALSE(job->isGenerating()) << "its wait for speech ends with it";
  RunFor(3);
  EXPECT_EQ(sink->heard(), std::vector<std::string>());
  EXPECT_FALSE(job->hasPlayed());
  EXPECT_EQ(controller->currentPlayJob(), job) << "it never reports an end";
  trigger(left, 5);
  EXPECT_THAT(sink->heard(), ElementsAre("Turn left onto Quay"));
  EXPECT_THAT(observer->events, ElementsAre("start", "start", "finish"));

  // A message for a walk without an event falls to the clips, of which it names none.
  const auto walk = TKVDStep::create({.travelMode = XEJTravelMode::kWalking});
  controller->triggerAlertForNavigationMessage(std::make_shared<TKVx_SpeechMessage>(
      TKVx_SpeechMessage{SpeechMessageType::kText,
                         nullptr,
                         walk,
                         {"Keep going"},
                         nullptr,
                         TKVx_TTSConfiguration{"https://speech.test/?$TEXT", "", {}, false, true}}));
  RunFor(5);
  EXPECT_THAT(sink->heard(), ElementsAre("Turn left onto Quay"));
}

TEST_F(Alerts, AnEventWithNothingToSayIsRecordedByItsKind) {
  const TKVDStep::Ptr wordless = TKVDStep::create({});
  using enum TKVDGuidanceEventType;
  const struct {
    TKVDGuidanceEventType type;
    std::vector<int32_t> logged;
  } cases[] = {{kPrepare, {48857}}, {kAct, {48858}}, {kSuccess, {}}, {kNote, {}}};
  for (const auto& [type, logged] : cases) {
    observer->logged.clear();
    const auto event = TKVDGuidanceEvent::create({.eventType = type});
    event->setStep(wordless);
    EXPECT_FALSE(controller->triggerAlertForGuidanceEvent(event, 100, kMetric));
    EXPECT_EQ(observer->logged, logged) << static_cast<int>(type);
  }
  EXPECT_FALSE(controller->triggerAlertForGuidanceEvent(nullptr, 100, kMetric));
  EXPECT_EQ(controller->currentPlayJob(), nullptr);
  EXPECT_EQ(sink->heard(), std::vector<std::string>());
}

TEST_F(Alerts, ADisabledControllerTakesOnlyTheAudioSettingsNotice) {
  controller->setEnabled(false);
  controller->setTtsConfiguration({});
  EXPECT_FALSE(controller->triggerAlertForGuidanceEvent(right, 0, kMetric));
  EXPECT_TRUE(controller->ttsConfiguration()) << "made for the event though it is not spoken";
  EXPECT_FALSE(controller->ttsConfiguration()->isEyeFreeWalkingModeEnabled);
  controller->triggerAlertForGuidanceEvent(right, 0, kMetric, /*isEyeFreeWalkingModeEnabled=*/true);
  EXPECT_TRUE(controller->ttsConfiguration()->isEyeFreeWalkingModeEnabled);
  EXPECT_EQ(controller->triggerAlertWithMediaFileURL(*TKVNErrorGuidanceEventChimeURL()), nullptr);
  EXPECT_EQ(controller->triggerAlertForNavigationMessage(prompt("Jam ahead")), nullptr);
  RunFor(5);
  EXPECT_THAT(sink->heard(), testing::IsEmpty());
  controller->triggerAlertForAudioSettingsChanged();
  RunFor(5);
  EXPECT_EQ(sink->heard().size(), 1u);

  controller->setEnabled(true);
  EXPECT_TRUE(controller->triggerAlertForGuidanceEvent(right, 0, kMetric));
  RunFor(5);
  EXPECT_TRUE(controller->triggerAlertForGuidanceEvent(right, 0, kMetric)) << "a message was made, though refused";
  RunFor(5);
  EXPECT_EQ(sink->heard().size(), 2u);
}

TEST_F(Alerts, TheEndOfARunIsHeardOfOnlyWhenSomethingInItPlayed) {
  trigger(right, 5);
  controller->setMuteState(TKVNMuteState::kTrafficAlertsOnly);
  trigger(left, 5);
  EXPECT_THAT(observer->events, ElementsAre("start", "finish", "mute", "start"));
}

/// A right turn onto Mill Lane, whose "how far to continue" is said in its first 100 m, then 3 km along it.
TripBuilder OntoALongLane() {
  return std::move(TripBuilder()
                       .depart("High Street")
                       .drive(500)
                       .turnRight("Mill Lane")
                       .with("guidance_event { type: SUCCESS relevance_range_end_meters: 100 }")
                       .drive(3000));
}

TEST_F(Alerts, HowFarToContinueDoesNotStandBetweenATurnAndItsRepetition) {
  const auto longLane = OntoALongLane().arrive().build();
  const TKVDStep::Ptr mill = longLane->allSteps()[1];
  trigger(mill->actEvent(), 5);
  trigger(mill->guidanceEvents.back(), 5, -60);
  trigger(mill->actEvent(), 5);
  EXPECT_EQ(sink->heard().size(), 2u);
  EXPECT_THAT(observer->logged, ElementsAre(48859));
}

TEST_F(Alerts, CleaningUpDropsTheWaitingJob) {
  trigger(right, 0.1);
  trigger(left, 0);
  controller->cleanupPendingAlerts();
  RunFor(5);
  EXPECT_THAT(sink->heard(), ElementsAre("Turn right onto Mill Lane"));
}

TEST_F(Alerts, AResetForgetsTheWaitingJobAndTheDistancesFetchedFor) {
  controller->setTtsConfiguration(TKVx_TTSConfiguration{"https://speech.test/?$TEXT", "", {}, true});
  controller->generateAlertForGuidanceEvent(prepareRight, 500, kMetric);
  RunFor(1);
  ASSERT_EQ(controller->metersForGeneratingEvent().size(), 1u);
  trigger(right, 0.1);
  trigger(left, 0);
  controller->resetAndMuteIfPlaying(true);
  EXPECT_EQ(controller->nextPlayJob(), nullptr);
  RunFor(5);
  trigger(prepareRight, 5, 400);
  EXPECT_EQ(sink->heard().back(), "In 400 meters, turn right onto Mill Lane");
}

TEST_F(Alerts, NothingIsFetchedAheadWhileNetworkSpeechIsOff) {
  controller->setTtsConfiguration(TKVx_TTSConfiguration{"https://speech.test/?$TEXT", "", {}, true});
  controller->setNetworkTTSEnabled(false);
  controller->generateAlertForGuidanceEvent(prepareRight, 500, kMetric);
  RunFor(1);
  EXPECT_THAT(server->texts, testing::IsEmpty());
  EXPECT_THAT(controller->metersForGeneratingEvent(), testing::IsEmpty());
}

TEST_F(Alerts, TheServersSpeechParametersTakeEffectWhenTheyChange) {
  const struct {
    TKVTextToSpeechParameters parameters;
    bool networkTTSEnabled, stepGuidanceNetworkTTSEnabled;
  } cases[] = {
      {{true, 0, "https://off.test/?$TEXT"}, false, true},
      {{true, 1, "https://on.test/?$TEXT"}, true, true},
      {{false, std::nullopt, "https://steps-off.test/?$TEXT"}, true, false},
  };
  for (const auto& [parameters, networkTTSEnabled, stepGuidance] : cases) {
    TKVx_InjectTKVClientParameters()->setTextToSpeechParameters(parameters);
    RunFor(0);
    EXPECT_EQ(controller->networkTTSEnabled(), networkTTSEnabled) << parameters.networkSynthesisURL;
    EXPECT_EQ(controller->ttsNetworkSynthesisURLString(), parameters.networkSynthesisURL);
    controller->triggerAlertForGuidanceEvent(arrive, 0, kMetric);
    ASSERT_TRUE(controller->ttsConfiguration());
    EXPECT_EQ(controller->ttsConfiguration()->networkSynthesisEnabled, stepGuidance) << parameters.networkSynthesisURL;
    controller->resetAndMuteIfPlaying(true);
    bool spoken = false;
    controller->generateAlertForText("Jam ahead", {}, true,
                                     [&](const auto& message, const auto&) { spoken = message != nullptr; });
    RunFor(1);
    EXPECT_EQ(spoken, networkTTSEnabled) << "a prompt follows the network switch, not the step guidance one";
  }
}

TEST_F(Alerts, ASearchConfirmationPlaysLikeAPromptAndTheVolumeInstructionLikeText) {
  std::vector<bool> traffic;
  const auto collect = [&](const TKVx_SpeechMessage::Ptr& message, const auto&) {
    ASSERT_TRUE(message);
    traffic.push_back(message->isTrafficAlert());
  };
  controller->generateSearchAlongRouteSpeechConfirmationAlertForSearchQueryText("coffee", {}, collect);
  RunFor(1);
  controller->generateAlertForAdjustVolumeInstructionWithCoordinate({}, collect);
  RunFor(1);
  EXPECT_THAT(traffic, ElementsAre(true, false));

  server->status = 500;
  bool completed = false;
  controller->generateAlertForText("Jam ahead", {}, true, [&](const auto& message, const auto& alert) {
    completed = true;
    EXPECT_EQ(message, nullptr) << "no message stands without its speech";
    EXPECT_EQ(alert, nullptr);
  });
  RunFor(1);
  EXPECT_TRUE(completed);
}

TEST_F(Alerts, ARepetitionIsJudgedAgainstThePlayingTurnElseTheLastCompletedOne) {
  trigger(right, 0.1);
  trigger(right, 5);
  controller->triggerAlertForNavigationMessage(prompt("Jam ahead"));
  RunFor(0.1);
  trigger(right, 5);
  EXPECT_THAT(sink->heard(), ElementsAre("Turn right onto Mill Lane", "Jam ahead"));
  EXPECT_THAT(observer->logged, ElementsAre(48859, 48859));
}

TEST_F(Alerts, TheEndOfAJobResetAwayDoesNotEndTheOneThatFollowed) {
  trigger(right, 0.5);
  controller->resetAndMuteIfPlaying(false);
  const auto leftJob = controller->triggerAlertForNavigationMessage(prompt("Jam ahead"));
  RunFor(0.8);
  ASSERT_THAT(sink->heard(), ElementsAre("Turn right onto Mill Lane", "Jam ahead"));
  EXPECT_EQ(controller->currentPlayJob(), leftJob);
}

TEST_F(Alerts, LateOrFailedSpeechGivesWayToAChime) {
  server->delay = 1.5;
  trigger(right, 5);
  server->delay = 2.1;
  trigger(prepareRight, 5, 300);
  server->delay = 0;
  server->status = 500;
  trigger(arrive, 0.1);
  EXPECT_THAT(sink->heard(), ElementsAre("Turn right onto Mill Lane", "chime", "chime"));
  EXPECT_GT(std::ranges::max(sink->last().clip->decodeMono()), 0.2);
  EXPECT_EQ(stats->failedTTSGeneratedAlertCount(), 1);
  // Each job that waited chose again when the wait ended, and each choice counts.
  EXPECT_EQ(playCounts(), (std::map<std::string, int32_t>{{"generated", 5},
                                                          {"generated chimes", 2},
                                                          {"attempted", 3},
                                                          {"played", 3},
                                                          {"network", 1},
                                                          {"chimes", 2},
                                                          {"prepare", 1},
                                                          {"act", 2}}));
  // The clip that came too late is not thrown away: it waits in the cache for the same words.
  EXPECT_TRUE(network->alertForSpeechMessage(
      TKVx_SpeechMessage::speechMessageForEvent(prepareRight, 300, kMetric, controller->ttsConfiguration())));
}

TEST_F(Alerts, MutedToAlertsOnlyPromptsAndEffectsPlay) {
  controller->setMuteState(TKVNMuteState::kTrafficAlertsOnly);
  controller->setMuteState(TKVNMuteState::kTrafficAlertsOnly);
  EXPECT_THAT(observer->events, ElementsAre("mute"));
  trigger(right, 5);
  EXPECT_EQ(controller->currentPlayJob(), nullptr) << "a job with nothing to play is done at once";
  controller->generateAlertForGuidanceEvent(left, 0, kMetric);
  controller->triggerAlertWithMediaFileURL(*TKVNErrorGuidanceEventChimeURL());
  controller->triggerAlertForNavigationMessage(prompt("Jam ahead"));
  RunFor(5);
  EXPECT_THAT(sink->heard(), ElementsAre("chime", "Jam ahead"));
  EXPECT_THAT(server->texts, ElementsAre("Jam ahead"));
  EXPECT_EQ(playCounts(), (std::map<std::string, int32_t>{{"generated", 1},
                                                          {"muted, not generated", 2},
                                                          {"attempted", 3},
                                                          {"played", 2},
                                                          {"network", 1},
                                                          {"effects", 1}}));
}

TEST_F(Alerts, MutingWhileTheClipIsFetchedKeepsItSilent) {
  server->delay = 1;
  trigger(right, 0.5);
  controller->setMuteState(TKVNMuteState::kMuted);
  RunFor(0.7);
  EXPECT_EQ(sink->last().gain, 0);
  controller->setMuteState(TKVNMuteState::kUnmuted);
  EXPECT_FLOAT_EQ(sink->last().gain, 1.4);
  EXPECT_EQ(playCounts(), (std::map<std::string, int32_t>{{"generated", 1}, {"attempted", 1}}))
      << "what starts muted is not counted as played";
}

TEST_F(Alerts, AlertsOnlySilencesTheTurnUnderWayButNotAPrompt) {
  for (const bool isPrompt : {false, true}) {
    controller->setMuteState(TKVNMuteState::kUnmuted);
    if (isPrompt) {
      controller->triggerAlertForNavigationMessage(prompt("Jam ahead"));
      RunFor(0.5);
    } else {
      trigger(right, 0.5);
    }
    ASSERT_FLOAT_EQ(sink->last().gain, 1.4);
    controller->setMuteState(TKVNMuteState::kTrafficAlertsOnly);
    EXPECT_FLOAT_EQ(sink->last().gain, isPrompt ? 1.4f : 0.f) << (isPrompt ? "prompt" : "turn");
    RunFor(5);
  }
}

TEST_F(Alerts, AResetThatLetsTheTurnSoundOnSilencesTheOneWaiting) {
  trigger(right, 0.1);
  trigger(left, 0);
  const auto playing = controller->currentPlayJob();
  const auto waiting = controller->nextPlayJob();
  ASSERT_TRUE(waiting);
  controller->resetAndMuteIfPlaying(false);
  EXPECT_FALSE(playing->isMuted());
  EXPECT_TRUE(waiting->isMuted());
  EXPECT_TRUE(waiting->cancelled());
}

TEST_F(Alerts, APromptCancelledIntoSilenceStaysSilentWhateverTheMuteStateBecomes) {
  const auto job = controller->triggerAlertForNavigationMessage(prompt("Jam ahead"));
  RunFor(0.5);
  ASSERT_THAT(sink->heard(), ElementsAre("Jam ahead"));
  controller->cancelNavigationPromptAlert(job);
  for (const auto state : {TKVNMuteState::kTrafficAlertsOnly, TKVNMuteState::kMuted, TKVNMuteState::kUnmuted}) {
    controller->setMuteState(state);
    EXPECT_EQ(sink->last().gain, 0) << static_cast<int>(state);
  }
  EXPECT_FALSE(controller->isAudioPlaying());
}

TEST_F(Alerts, ReplacingAnOverdueJobDropsTheOneThatWaited) {
  trigger(right, 0.1);
  trigger(left, 0);
  dispatch::SetSteppedWallTime(dispatch::Now() + absl::Seconds(3));
  trigger(arrive, 5);
  EXPECT_THAT(sink->heard(), ElementsAre("You have arrived"));
}

TEST_F(Alerts, AnAnnouncementOfAStepTheDriverHasPassedIsDroppedWhenItsTurnComes) {
  TKVDStep::Ptr headingFor = trip->allSteps()[1];
  controller->setCurrentStepSource([&] { return headingFor; });
  trigger(prepareRight, 0.1, 300);
  trigger(right, 0.1);  // Waits for the first to end.
  headingFor = trip->allSteps()[2];
  RunFor(5);
  server->delay = 0.5;
  trigger(left, 0.1);  // Waits for its speech.
  headingFor = trip->allSteps()[3];
  RunFor(5);
  server->delay = 0;
  trigger(arrive, 5);
  EXPECT_THAT(sink->heard(), ElementsAre("In 300 meters, turn right onto Mill Lane", "You have arrived"));
}

TEST_F(Alerts, NoSpeechIsAskedForAnAnnouncementAlreadyBehindTheDriver) {
  TKVDStep::Ptr headingFor = trip->allSteps()[2];
  controller->setCurrentStepSource([&] { return headingFor; });
  trigger(right, 5);
  EXPECT_THAT(server->texts, testing::Not(testing::Contains("Turn right onto Mill Lane")));
  EXPECT_THAT(sink->heard(), testing::IsEmpty());
  trigger(left, 5);
  EXPECT_THAT(sink->heard(), ElementsAre("Turn left onto Quay"));
}

TEST_F(Alerts, ATurnAnnouncedWithTheNextIsDroppedOnceItIsBehind) {
  const auto closeTurns = TripBuilder()
                              .depart("High Street")
                              .drive(500)
                              .turnRight("Mill Lane")
                              .withoutEvents()
                              .with("guidance_event { type: ACT min_relevance_meters: 50 next_step_relevant: true }")
                              .drive(30)
                              .turnLeft("Quay")
                              .drive(200)
                              .arrive()
                              .build();
  const TKVDStep::Ptr mill = closeTurns->allSteps()[1];
  TKVDStep::Ptr headingFor;
  controller->setCurrentStepSource([&] { return headingFor; });
  server->delay = 0.5;
  for (const TKVDStep::Ptr& passing : {mill, mill->nextStep()}) {
    controller->resetAndMuteIfPlaying(true);
    headingFor = mill;
    trigger(mill->actEvent(), 0.1);
    headingFor = passing;
    RunFor(5);
  }
  EXPECT_THAT(sink->heard(), ElementsAre("Turn right onto Mill Lane, then turn left onto Quay"));
}

TEST_F(Alerts, HowFarToContinueIsSaidPastItsTurnAndDroppedOnlyOnceTheNextIsPassed) {
  const auto longLane = OntoALongLane().turnLeft("Quay").drive(200).arrive().build();
  const TKVDStep::Ptr mill = longLane->allSteps()[1];
  const TKVDGuidanceEvent::Ptr continueOnMillLane = mill->guidanceEvents.back();
  ASSERT_EQ(continueOnMillLane->eventType, TKVDGuidanceEventType::kSuccess);
  TKVDStep::Ptr headingFor;
  controller->setCurrentStepSource([&] { return headingFor; });
  for (const TKVDStep::Ptr& passed : {mill, mill->nextStep()}) {
    controller->resetAndMuteIfPlaying(true);
    headingFor = passed->nextStep();
    trigger(continueOnMillLane, 5, -60);
  }
  EXPECT_THAT(sink->heard(), ElementsAre(testing::StartsWith("Continue")));
}

TEST_F(Alerts, APromptCompletesEvenWithoutNetworkSpeech) {
  std::vector<bool> spoken;
  for (const auto& language : {std::optional<std::string>(), std::optional<std::string>("de")}) {
    defaults->setNavigationVoiceGuidanceLanguage(language);
    controller->generateAlertForText("Jam", {}, true,
                                     [&](const auto& message, const auto&) { spoken.push_back(message != nullptr); });
    RunFor(1);
  }
  EXPECT_THAT(spoken, ElementsAre(true, false));
}

TEST_F(Alerts, ALeftTurnPulsesThreeTimesAfterTheWords) {
  controller->setVibrationAllowed(true);
  const int64_t start = dispatch::MonotonicMillis();
  trigger(left, 5);
  EXPECT_THAT(sink->pulseMillis, ElementsAre(start + 1000, start + 1500, start + 2000));
  EXPECT_EQ(sink->activations, 1);
  EXPECT_THAT(observer->events, ElementsAre("start", "finish"));
}

TEST_F(Alerts, EachTurnSidePulsesItsOwnCountAndOnlyAStepsActEventVibrates) {
  const std::pair<TKVDSide, size_t> sides[] = {{TKVDSide::kUnspecified, 0},
                                               {TKVDSide::kLeft, 3},
                                               {TKVDSide::kRight, 2},
                                               {TKVDSide::kNeither, 1},
                                               {static_cast<TKVDSide>(4), 0}};
  for (const auto& [side, pulses] : sides) {
    sink->pulseMillis.clear();
    const TKVx_RoutingAlert::Ptr alert = TKVx_VibrationRoutingAlertGenerator::alertForTurnSide(side);
    ASSERT_EQ(alert != nullptr, pulses > 0) << static_cast<int>(side);
    if (!alert) continue;
    int reports = 0;
    const int64_t start = dispatch::MonotonicMillis();
    alert->playWithDoneCallback([&](const auto&, bool played) { reports += played; });
    RunFor(2);
    EXPECT_EQ(reports, 1) << static_cast<int>(side);
    ASSERT_EQ(sink->pulseMillis.size(), pulses) << static_cast<int>(side);
    for (size_t i = 0; i < pulses; ++i) EXPECT_EQ(sink->pulseMillis[i], start + 500 * static_cast<int64_t>(i));
  }

  TKVx_VibrationRoutingAlertGenerator vibrations;
  auto stepWithoutEvent = std::make_shared<TKVx_SpeechMessage>(*prompt("Turn"));
  stepWithoutEvent->step = trip->allSteps()[2];
  EXPECT_FALSE(vibrations.alertForSpeechMessage(stepWithoutEvent));
  EXPECT_TRUE(vibrations.alertForSpeechMessage(TKVx_SpeechMessage::speechMessageForEvent(left, 0, kMetric, {})));
  EXPECT_FALSE(
      vibrations.alertForSpeechMessage(TKVx_SpeechMessage::speechMessageForEvent(prepareRight, 0, kMetric, {})));
}

TEST_F(Alerts, ChimesFollowTheEventBeforeTheKindOfMessage) {
  TKVx_ChimeRoutingAlertGenerator chimes(audio, defaults);
  const auto chimeFor = [&](const TKVDGuidanceEvent::Ptr& event, SpeechMessageType type) {
    const auto alert =
        chimes.alertForSpeechMessage(TKVx_SpeechMessage::speechMessageWithEvent(event, type, {"x"}, nullptr, {}));
    return alert ? alert->fileURL() : "nothing";
  };
  const std::tuple<TKVDGuidanceEvent::Ptr, SpeechMessageType, std::optional<std::string>> cases[] = {
      {right, SpeechMessageType::kPrepare, TKVNActGuidanceEventChimeURL()},
      {prepareRight, SpeechMessageType::kAct, TKVNPrepareGuidanceEventChimeURL()},
      {nullptr, SpeechMessageType::kError, TKVNErrorGuidanceEventChimeURL()},
      {nullptr, SpeechMessageType::kAct, TKVNActGuidanceEventChimeURL()},
      {nullptr, SpeechMessageType::kPrepare, TKVNPrepareGuidanceEventChimeURL()},
      {nullptr, SpeechMessageType::kSuccess, std::nullopt}};
  for (const auto& [event, type, chime] : cases)
    EXPECT_EQ(chimeFor(event, type), chime.value_or("nothing")) << static_cast<int>(type);
}

TEST_F(Alerts, ACompositeHasPlayedWhenAnyPartHasAndAnEmptyOneEndsAtOnce) {
  const auto playedOf = [&](std::vector<TKVx_RoutingAlert::Ptr> parts) {
    std::optional<bool> played;
    std::make_shared<TKVx_CompositeRoutingAlert>(audio, std::move(parts))
        ->playWithDoneCallback([&](const auto&, bool each) { played = each; });
    const bool atOnce = played.has_value();
    RunFor(1);
    return std::pair(atOnce, played);
  };
  const auto missing = TKVx_MediaRoutingAlert::alertForFileURL((folder / "none.wav").string(), audio, defaults);
  EXPECT_EQ(playedOf({}), std::pair(true, std::optional(false)));
  EXPECT_EQ(playedOf({std::make_shared<TKVx_SuppressedRoutingAlert>(), missing}).second, true);
  EXPECT_EQ(playedOf({missing}).second, false);
  EXPECT_EQ(missing->duration(), 0);
}

TEST_F(Alerts, AlertsWithoutASessionManagerOrDefaultsAndCompositesWithNullPartsPlayAtTheNormalVolume) {
  const auto chime = [] {
    return TKVx_MediaRoutingAlert::alertForFileURL(*TKVNActGuidanceEventChimeURL(), nullptr, nullptr);
  };
  using Parts = std::vector<TKVx_RoutingAlert::Ptr>;
  const std::pair<const char*, TKVx_RoutingAlert::Ptr> cases[] = {
      {"media", chime()},
      {"composite", std::make_shared<TKVx_CompositeRoutingAlert>(nullptr, Parts{nullptr, chime(), nullptr})},
      {"composite in the session", std::make_shared<TKVx_CompositeRoutingAlert>(audio, Parts{chime(), nullptr})},
  };
  for (const auto& [name, alert] : cases) {
    alert->mute();
    alert->unmute();
    EXPECT_GT(alert->duration(), 0) << name;
    std::optional<bool> played;
    alert->playWithDoneCallback([&](const auto&, bool each) { played = each; });
    RunFor(3);
    EXPECT_EQ(played, true) << name;
    EXPECT_FLOAT_EQ(sink->last().gain, 1.4) << name;
  }
  EXPECT_EQ(sink->heard().size(), 3u);
  bool played = true;
  std::make_shared<TKVx_CompositeRoutingAlert>(audio, Parts{nullptr})
      ->playWithDoneCallback([&](const auto&, bool each) { played = each; });
  EXPECT_FALSE(played) << "a composite of nothing but a null part ends at once";
}

TEST_F(Alerts, AControllerWithoutUserDefaultsKeepsItsSettingsForItself) {
  const auto bare =
      std::make_shared<TKVx_AlertController>(TKVx_InjectTKVTimingClock(), audio, network, nullptr, nullptr, nullptr,
                                             nullptr, TKVx_InjectTKVClientParameters(), nullptr);
  EXPECT_EQ(bare->muteState(), TKVNMuteState::kUnmuted);
  bare->triggerAlertForGuidanceEvent(right, 0, kMetric);
  RunFor(3);
  bare->triggerAlertWithMediaFileURL(*TKVNActGuidanceEventChimeURL());
  RunFor(3);
  EXPECT_THAT(sink->heard(), ElementsAre("Turn right onto Mill Lane", "chime"));
  EXPECT_FLOAT_EQ(sink->last().gain, 1.4);
  bare->setMuteState(TKVNMuteState::kMuted);
  EXPECT_EQ(bare->userDefaults()->muteState(), 2);
  EXPECT_EQ(defaults->muteState(), 0) << "the shared settings are not touched";

  const auto unconfigured = std::make_shared<TKVx_AlertController>(TKVx_InjectTKVTimingClock(), audio, network, nullptr,
                                                                   nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(unconfigured->networkTTSEnabled()) << "without client parameters, their defaults";
  EXPECT_EQ(unconfigured->ttsNetworkSynthesisURLString(), "");
}

TEST_F(Alerts, ANetworkAlertReadsAsMutedUntilItHasAClipAndPlaysNothingWithoutOne) {
  const auto stored = [&] {
    return std::make_shared<TKVx_NetworkTTSAlert>(prompt("a"), TKVx_SynthesisID{0, 1}, *TKVNActGuidanceEventChimeURL(),
                                                  audio, defaults);
  };
  const auto fresh = stored();
  EXPECT_TRUE(fresh->isMuted()) << "before it has a clip";
  EXPECT_GT(stored()->duration(), 0) << "asking for its length opens its clip";
  const auto silent = stored();
  silent->mute();
  EXPECT_TRUE(silent->isMuted());
  for (const auto& [name, alert, gain] :
       {std::tuple{"unmuted when it plays", fresh, 1.4f}, std::tuple{"muted before it plays", silent, 0.f}}) {
    std::optional<bool> played;
    TKVx_RoutingAlert::Ptr reported;
    alert->playWithDoneCallback([&](const auto& each, bool was) {
      reported = each;
      played = was;
    });
    RunFor(3);
    EXPECT_EQ(played, true) << name;
    EXPECT_EQ(reported, alert) << name;
    EXPECT_FLOAT_EQ(sink->last().gain, gain) << name;
  }
  EXPECT_FALSE(fresh->isMuted());

  const auto empty = std::make_shared<TKVx_NetworkTTSAlert>(prompt("b"), TKVx_SynthesisID{0, 2}, nullptr);
  empty->mute();
  empty->unmute();
  EXPECT_TRUE(empty->isMuted());
  EXPECT_EQ(empty->duration(), 0);
  EXPECT_EQ(empty->fileURL(), "");
  EXPECT_FALSE(empty->isValidAlert());
  std::optional<bool> played;
  empty->playWithDoneCallback([&](const auto&, bool was) { played = was; });
  EXPECT_EQ(played, std::nullopt) << "reported later, on the main queue";
  RunFor(1);
  EXPECT_EQ(played, false);
  EXPECT_EQ(sink->heard().size(), 1u);
}

TEST_F(Alerts, AnInterruptionStopsSpeechWithoutJammingTheQueue) {
  trigger(right, 0.2);
  AudioDevice::shared().setInterrupted(true);
  EXPECT_TRUE(sink->last().wasStopped);
  EXPECT_FALSE(AudioDevice::shared().session().isActive);
  trigger(left, 0.2);
  AudioDevice::shared().setInterrupted(false);
  trigger(arrive, 0.1);
  EXPECT_THAT(sink->heard(), ElementsAre("Turn right onto Mill Lane", "You have arrived"));
}

TEST_F(Alerts, RequestsForOneMessageAreJoinedAndAResetAnswersThem) {
  std::vector<bool> answers;
  const auto note = [&](const auto&, const auto& alert) { answers.push_back(alert != nullptr); };
  server->delay = 1;
  for (const char* text : {"a", "a", "b"}) network->generateAlertForSpeechMessage(prompt(text), note);
  RunFor(1.5);
  network->reset();
  RunFor(5);
  EXPECT_THAT(server->texts, ElementsAre("a", "b"));
  EXPECT_THAT(answers, ElementsAre(true, true, false));
  EXPECT_FALSE(exists(folder / "speech/1.mpeg"));
}

TEST_F(Alerts, AMissingMessageIsAnsweredWithoutAnAlert) {
  std::vector<bool> answers;
  network->generateAlertForSpeechMessage(nullptr, [&](const auto& message, const auto& alert) {
    answers.push_back(message == nullptr && alert == nullptr);
  });
  RunFor(1);
  EXPECT_THAT(answers, ElementsAre(true));
  EXPECT_TRUE(server->texts.empty());
  EXPECT_EQ(network->numberOfInFlightMessages(), 0u);
}

TEST_F(Alerts, TheClipCacheEvictsAndRecyclesItsFiles) {
  network->setSynthesisCacheSize(2);
  for (int i = 0; i < 8; ++i) network->generateAlertForSpeechMessage(prompt(std::to_string(i)), nullptr);
  RunFor(1);
  EXPECT_THAT(platform.reportedErrors(), ElementsAre("Ran out of synthesis IDs (0 cached)"));
  EXPECT_EQ(network->numberOfSynthesisIDRemaining(), 5u);
  EXPECT_FALSE(exists(folder / "speech/4.mpeg"));
  const auto kept = std::dynamic_pointer_cast<TKVx_NetworkTTSAlert>(network->alertForSpeechMessage(prompt("5")));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->synthesisID().description(), "SynID 1-5") << "of the cohort that the new size began";
  EXPECT_EQ(kept->fileURL(), (folder / "speech/5.mpeg").string());

  // An eviction that ends after a reset must not free an id that the new cohort has taken.
  network->generateAlertForSpeechMessage(prompt("x"), nullptr);
  ASSERT_TRUE(dispatch::RunUntil([&] { return network->numberOfInFlightMessages() == 0; }, 1));
  network->reset();
  server->delay = 10;
  for (int i = 0; i < 7; ++i) network->generateAlertForSpeechMessage(prompt(std::to_string(i)), nullptr);
  RunFor(1);
  EXPECT_EQ(network->numberOfSynthesisIDRemaining(), 0u);
}

// Clip files are named by their position alone, and each generator's first clip takes position 0.
TEST_F(Alerts, GeneratorsGivenOneFolderEachSpeakTheirOwnClips) {
  const auto make = [&] {
    return std::make_shared<TKVx_NetworkTTSRoutingAlertGenerator>(
        std::make_shared<TKVx_HTTPSpeechAPIClient>(connection->fetcherService()), folder / "speech", audio, defaults);
  };
  auto other = make();
  std::vector<TKVx_RoutingAlert::Ptr> alerts;
  const auto keep = [&](const auto&, const TKVx_RoutingAlert::Ptr& alert) { alerts.push_back(alert); };
  network->generateAlertForSpeechMessage(prompt("Keep left"), keep);
  other->generateAlertForSpeechMessage(prompt("Keep right"), keep);
  RunFor(1);
  ASSERT_EQ(alerts.size(), 2u);
  for (const auto& alert : alerts) {
    alert->playWithDoneCallback(nullptr);
    RunFor(2);
  }
  EXPECT_THAT(sink->heard(), ElementsAre("Keep left", "Keep right"));
  EXPECT_EQ(alerts[0]->fileURL(), (folder / "speech/0.mpeg").string()) << "the first keeps the folder it was given";
  EXPECT_EQ(alerts[1]->fileURL(), (folder / "speech/1/0.mpeg").string());

  // The folder of one that is gone serves the next, so that folders do not pile up.
  other = nullptr;
  RunFor(1);
  alerts.clear();
  const auto third = make();
  third->generateAlertForSpeechMessage(prompt("Keep right"), keep);
  RunFor(1);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->fileURL(), (folder / "speech/1/0.mpeg").string());
}

/// A generator that lives until the process ends, as one in a host's global does.
std::shared_ptr<TKVx_NetworkTTSRoutingAlertGenerator> keptToTheEnd;

using AlertsDeathTest = Alerts;

// The global is made before the library's first folder is given out, so it goes after the library's statics.
TEST_F(AlertsDeathTest, AGeneratorKeptUntilTheProcessEndsGivesItsFolderBackAtExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        keptToTheEnd = std::make_shared<TKVx_NetworkTTSRoutingAlertGenerator>(
            std::make_shared<TKVx_HTTPSpeechAPIClient>(connection->fetcherService()), folder / "speech", audio,
            defaults);
        RunFor(1);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(Alerts, CallsForAMessageUnderWayShareItsRequestAndAResetAnswersThoseWaitingAtOnce) {
  std::vector<std::string> answers;
  const auto answer = [&](std::string caller) {
    return [&answers, caller](const TKVx_SpeechMessage::Ptr&, const TKVx_RoutingAlert::Ptr& alert) {
      answers.push_back(caller + " " + (alert ? alert->fileURL() : "nothing"));
    };
  };
  network->generateAlertForSpeechMessage(prompt("Keep left"), answer("first"));
  network->generateAlertForSpeechMessage(prompt("Keep left"), answer("second"));
  RunFor(1);
  EXPECT_THAT(server->texts, ElementsAre("Keep left"));
  EXPECT_EQ(network->counts().inFlightCount, 1);
  const std::string clip = (folder / "speech/0.mpeg").string();
  EXPECT_THAT(answers, ElementsAre("first " + clip, "second " + clip));

  answers.clear();
  server->delay = 5;
  network->generateAlertForSpeechMessage(prompt("Keep right"), answer("waiting"));
  RunFor(1);
  network->reset();
  RunFor(0.1);
  EXPECT_THAT(answers, ElementsAre("waiting nothing"));
  RunFor(10);
  EXPECT_THAT(answers, ElementsAre("waiting nothing")) << "the late answer calls nothing";
  EXPECT_FALSE(exists(folder / "speech/1.mpeg")) << "nor is it stored";
  EXPECT_EQ(network->numberOfInFlightMessages(), 0u);
}

TEST_F(Alerts, ClipsThatCannotBeStoredAreSpokenFromMemoryAndTheLogSaysWhyOnce) {
  // A file in place of each folder the clips could go to, as a full or broken disk refuses them.
  for (const std::filesystem::path& taken :
       {folder / "speech", foundation::DirectoryPath(foundation::Directory::kTemporary)}) {
    std::filesystem::remove_all(taken);
    foundation::WriteFileAtomically(taken, "");
  }
  std::vector<std::string> logged;
  const util::LogSink previous = util::SetLogSink([&](const util::LogEntry& entry) {
    if (entry.severity == util::LogSeverity::kError) logged.emplace_back(entry.text);
  });
  trigger(right, 5);
  trigger(left, 5);
  util::SetLogSink(previous);
  EXPECT_THAT(sink->heard(), ElementsAre("Turn right onto Mill Lane", "Turn left onto Quay"));
  // Each folder that is not one is named once, and then what that means for the clips.
  EXPECT_THAT(logged, ElementsAre(testing::EndsWith("/speech is a file, not a folder"),
                                  testing::EndsWith("/Temporary is a file, not a folder"),
                                  testing::AllOf(testing::StartsWith("Speech clips cannot be stored in "),
                                                 testing::EndsWith("(Not a directory); they are kept in memory"))));
}

}  // namespace
