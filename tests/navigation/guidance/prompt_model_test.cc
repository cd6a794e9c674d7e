#include "navigation/guidance/prompts/prompt_model.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include <gtest/gtest.h>

#include "kits/style/environment/probes.h"
#include "kits/style/icons/icon_dictionary.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/directions/model/resources/directions_resources.h"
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
  EXPECT_EQ(Prompt::create(NSAttributedString("A"), NSAttributedString("B"), {})->notificationText(), "A \u00b7 B");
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
  message.set_badge_svg_url("//flags/fr.svg");
  message.mutable_throttle_policy()->set_dedup_token("fr");
  TKVx_IconDictionary icons;
  icons.setIconResource(TKVx_IconResource::create(UIImage(Bitmap::create(3, 2), 2), "https://flags/fr.svg",
                                                  TKVx_kIconTypeBorderCrossingBadge),
                        "https://flags/fr.svg", TKVx_kIconTypeBorderCrossingBadge);
  const auto clock = TKVx_InjectTKVTimingClock();
  const auto popup = Prompt::navigationPopupPromptWithProto(message, 200, nullptr, *clock, nullptr, {}, &icons);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->displayAtDistance, 300);
  EXPECT_EQ(popup->spokenText(), "Welcome ");
  EXPECT_EQ(popup->notificationText(),
            TKVDLocalizedString(directions_strings::kNavigationBorderPromptWelcomeLabel) + " Welcome to France");
  EXPECT_EQ(popup->countdownInterval(), 10);
  EXPECT_TRUE(popup->icon) << "the badge";
  ASSERT_TRUE(popup->throttlePolicy);
  EXPECT_EQ(popup->throttlePolicy->dedup_token(), "fr");
  const int64_t now = clock->currentTimeMillis();
  for (const auto& [meters, ready, obsolete] :
       {std::tuple{250, false, false}, {300, true, false}, {2299, true, false}, {2300, true, true}}) {
    EXPECT_EQ(TKVNavIsPromptReadyToDisplay(*popup, *At(meters)), ready) << meters;
    EXPECT_EQ(TKVNavIsPromptObsolete(*popup, *At(meters), now), obsolete) << meters;
  }
  EXPECT_FALSE(TKVNavIsPromptObsolete(*popup, *At(300), now + 3'600'000));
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

/// Says whether a car's display is connected.
struct CarDisplay : XEJCarPlayConnectionReporter {
  bool isCarPlayConnected() const override { return true; }
  bool isCarPlaySceneActive() const override { return true; }
};

TEST_F(PromptModel, AWaypointAlertOnACarsDisplayPutsTheShorterTextFirst) {
  const auto car = std::make_shared<CarDisplay>();
  TKVx_XEJSetCarPlayConnectionReporter(car);
  const TKVDWaypointAlert alert{.type = TKVDWaypointAlertType::kPermanentlyClosed,
                                .alertShortHeadline = "The bakery has closed for good",
                                .alertDescription = "Closed",
                                .showETA = true};
  const auto prompt = Prompt::waypointAlertPromptWithAlert(alert, nullptr, {}, nullptr);
  EXPECT_EQ(prompt->title().string(), "Closed");
  EXPECT_EQ(prompt->subtitle().string(), "The bakery has closed for good") << "and no arrival time";
  EXPECT_TRUE(prompt->icon);
  TKVDWaypointAlert micro = alert;
  micro.alertMicroHeadline = "Gone";
  const auto shortened = Prompt::waypointAlertPromptWithAlert(micro, nullptr, {}, nullptr);
  EXPECT_EQ(shortened->title().string(), "Gone");
  EXPECT_EQ(shortened->subtitle().string(), "Closed");
  TKVx_XEJSetCarPlayConnectionReporter({});
  for (const auto type : {TKVDWaypointAlertType::kUnspecified, static_cast<TKVDWaypointAlertType>(4)}) {
    micro.type = type;
    EXPECT_FALSE(Prompt::waypointAlertPromptWithAlert(micro, nullptr, {}, nullptr)->icon) << static_cast<int>(type);
  }
}

TEST_F(PromptModel, ASearchResultOffersToAddTheStop) {
  bool added = false;
  const auto found = Prompt::searchResultPromptWithTitle(NSAttributedString("Fuel"), NSAttributedString("2 min"), {},
                                                         nullptr, 1, 2, 3, nullptr, [&](bool) { added = true; });
  EXPECT_EQ(found->promptType, TKVNPromptType::kSearchResult);
  EXPECT_TRUE(found->icon) << "the search-along-route icon";
  EXPECT_EQ(found->defaultButton, TKVNPromptDefaultButton::kAccept);
  EXPECT_EQ(found->acceptButton.title, TKVDLocalizedString(directions_strings::kSearchAlongRouteAddStop));
  EXPECT_EQ((std::tuple{found->veType, found->dismissButton.veType, found->acceptButton.veType}),
            (std::tuple{1, 2, 3}));
  found->acceptButton.handler(false);
  EXPECT_TRUE(added);

  const auto ended = Prompt::carPlayRouteCompletedPromptWithDestinationName("Home", false, [](bool) {}, [](bool) {});
  EXPECT_FALSE(ended->acceptButton.handler) << "a continue action that was not asked for";
  const auto reported =
      Prompt::reportConfirmationPromptWithIncidentIcon(UIImage(Bitmap::create(3, 2), 2), "Jam", nullptr);
  EXPECT_EQ(reported->subtitle().string(),
            TKVDLocalizedString(directions_strings::kIncidentReportCalloutPromptSubtitle));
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

/// A report as the server sends it with a trip update: a card, two sentences, a frame and a lifetime.
constexpr const char* kReport = R"(
    notification { main_title { text_box { text: "Jam ahead" } } chrome_icon { id: "jam" } }
    audio_component { text: "Heavy traffic ahead." }
    audio_component { semantic_equivalent: ETA text: "You will be late." }
    audio_component { semantic_equivalent: BETTER_ROUTE_INSTRUCTIONS }
    camera_hints { route_portion_of_current_trip { along_the_route_offset_meters: 100 } }
    expiration_policy { max_report_age_seconds: 90 }
    ei: "e1" ved: "v1")";

std::shared_ptr<TKVx_IconDictionary> CardIcons() {
  const auto icons = std::make_shared<TKVx_IconDictionary>();
  const auto card = TKVx_IconResource::create(UIImage(Bitmap::create(3, 2), 2), "jam", TKVx_kIconTypeTrafficReportCard);
  icons->setIconResource(card, card->key());
  return icons;
}

TEST_F(PromptModel, ATrafficReportIsACardFromTheServersNoticeThatExpires) {
  const auto clock = TKVx_InjectTKVTimingClock();
  const auto trip = TownTrip().edit([](TKVDTripValues& trip) { trip.trafficReportIconDictionary = CardIcons(); });
  const auto routes = TKVx_RouteState::stateWithRoute(trip.build());
  SlowVoice voice;
  const auto prompt = Prompt::trafficReportPromptWithProto(MessageFromText<TKVx_QELVDTrafficReportPrompt>(kReport),
                                                           routes, 600, *clock, &voice, {}, nullptr);
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->promptType, TKVNPromptType::kTrafficReport);
  ASSERT_NE(prompt->notice, nullptr);
  EXPECT_EQ(prompt->title().string(), "Jam ahead");
  EXPECT_EQ(prompt->icon.dayIcon.size(), (CGSize{1.5, 1})) << "the card icon of the route's dictionary";
  EXPECT_EQ(prompt->icon.nightIcon.size(), (CGSize{1.5, 1}));
  EXPECT_FALSE(prompt->audioOnly);
  EXPECT_EQ(prompt->veType, 11138);
  EXPECT_EQ(prompt->dismissButton.veType, 11140);
  EXPECT_FALSE(prompt->acceptButton.handler);
  ASSERT_EQ(prompt->routePortions.size(), 1u);
  EXPECT_EQ(prompt->routePortions[0].along_the_route_offset_meters(), 100);
  EXPECT_EQ(prompt->expirationTimeMs, clock->currentTimeMillis() + 90'000);
  EXPECT_EQ(prompt->ei, "e1");
  EXPECT_EQ(prompt->ved, "v1");
  EXPECT_EQ(prompt->spokenText(), "Heavy traffic ahead. You should arrive by 12:10\u202fPM. To take it, tap Accept.");
  EXPECT_EQ(voice.asked, 1);

  const auto heard = Prompt::trafficReportPromptWithProto(
      MessageFromText<TKVx_QELVDTrafficReportPrompt>(std::string(kReport) + " alert_method: AUDIO_ONLY"), nullptr, 0,
      *clock, nullptr, {}, nullptr);
  EXPECT_TRUE(heard->audioOnly);
  EXPECT_TRUE(Prompt::trafficReportPromptWithProto(MessageFromText<TKVx_QELVDTrafficReportPrompt>(
                                                       R"(notification { main_title { text_box { text: "Jam" } } })"),
                                                   nullptr, 0, *clock, nullptr, {}, nullptr)
                  ->routePortions.empty());
}

TEST_F(PromptModel, ABetterRouteIsAcceptedByDefaultOnlyWhenTheServerSaysSo) {
  using Details = BetterRoutePromptDetails;
  const auto clock = TKVx_InjectTKVTimingClock();
  const auto icons = CardIcons();
  const auto offer = [&](
                         const std::string& fields, double countdown = 0,
                         const std::function<void(Details&)>& edit = [](Details&) {}) {
    auto details = MessageFromText<Details>(fields + " traffic_report_prompt { " + kReport + " }");
    edit(details);
    int accepted = 0, rejected = 0;
    const auto prompt = Prompt::betterRoutePromptWithDetails(
        details, nullptr, countdown, *clock, nullptr, {}, [&](bool) { ++accepted; }, [&](bool) { ++rejected; },
        icons.get());
    if (prompt->acceptButton.handler) prompt->acceptButton.handler(true);
    if (prompt->dismissButton.handler) prompt->dismissButton.handler(true);
    EXPECT_EQ(accepted, 1) << fields;
    EXPECT_EQ(rejected, prompt->dismissButton.veType == -1 ? 0 : 1) << fields;
    return prompt;
  };
  const struct {
    const char* fields;
    bool dismissable;
    TKVNPromptDefaultButton defaultButton;
    const char* instructions;
  } cases[] = {
      {"default_value: DECLINE", true, TKVNPromptDefaultButton::kDismiss, "To take it, tap Accept."},
      {"default_value: ACCEPT", true, TKVNPromptDefaultButton::kAccept,
       "To stay on your current route, tap Keep route."},
      {"default_value: FORCE_ACCEPT", false, TKVNPromptDefaultButton::kAccept,
       "To stay on your current route, tap Keep route."},
  };
  for (const auto& each : cases) {
    const auto prompt = offer(each.fields);
    EXPECT_EQ(prompt->promptType, TKVNPromptType::kBetterRoute);
    EXPECT_EQ(prompt->veType, 12184);
    EXPECT_EQ(prompt->acceptButton.veType, 11344);
    EXPECT_EQ(prompt->acceptButton.title, TKVDLocalizedString(directions_strings::kAcceptAction));
    EXPECT_EQ(prompt->dismissButton.veType, each.dismissable ? 11406 : -1) << each.fields;
    EXPECT_EQ(prompt->dismissButton.title,
              each.dismissable
                  ? TKVDLocalizedString(directions_strings::kNavigationSpokenBetterRouteDefaultRerouteButton)
                  : "")
        << each.fields;
    EXPECT_EQ(prompt->defaultButton, each.defaultButton) << each.fields;
    EXPECT_EQ(prompt->spokenText(), std::string("Heavy traffic ahead. You will be late. ") + each.instructions)
        << "no arrival time in an offer";
    EXPECT_EQ(prompt->countdownInterval(), 20) << "the accept button's";
    EXPECT_EQ(prompt->countdownConfirmationDescription, TKVDLocalizedString(directions_strings::kReroutingToastLabel));
    EXPECT_EQ(prompt->icon.dayIcon.size(), (CGSize{1.5, 1})) << "the card icon of the given dictionary";
    EXPECT_EQ(prompt->expirationTimeMs, clock->currentTimeMillis() + 90'000);
    EXPECT_EQ(prompt->ei, "e1");
  }
  EXPECT_EQ(offer("", 35)->countdownInterval(), 35);
  EXPECT_TRUE(offer("")->routePortions.empty()) << "only the current trip's portion";
  const auto portions = offer("", 0, [](Details& details) {
                          details.mutable_traffic_report_prompt()
                              ->mutable_camera_hints()
                              ->mutable_route_portion_of_better_trip()
                              ->set_along_the_route_offset_meters(7);
                        })->routePortions;
  ASSERT_EQ(portions.size(), 2u);
  EXPECT_EQ(portions[0].along_the_route_offset_meters(), 7);
  EXPECT_EQ(portions[1].along_the_route_offset_meters(), 100);
  using directions_strings::ID;
  for (const auto& [type, labels] : std::vector<std::pair<std::string, std::vector<ID>>>{
           {"FASTER_ROUTE",
            {directions_strings::kNavigationCalloutDynamicReroutingFasterRoute,
             directions_strings::kNavigationCalloutDynamicReroutingCurrentRoute}},
           {"AROUND_CLOSURE",
            {directions_strings::kNavigationCalloutRouteAroundClosureNewRoute,
             directions_strings::kNavigationCalloutRouteAroundClosureClosedRoute}},
           {"UNKNOWN_REROUTE", {}}}) {
    std::vector<std::string> texts;
    for (const ID label : labels) texts.push_back(TKVDLocalizedString(label));
    EXPECT_EQ(offer("reroute_type: " + type)->routeLabels, texts) << type;
  }
}

TEST_F(PromptModel, AMessageTakesTheCallersCountdownAndDismissButton) {
  int dismissed = 0;
  const auto plain = Prompt::messagePromptWithType(
      TKVNPromptType::kIncident, "Roadworks", "Lane closed", {}, 8, nullptr, 5, "Close",
      TKVNPromptIcon::dismissButtonIcon(), [&](bool) { ++dismissed; }, 6, /*audioOnly=*/false);
  const auto styled = Prompt::messagePromptWithType(
      TKVNPromptType::kIncident, NSAttributedString("Roadworks"), NSAttributedString("Lane closed"), {}, 8, nullptr, 5,
      "Close", TKVNPromptIcon::dismissButtonIcon(), [&](bool) { ++dismissed; }, 6, /*audioOnly=*/true);
  for (const auto& prompt : {plain, styled}) {
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->countdownInterval(), 8);
    EXPECT_EQ(prompt->silentCountdownInterval, 8);
    EXPECT_EQ((std::tuple{prompt->veType, prompt->dismissButton.veType}), (std::tuple{5, 6}));
    EXPECT_EQ(prompt->dismissButton.title, "Close");
    EXPECT_TRUE(prompt->dismissButton.icon);
    EXPECT_FALSE(prompt->allowTruncationOnTitle || prompt->allowTruncationOnSubtitle);
    prompt->dismissButton.handler(true);
  }
  EXPECT_EQ(dismissed, 2);
  EXPECT_FALSE(plain->audioOnly);
  EXPECT_TRUE(styled->audioOnly);
  EXPECT_NE(plain->title(), styled->title()) << "the kit's title font";

  plain->addAcceptButtonWithTitle("Reroute", {}, [&](bool) { dismissed = 0; }, 7, /*isDefault=*/true);
  EXPECT_EQ(plain->acceptButton.title, "Reroute");
  EXPECT_EQ(plain->acceptButton.veType, 7);
  EXPECT_EQ(plain->defaultButton, TKVNPromptDefaultButton::kAccept);
  EXPECT_EQ(plain->countdownInterval(), 20);
  plain->acceptButton.handler(true);
  EXPECT_EQ(dismissed, 0);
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
  EXPECT_EQ(TKVNLayoutNavPromptButtonsInRow({130, 200}, 120, 301), (TKVNPromptButtonWidths{150, 150}))
      << "half an odd row, cut down";
}

}  // namespace
