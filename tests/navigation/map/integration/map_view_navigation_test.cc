#include "navigation/map/integration/map_view_navigation.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include <gmock/gmock.h>

#include "guidance_on_map.h"
#include "kits/style/appearance/style.h"
#include "local_service/base_map/base_map.h"
#include "local_service/local_service.h"
#include "local_service/maps/drawing.h"
#include "map_framework/map_view/controls_view.h"
#include "map_framework/messages/directions.pb.h"
#include "map_framework/messages/incidents.pb.h"
#include "map_framework/messages/navigation_session_events.pb.h"
#include "map_framework/messages/request_ids.h"
#include "map_framework/services/analytics.h"
#include "map_framework/services/error_reporter.h"
#include "map_framework/services/registry.h"
#include "navigation/guidance/guidance_manager.h"
#include "navigation/guidance/prompts/prompt_model.h"
#include "navigation/map/callouts/route/route_callout_model.h"
#include "navigation/map/camera/legacy_camera_controller.h"
#include "navigation/map/integration/map_controller.h"
#include "navigation/map/integration/map_view_services.h"
#include "navigation/map/integration/overlay_button.h"
#include "navigation/map/integration/road_snapped_location_forwarder.h"
#include "navigation/map/routes/turn_arrow_entity_provider.h"
#include "navigation/telemetry/usage/event_types.h"
#include "navigation/telemetry/usage/transport.h"
#include "navigation/ui/dialogs/terms_dialogs.h"
#include "navigation/ui/footer/footer_view.h"
#include "navigation/ui/progress/trip_progress_bar.h"
#include "navigation/ui/prompts/prompt_buttons.h"
#include "navigation/ui/prompts/prompt_view.h"
#include "navigation/ui/speed_limit/speed_limit_view.h"
#include "navigation/voice/alerts/chime_generator.h"
#include "platform/views/controls/button.h"
#include "support/audio/recording_sink.h"
#include "support/trips/trip_builder.h"
#include "support/views/test_window.h"

namespace {

using testing::Contains;
using testing::HasSubstr;
using enum TKVNavigationCameraMode;

class MapDisplay : public ViewTest {
 protected:
  MapDisplay() {
    TKVServices::setTransport(server);
    mapView->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
    screen.show(mapView, screen.window().bounds());
  }

  /// Enables navigation and stands still at A, with guidance to F.
  void navigate() {
    GuideOnMap(*mapView, map.at('A'), map.at('F'));
    ASSERT_TRUE(overlay().isGuidanceActive());
  }

  void drive(double seconds) {
    locationSimulator(*mapView)->simulateLocationsAlongExistingRoute();
    dispatch::RunFor(seconds);
  }

  void resize(CGSize size) {
    UIScreen::main().setGeometry({.size = size});
    dispatch::RunFor(1);
  }

  template <typename T>
  std::shared_ptr<T> shown() const {
    const auto views = FindViews<T>(*mapView);
    return views.empty() ? nullptr : views.front();
  }

  TKVNavigationOverlayController& overlay() const {
    return navigationMapViewServices(*mapView)->navigationMapController().navOverlayController();
  }
  TKVNavigationUISettings& settings() const { return navigationUISettings(*mapView->settings()); }
  TKVGestureHandlerView& gestures() const { return *mapView->map()->gestureHandlerView(); }
  std::string headerStep() const { return shown<TKVNavHeaderView>()->selectedStep()->text().string(); }

  const local_service::Drawing map{
      R"(
      A-------------------B---------C
                          |
                          |
                          |
                          |
                          |
                          |
                          D-------------------F
                          |
                          G )",
      {{"ABC", "High Street", {{"maxspeed", "50"}}}, {"BDG", "Mill Lane"}, {"DF", "Quay"}}};
  const std::shared_ptr<local_service::LocalService> server = std::make_shared<local_service::LocalService>(map.map());
  std::shared_ptr<TKVMapView> mapView =
      MakeView<TKVMapView>(TKVMapViewOptions{.baseMap = local_service::BaseMapOf(server->network())});
};

struct Banner : TKVNavigationAccessoryView {
  CGFloat heightForAccessoryViewConstrainedToSize(CGSize, TKVMapView&) override { return height; }
  CGFloat height = 40;
};

TEST_F(MapDisplay, ReadingDefaultsMakesNoSession) {
  for (const bool night : {true, false}) {
    mapView->map()->setNightMode(night);
    EXPECT_EQ(lightingMode(*mapView),
              night ? TKVNavigationLightingMode::kLowLight : TKVNavigationLightingMode::kNormal);
  }
  EXPECT_EQ(cameraMode(*mapView), kFollowing);
  EXPECT_EQ(followingPerspective(*mapView), TKVNavigationCameraPerspective::kTilted);
  EXPECT_EQ(travelMode(*mapView), TKVNavigationTravelMode::kDriving);
  EXPECT_FALSE(isNavigationEnabled(*mapView));
  EXPECT_FALSE(navigationUIDelegate(*mapView));
  EXPECT_FALSE(internalRoadSnappedMyLocationSource(*mapView));
  EXPECT_FALSE(enableNavigationWithSession(*mapView, nullptr));
  std::thread([&] { EXPECT_THROW(setNavigationEnabled(*mapView, true), TKVThreadException); }).join();
  EXPECT_FALSE(currentNavigationMapViewServices(*mapView));
}

TEST_F(MapDisplay, TheFirstReadThatNeedsASessionMakesOneAndReportsTheMapAttached) {
  TKVServices::sharedServicesSync()->logger()->takeEvents();
  navigator(*mapView);
  const auto services = currentNavigationMapViewServices(*mapView);
  ASSERT_TRUE(services);
  EXPECT_TRUE(services->navigationSession()->internalStarted());
  using Event = TKVMXLogEvent;
  EXPECT_THAT(TKVServices::sharedServicesSync()->logger()->takeEvents(),
              Contains(testing::AllOf(testing::Field(&Event::eventType, 3003), testing::Field(&Event::status, 1),
                                      testing::Field(&Event::logType, Event::kServiceLevelLogType))));

  setLightingMode(*mapView, TKVNavigationLightingMode::kLowLight);
  EXPECT_TRUE(mapView->map()->isNightMode());
  EXPECT_EQ(lightingMode(*mapView), TKVNavigationLightingMode::kLowLight);
  mapView->map()->setNightMode(false);
  EXPECT_EQ(lightingMode(*mapView), TKVNavigationLightingMode::kNormal) << "the map's, not the last one set";
}

TEST_F(MapDisplay, EachCallIsCountedUnderItsOwnElementType) {
  /// The element types of the interface calls that leave for the servers.
  struct Calls : TKVUserEvent3TransportListener {
    void userEvent3TransportWillSendEvent(TKVUserEvent3Transport&, const TKVx_PRWUserEvent3& event) override {
      const auto& interaction = event.logged_ue3().user_interaction();
      if (interaction.action() == static_cast<int32_t>(TKVUserAction::kAPICall))
        types.push_back(interaction.client_leaf_ve().ui_type());
    }
    std::vector<int32_t> types;
  };
  const auto shared = TKVNavigationServices::sharedNavigationServicesSync();
  const auto another = std::make_shared<TKVNavigationSession>(shared);
  navigationMapViewServices(*mapView);
  dispatch::RunUntilIdle();
  const auto calls = std::make_shared<Calls>();
  shared->ue3LoggerTransport()->addListener(calls);
  const struct {
    const char* call;
    std::function<void()> make;
    std::vector<int32_t> types;
  } cases[] = {
      {"setNavigationEnabled, without the terms", [&] { setNavigationEnabled(*mapView, true); }, {50568}},
      {"enableNavigationWithSession, null", [&] { enableNavigationWithSession(*mapView, nullptr); }, {}},
      {"enableNavigationWithSession, without the terms",
       [&] { enableNavigationWithSession(*mapView, another); },
       {172820}},
      {"setCameraMode", [&] { setCameraMode(*mapView, kOverview); }, {50569}},
      {"setFollowingPerspective",
       [&] { setFollowingPerspective(*mapView, TKVNavigationCameraPerspective::kTopDownNorthUp); },
       {50570}},
      {"setLightingMode", [&] { setLightingMode(*mapView, TKVNavigationLightingMode::kLowLight); }, {47339}},
      {"roadSnappedMyLocationSource", [&] { roadSnappedMyLocationSource(*mapView); }, {172821}},
      {"internalRoadSnappedMyLocationSource", [&] { internalRoadSnappedMyLocationSource(*mapView); }, {}},
      {"setRoadSnappedMyLocationSource", [&] { setRoadSnappedMyLocationSource(*mapView, nullptr); }, {177591}},
      {"cameraMode", [&] { cameraMode(*mapView); }, {}},
      {"header switched off", [&] { settings().setNavigationHeaderEnabled(false); }, {47319}},
      {"footer switched off", [&] { settings().setNavigationFooterEnabled(false); }, {47318}},
      {"trip progress bar switched on", [&] { settings().setNavigationTripProgressBarEnabled(true); }, {}},
      {"recenter button switched off", [&] { settings().setRecenterButtonEnabled(false); }, {47322}},
      {"incident cards switched off", [&] { settings().setShowsIncidentCards(false); }, {47325}},
      {"destination markers switched off", [&] { settings().setShowsDestinationMarkers(false); }, {}},
      {"header colour", [&] { settings().setNavigationHeaderPrimaryBackgroundColor(UIColor::redColor()); }, {}},
  };
  for (const auto& [call, make, types] : cases) {
    calls->types.clear();
    make();
    dispatch::RunUntilIdle();
    EXPECT_EQ(calls->types, types) << call;
  }
  EXPECT_NE(currentNavigationMapViewServices(*mapView)->navigationSession(), another) << "not taken without the terms";
}

TEST_F(MapDisplay, TheDotTakesRoadSnappedLocationsThroughAForwarderOnly) {
  struct OtherSource : TKVMyLocationProvider {
    std::optional<CLLocation> lastLocation() const override { return std::nullopt; }
    double lastDeviceHeading() const override { return -1; }
  };
  TKVNavigationServices::setTermsAndConditionsAccepted();
  const auto provider = roadSnappedLocationProvider(*mapView);
  ASSERT_TRUE(provider);
  setRoadSnappedMyLocationSource(*mapView, provider);
  EXPECT_TRUE(std::dynamic_pointer_cast<TKVNXRoadSnappedLocationForwarder>(mapView->externalMyLocationProvider()));
  EXPECT_EQ(roadSnappedMyLocationSource(*mapView), provider);
  std::thread([&] { EXPECT_EQ(internalRoadSnappedMyLocationSource(*mapView), provider); }).join();

  mapView->setExternalMyLocationProvider(std::make_shared<OtherSource>());
  EXPECT_EQ(roadSnappedMyLocationSource(*mapView), nullptr);
  setRoadSnappedMyLocationSource(*mapView, nullptr);
  EXPECT_EQ(mapView->externalMyLocationProvider(), nullptr);
}

TEST(MapViewOptions, AScreenOtherThanTheMainOneGetsADisplayLink) {
  TKVMapViewOptions options;
  EXPECT_EQ(&screen(options), &UIScreen::main());
  const std::shared_ptr<UIScreen> car = UIScreen::create(), other = UIScreen::create();
  setScreen(options, car.get());
  ASSERT_TRUE(options.displayLink);
  EXPECT_EQ(&screen(options), car.get());
  const auto link = options.displayLink;
  setScreen(options, car.get());
  EXPECT_EQ(options.displayLink, link) << "the same screen keeps its link";
  setScreen(options, other.get());
  EXPECT_EQ(&screen(options), other.get());
  for (UIScreen* const main : {&UIScreen::main(), static_cast<UIScreen*>(nullptr)}) {
    setScreen(options, car.get());
    setScreen(options, main);
    EXPECT_FALSE(options.displayLink);
    EXPECT_EQ(&screen(options), &UIScreen::main());
  }
}

TEST(NavigationUISettings, StartWithTheGuidanceViewsShownAndTheHeadersOwnStyle) {
  const TKVNavigationUISettings settings;
  EXPECT_EQ((std::vector{settings.isNavigationHeaderEnabled(), settings.isNavigationFooterEnabled(),
                         settings.isNavigationTripProgressBarEnabled(), settings.isRecenterButtonEnabled(),
                         settings.showsIncidentCards(), settings.showsDestinationMarkers(),
                         settings.showsTrafficLights(), settings.showsStopSigns()}),
            (std::vector{true, true, false, true, true, true, false, false}));
  EXPECT_EQ(settings.navigationHeaderBackgroundAlpha(), 1.0);
#define HEADER_SETTING(Type, Name, name, member)  \
  if constexpr (!std::is_same_v<Type, CGFloat>) { \
    EXPECT_FALSE(settings.name()) << #name;       \
  }
#include "navigation/map/integration/header_settings.inc"
#undef HEADER_SETTING
  EXPECT_FALSE(settings.speedometerUIOptions());
}

TEST_F(MapDisplay, WorksFromItsOwnTermsDialogUntilTheirReset) {
  std::vector<std::string> advice;
  const Observation observation = TKVObserveDiagnostics(TKVDiagnosticKind::kDeveloperMessage,
                                                        [&](const std::string& message) { advice.push_back(message); });
  setNavigationEnabled(*mapView, true);
  EXPECT_FALSE(isNavigationEnabled(*mapView));
  EXPECT_FALSE(enableNavigationWithSession(
      *mapView, std::make_shared<TKVNavigationSession>(TKVNavigationServices::sharedNavigationServicesSync())));
  EXPECT_THAT(advice, Contains("WARNING: The Vorbel Navigation terms and conditions dialog must be shown to the user "
                               "and accepted before navigation features can be used. See the "
                               "showTermsAndConditionsDialogIfNeededWithCallback method of TKVNavigationServices."));
  EXPECT_EQ(advice.size(), 2);

  TKVNavigationServices::showTermsAndConditionsDialogIfNeeded("Acme",
                                                              [&](bool) { setNavigationEnabled(*mapView, true); });
  dispatch::RunFor(1);
  for (const auto& button : FindViews<UIButton>(*UIScreen::main().keyWindow())) button->accessibilityActivate();
  dispatch::RunFor(1);
  EXPECT_TRUE(isNavigationEnabled(*mapView));

  TKVNavigationServices::resetTermsAndConditionsAccepted();
  EXPECT_FALSE(isNavigationEnabled(*mapView));
}

TEST(MapDisplayTerms, TheLibrarysDialogIsReadyBeforeAnyMapShowsNavigation) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // A fresh process, in which no map has been touched.
  EXPECT_EXIT(std::exit(TKVx_QNVRegistry::shared().service<TKVNavigationTermsPresenter>() ? 0 : 1),
              testing::ExitedWithCode(0), "");
}

TEST_F(MapDisplay, ShowsGuidanceAndClearsItWhenDisabled) {
  settings().setNavigationTripProgressBarEnabled(true);
  settings().setNavigationHeaderPrimaryBackgroundColor(UIColor::fromRGB(0x123456));
  const size_t mapsOwnViews = mapView->subviews().size();
  navigate();
  drive(5);
  EXPECT_THAT(headerStep(), HasSubstr("Mill Lane"));
  EXPECT_THAT(VisibleTexts(*shown<TKVNSpeedLimitView>()), Contains("50"));
  EXPECT_THAT(VisibleTexts(*shown<TKVNavigationFooterView>()), Contains(HasSubstr("min")));
  EXPECT_EQ(screen.pixel({370, 40}), 0xFF123456);
  EXPECT_EQ(screen.frameOf(*shown<TKVNavigationFooterView>()), CGRect({8, 774}, {374, 70}));
  EXPECT_EQ(screen.frameOf(*shown<TKVNavHeaderView>()), CGRect(0, 0, 390, 250)) << "room for its tallest page";
  EXPECT_EQ(shown<TKVNavigationTripProgressBar>()->frame().size, CGSize(57, 400));
  // Against the map's controls, which end over the footer: the bar at the trailing side, the sign above the logo.
  EXPECT_EQ(screen.frameOf(*shown<TKVNavigationTripProgressBar>()), CGRect(333, 231, 57, 400));
  EXPECT_EQ(screen.frameOf(*shown<TKVNSpeedLimitView>()), CGRect(8, 774 - 36 - 52, 52, 52));
  EXPECT_EQ(mapView->uiInsets().bottom, 70);
  const CGPoint onRoute{195, 520};
  const uint32_t routeColor = screen.pixel(onRoute);
  EXPECT_GT(routeColor & 0xFF, (routeColor >> 16 & 0xFF) + 80) << "blue";
  locationSimulator(*mapView)->simulateNavigationPrompt();
  dispatch::RunFor(1);
  ASSERT_TRUE(shown<TKVNPromptView>());

  setNavigationEnabled(*mapView, false);
  dispatch::RunFor(0.1);
  EXPECT_FALSE(shown<TKVNPromptView>());
  EXPECT_EQ(mapView->uiInsets(), UIEdgeInsets());
  EXPECT_NE(screen.pixel(onRoute), routeColor);
  EXPECT_EQ(mapView->subviews().size(), mapsOwnViews) << "the prompt's touch shield went with it";
}

TEST_F(MapDisplay, APromptThatIsOnlyHeardIsNotCutShortWhenTheMapStopsShowingNavigation) {
  const auto sink = RecordingSink::install();
  navigate();
  navigator(*mapView)->didReceiveNavPrompt(TKVNPromptModel::audioOnlyPromptWithType(
      TKVNPromptType::kTrafficReport, *TKVNErrorGuidanceEventChimeURL(), 1000, 0, nullptr));
  dispatch::RunFor(0.1);
  ASSERT_THAT(sink->heard(), Contains("chime"));
  setNavigationEnabled(*mapView, false);
  dispatch::RunFor(0.1);
  EXPECT_GT(sink->last().gain, 0) << "still heard";
}

TEST_F(MapDisplay, AMapThatShowsNoNavigationTakesNoCardButAPromptThatIsOnlyHeard) {
  const auto sink = RecordingSink::install();
  navigate();
  setNavigationEnabled(*mapView, false);
  std::vector<bool> answers;
  const auto offer = TKVNPromptModel::create(NSAttributedString("Faster route"), NSAttributedString("Saves 6 min"), {});
  offer->addAcceptButton({.title = "Reroute", .handler = [&](bool tapped) { answers.push_back(tapped); }},
                         /*isDefault=*/true);
  navigator(*mapView)->didReceiveNavPrompt(offer);
  dispatch::RunFor(offer->promptViewTimeoutInterval() + 1);
  EXPECT_TRUE(answers.empty()) << "nobody saw the offer, so it must not take itself up";

  const size_t played = sink->sounds.size();
  navigator(*mapView)->didReceiveNavPrompt(TKVNPromptModel::audioOnlyPromptWithType(
      TKVNPromptType::kTrafficReport, *TKVNErrorGuidanceEventChimeURL(), 1000, 0, nullptr));
  dispatch::RunFor(0.1);
  ASSERT_EQ(sink->sounds.size(), played + 1);
  EXPECT_GT(sink->last().gain, 0);

  TKVNavigationPromptHost& host = navigationMapViewServices(*mapView)->navigationMapController();
  for (const bool enabled : {false, true}) {
    setNavigationEnabled(*mapView, enabled);
    EXPECT_EQ(host.showPrompt({}), nullptr) << "no prompt, enabled " << enabled;
  }
}

TEST_F(MapDisplay, SettingsMadeBeforeNavigationTakeEffect) {
  /// Notes what the routes are asked to carry.
  struct Recorder : TKVTransport {
    explicit Recorder(std::shared_ptr<TKVTransport> server) : server(std::move(server)) {}
    void send(const TKVTransportRequest& request, Completion completion) override {
      if (request.requestID == kTKVRequestIDDirections) {
        TKVx_PRWDFerrowDirectionsRequestProto message;
        ASSERT_TRUE(message.ParseFromString(request.body));
        trafficLights = message.request().options().include_traffic_light_notices();
        stopSigns = message.request().options().include_stop_sign_notices();
      }
      server->send(request, std::move(completion));
    }
    const std::shared_ptr<TKVTransport> server;
    std::atomic<bool> trafficLights = false, stopSigns = false;
  };
  const auto recorder = std::make_shared<Recorder>(server);
  TKVServices::setTransport(recorder);
  TKVNavigationSpeedometerUIOptions speedometer;
  speedometer.setBackgroundColor(UIColor::fromRGB(0x00FF00), TKVNavigationSpeedAlertSeverity::kMajor,
                                 TKVNavigationLightingMode::kNormal);
  settings().setSpeedometerUIOptions(speedometer);
  settings().setShowsTrafficLights(true);
  settings().setShowsStopSigns(true);
  settings().setShowsDestinationMarkers(false);
  ASSERT_FALSE(currentNavigationMapViewServices(*mapView));

  navigate();
  EXPECT_THAT(mapView->map()->markers(), testing::IsEmpty());
  EXPECT_EQ(overlay().speedometerUIOptions(), speedometer);
  EXPECT_TRUE(recorder->trafficLights);
  EXPECT_TRUE(recorder->stopSigns);
}

TEST_F(MapDisplay, SwitchesMadeWhileNavigatingReachTheirParts) {
  navigate();
  TKVNavigationSpeedometerUIOptions speedometer;
  speedometer.setBackgroundColor(UIColor::fromRGB(0x00FF00), TKVNavigationSpeedAlertSeverity::kMajor,
                                 TKVNavigationLightingMode::kNormal);
  for (const bool on : {true, false}) {
    settings().setNavigationTripProgressBarEnabled(on);
    settings().setShowsTrafficLights(on);
    settings().setShowsStopSigns(on);
    settings().setSpeedometerUIOptions(on ? std::optional(speedometer) : std::nullopt);
    settings().setShowsDestinationMarkers(on);
    EXPECT_EQ(static_cast<bool>(shown<TKVNavigationTripProgressBar>()), on);
    EXPECT_EQ(navigator(*mapView)->includeTrafficLightNotices(), on);
    EXPECT_EQ(navigator(*mapView)->includeStopSignNotices(), on);
    EXPECT_EQ(overlay().speedometerUIOptions().has_value(), on);
    EXPECT_EQ(mapView->map()->markers().size(), on ? 1u : 0u);
    setShouldDisplaySpeedometer(*mapView, on);
    ASSERT_TRUE(shown<TKVNSpeedLimitView>());
    EXPECT_EQ(shown<TKVNSpeedLimitView>()->isSpeedometerEnabled(), on);
  }
  // The speedometer alone keeps the sign.
  setShouldDisplaySpeedometer(*mapView, true);
  setShouldDisplaySpeedLimit(*mapView, false);
  EXPECT_TRUE(shown<TKVNSpeedLimitView>());
  setShouldDisplaySpeedometer(*mapView, false);
  EXPECT_FALSE(shown<TKVNSpeedLimitView>());
}

TEST_F(MapDisplay, EachSettingIsReportedByItsOwnMessageWithTheSettingsItBelongsTo) {
  struct Recorder : TKVUISettingsNavigationDelegate {
    void UISettingsDidChangeNavigationHeaderEnabled(TKVUISettings* settings, bool) override {
      heard.emplace_back("header", settings);
    }
    void UISettingsDidChangeNavigationHeaderBackgroundAlpha(TKVUISettings* settings, const CGFloat& alpha) override {
      heard.emplace_back("alpha " + std::to_string(alpha), settings);
    }
    void UISettingsDidChangeNavigationHeaderNextStepFont(TKVUISettings* settings, const UIFont&) override {
      heard.emplace_back("next step font", settings);
    }
    void UISettingsDidChangeNavigationHeaderInstructionsTextColor(TKVUISettings* settings, const UIColor&) override {
      heard.emplace_back("instructions colour", settings);
    }
    std::vector<std::pair<std::string, TKVUISettings*>> heard;
  };
  const auto recorder = std::make_shared<Recorder>();
  settings().setNavigationHeaderEnabled(false);  // Heard by nobody, and kept.
  settings().setNavigationDelegate(recorder);
  settings().setNavigationHeaderEnabled(false);
  settings().setNavigationHeaderBackgroundAlpha(1.5);
  settings().setNavigationHeaderNextStepFont(UIFont::systemFontOfSize(12));
  settings().setNavigationHeaderInstructionsTextColor(UIColor::redColor());
  settings().setNavigationHeaderInstructionsTextColor(UIColor::redColor());
  settings().setNavigationHeaderEnabled(true);
  TKVUISettings* const own = mapView->settings().get();
  EXPECT_THAT(recorder->heard, testing::ElementsAre(std::pair("alpha 1.500000", own), std::pair("next step font", own),
                                                    std::pair("instructions colour", own),
                                                    std::pair("instructions colour", own), std::pair("header", own)));
  EXPECT_EQ(settings().navigationHeaderBackgroundAlpha(), 1.5) << "not clamped";

  TKVNavigationUISettings& shared = settings();
  std::thread([&] {
    EXPECT_THROW(shared.isNavigationHeaderEnabled(), TKVThreadException);
    EXPECT_THROW(shared.setNavigationHeaderNextStepTextColor(UIColor::redColor()), TKVThreadException);
  }).join();
}

TEST_F(MapDisplay, AHeaderColourSetWhileNavigatingReachesTheHeader) {
  navigate();
  settings().setNavigationHeaderLargeManeuverIconColor(UIColor::fromRGB(0x00FF00));
  settings().setNavigationHeaderNextStepFont(UIFont::systemFontOfSize(11));
  EXPECT_EQ(overlay().headerAppearance().primaryNavigationManeuverIconColor, UIColor::fromRGB(0x00FF00));
  EXPECT_EQ(overlay().headerAppearance().navigationStyleNextStepFont, UIFont::systemFontOfSize(11));
}

TEST_F(MapDisplay, ArrivalTakesTheGuidanceViewsAway) {
  navigate();
  drive(600);
  EXPECT_FALSE(shown<TKVNavHeaderView>() || shown<TKVNavigationFooterView>() || shown<TKVNSpeedLimitView>());
  // Each step change reports how far before the step its announcement came.
  std::vector<TKVMXLogEvent> distances;
  std::ranges::copy_if(TKVServices::sharedServicesSync()->logger()->takeEvents(), std::back_inserter(distances),
                       [](const TKVMXLogEvent& event) { return event.eventType == 3007; });
  EXPECT_EQ(distances.size(), 3u);
  for (const TKVMXLogEvent& event : distances) {
    EXPECT_GT(event.latencyMs, 100);
    EXPECT_EQ(event.status, 1);
  }
}

TEST_F(MapDisplay, TheNextTurnIsDrawnOnTheRouteAndGoesWithTheIncidentCardWhenTheMapStopsShowingNavigation) {
  navigate();
  drive(12);
  const CGPoint shaft{200, 426}, outline{200, 430};  // Of the arrow into Mill Lane.
  EXPECT_EQ(screen.pixel(shaft), 0xFFFFFFFF);
  EXPECT_EQ(screen.pixel(outline), 0xFF00578E);
  locationSimulator(*mapView)->simulateTrafficIncidentReport();
  ASSERT_TRUE(shown<TKVNavigationIncidentHeaderView>());

  setNavigationEnabled(*mapView, false);
  dispatch::RunFor(0.1);
  EXPECT_NE(screen.pixel(outline), 0xFF00578E);
  EXPECT_FALSE(shown<TKVNavigationIncidentHeaderView>());
}

TEST_F(MapDisplay, AnIncidentCardEnlargesItsIncidentsLabelUntilItGoes) {
  navigate();
  const auto label = [](uint64_t id) {
    auto info = std::make_shared<TKVx_PRWRenderOpInfo>();
    info->mutable_feature_metadata()->mutable_incident_metadata()->set_incident_id(id);
    return TKVPointOfInterest{.isIncident = true, .renderOpInfo = info};
  };
  TKVDIncident incident{.title = "Crash", .detailsResolved = true};
  incident.incidentID = 7;
  overlay().showDetailsForIncident(incident);
  const TKVLabelsEntityProvider& labels = mapView->map()->labelsEntityProvider();
  EXPECT_TRUE(labels.isEnlarged(label(7)));
  EXPECT_FALSE(labels.isEnlarged(label(8)));
  overlay().hideIncidentDetails();
  EXPECT_FALSE(labels.isEnlarged(label(7)));
}

TEST_F(MapDisplay, TheArrowMarksThePagedTurnUntilTheHeaderIsReset) {
  navigate();
  drive(3);
  screen.pan({330, 50}, {40, 50});
  dispatch::RunFor(3);
  ASSERT_THAT(headerStep(), HasSubstr("Quay"));
  const CGPoint outline{170, 418};  // Of the arrow onto Quay.
  EXPECT_EQ(screen.pixel(outline), 0xFF00578E);
  EXPECT_EQ(screen.pixel({170, 421}), 0xFFFFFFFF);
  overlay().resetNavHeaderToCurrentStep();
  dispatch::RunFor(0.1);
  EXPECT_NE(screen.pixel(outline), 0xFF00578E);
}

TEST_F(MapDisplay, TheFooterSumsUpWhatIsLeftInWholeSecondsAndAbbreviatedUnits) {
  navigate();
  TKVNavGuidanceManager& manager =
      *currentNavigationMapViewServices(*mapView)->navigationSession()->internalNavigator()->navGuidanceManager();
  TKVNavProgressionListener& progress = overlay();
  const struct {
    double meters, seconds;
    TKVDDelayCategory delay;
    const char *time, *distance;
  } cases[] = {
      {804.7, 89.6, TKVDDelayCategory::kLight, "1 min", "0.5 mi"},  // Not a minute and a half yet.
      {804.7, 90, TKVDDelayCategory::kHeavy, "2 min", "0.5 mi"},
      {-5, 90, TKVDDelayCategory::kLight, "2 min", "0 ft"},  // Past the end.
  };
  std::vector<UIColor> timeColors;
  for (const auto& c : cases) {
    TKVNavMutableGuidanceState state = manager.navGuidanceState()->mutableCopy();
    state.metersRemaining = c.meters;
    state.secondsRemaining = c.seconds;
    state.delayCategory = c.delay;
    progress.navGuidanceManagerDidProgressWithState(manager, state.copy());
    const auto footer = shown<TKVNavigationFooterView>();
    const std::vector<std::string> texts = VisibleTexts(*footer);
    EXPECT_THAT(texts, Contains(c.time)) << c.meters << " " << c.seconds;
    EXPECT_THAT(texts, Contains(testing::StartsWith(std::string(c.distance) + " \u00B7"))) << c.meters;
    for (const auto& label : FindViews<UILabel>(*footer))
      if (label->text() == c.time) timeColors.push_back(label->textColor());
  }
  // The arrival at a place in another time zone is told in its time.
  const auto abroad = TripBuilder().depart("Ringstrasse").drive(800).arrive().edit([](TKVDTripValues& values) {
    auto path = std::make_shared<TKVDPath>(*values.paths.front());
    path->destinationTimeZone = "JST";
    values.paths.front() = path;
  });
  TKVNavMutableGuidanceState state = manager.navGuidanceState()->mutableCopy();
  state.routeState = TKVx_RouteState::stateWithRoute(abroad.build());
  state.metersRemaining = 800;
  progress.navGuidanceManagerDidProgressWithState(manager, state.copy());
  EXPECT_THAT(VisibleTexts(*shown<TKVNavigationFooterView>()), Contains(testing::EndsWith("GMT+9")));
  ASSERT_EQ(timeColors.size(), 3u);
  EXPECT_NE(timeColors[0], timeColors[1]) << "the time takes the colour of the delay";
  EXPECT_EQ(timeColors[0], timeColors[2]);
}

TEST_F(MapDisplay, ProgressAlongAStepReachesTheHeaderTheFooterAndTheBar) {
  settings().setNavigationTripProgressBarEnabled(true);
  navigate();
  TKVNavGuidanceManager& manager =
      *currentNavigationMapViewServices(*mapView)->navigationSession()->internalNavigator()->navGuidanceManager();
  EXPECT_EQ(shown<TKVNavHeaderView>()->stepDataSource()->metersToFirstStep(),
            int32_t(manager.navGuidanceState()->metersToNextStep()));
  drive(3);
  const auto step = manager.navGuidanceState()->currentStep();
  const auto header = VisibleTexts(*shown<TKVNavHeaderView>());
  const auto footer = VisibleTexts(*shown<TKVNavigationFooterView>());
  dispatch::RunFor(16);
  const auto state = manager.navGuidanceState();
  ASSERT_EQ(state->currentStep(), step) << "still on High Street";
  EXPECT_NE(VisibleTexts(*shown<TKVNavHeaderView>()), header);
  EXPECT_NE(VisibleTexts(*shown<TKVNavigationFooterView>()), footer);
  EXPECT_EQ(shown<TKVNavHeaderView>()->stepDataSource()->metersToFirstStep(), int32_t(state->metersToNextStep()));
  EXPECT_EQ(shown<TKVNavigationTripProgressBar>()->navigationGuidanceState(), state);

  // A step change gives the header its distance at once.
  TKVNavMutableGuidanceState next = state->mutableCopy();
  next.metersToNextStep = 123.9;
  static_cast<TKVNavProgressionListener&>(overlay()).navGuidanceManagerDidChangeStepWithState(manager, next.copy(), {});
  EXPECT_EQ(shown<TKVNavHeaderView>()->stepDataSource()->metersToFirstStep(), 123);
}

TEST_F(MapDisplay, AStepChangeReportsTheDistanceOfTheLastAnnouncementOrThatThereWasNone) {
  navigate();
  TKVNavGuidanceManager& manager =
      *currentNavigationMapViewServices(*mapView)->navigationSession()->internalNavigator()->navGuidanceManager();
  TKVNavProgressionListener& progress = overlay();
  TKVNavRouteChangeListener& routes = overlay();
  const struct {
    const char* before;
    std::function<void()> make;
    int32_t meters, status;
  } cases[] = {
      {"an announcement", [&] { progress.navGuidanceManagerDidReceiveGuidanceEvent(manager, nullptr, 120); }, 120, 1},
      {"nothing since the last step change", [] {}, 0, 0},
      {"an approaching announcement",
       [&] { progress.navGuidanceManagerIsApproachingGuidanceEvent(manager, nullptr, 80); }, 80, 1},
      {"a reroute asked for",
       [&] { routes.navGuidanceManagerDidRequestRerouteWithState(manager, manager.navGuidanceState(), {}); }, 0, 1},
      {"the views' guidance begun again",
       [&] { overlay().setGuidanceActive(false), overlay().setGuidanceActive(true); }, 0, 1},
  };
  for (const auto& [before, make, meters, status] : cases) {
    TKVServices::sharedServicesSync()->logger()->takeEvents();
    make();
    progress.navGuidanceManagerDidChangeStepWithState(manager, manager.navGuidanceState(), {});
    EXPECT_THAT(
        TKVServices::sharedServicesSync()->logger()->takeEvents(),
        Contains(TKVMXLogEvent{
            .eventType = 3007, .latencyMs = meters, .status = status, .logType = TKVMXLogEvent::kServiceLevelLogType}))
        << before;
  }
}

TEST_F(MapDisplay, TheGuidanceViewsStackInOrderAndTakeTheLight) {
  settings().setNavigationTripProgressBarEnabled(true);
  navigate();
  drive(3);
  const std::vector<std::shared_ptr<UIView>>& views = mapView->subviews();
  const auto place = [&](const std::shared_ptr<UIView>& view) {
    return std::ranges::find(views, view) - views.begin();
  };
  const auto header = shown<TKVNavHeaderView>();
  const auto footer = shown<TKVNavigationFooterView>();
  const auto bar = shown<TKVNavigationTripProgressBar>();
  const auto speedLimit = shown<TKVNSpeedLimitView>();
  ASSERT_TRUE(header && footer && bar && speedLimit);
  EXPECT_LT(place(header), place(footer));
  EXPECT_LT(place(footer), place(bar));
  EXPECT_LT(place(bar), place(speedLimit));

  for (const bool night : {true, false}) {
    setLightingMode(*mapView, night ? TKVNavigationLightingMode::kLowLight : TKVNavigationLightingMode::kNormal);
    EXPECT_EQ(header->nightMode(), night);
    EXPECT_EQ(footer->nightMode(), night);
    EXPECT_EQ(speedLimit->nightMode(), night);
  }

  setLightingMode(*mapView, TKVNavigationLightingMode::kLowLight);
  setCameraMode(*mapView, kFree);
  locationSimulator(*mapView)->simulateTrafficIncidentReport();
  locationSimulator(*mapView)->simulateNavigationPrompt();
  dispatch::RunFor(1);
  const auto recenter = shown<TKVNOverlayButton>();
  const auto card = shown<TKVNavigationIncidentHeaderView>();
  const auto prompt =
      std::ranges::find_if(views, [](const auto& view) { return !FindViews<TKVNPromptView>(*view).empty(); });
  ASSERT_TRUE(recenter && card && prompt != views.end());
  EXPECT_TRUE(card->nightMode()) << "made at night";
  EXPECT_EQ(recenter->backgroundColor(), TKVx_XEJStyleCore::backgroundColorForNightMode(true));
  EXPECT_LT(place(bar), place(recenter));
  EXPECT_LT(place(recenter), prompt - views.begin());
  EXPECT_LT(prompt - views.begin(), place(card)) << "the card shows over a prompt that came after it";
  for (const bool night : {true, false}) {
    setLightingMode(*mapView, night ? TKVNavigationLightingMode::kLowLight : TKVNavigationLightingMode::kNormal);
    EXPECT_EQ(recenter->backgroundColor(), TKVx_XEJStyleCore::backgroundColorForNightMode(night));
    EXPECT_EQ(card->nightMode(), night);
  }
}

TEST_F(MapDisplay, APanOffersRecenterInPlaceOfTheSpeedLimitUnlessItIsShort) {
  struct Host : TKVMapViewNavigationUIDelegate {
    void mapViewDidTapRecenterButton(TKVMapView&) override { ++taps; }
    int taps = 0;
  };
  const auto host = std::make_shared<Host>();
  navigate();
  setNavigationUIDelegate(*mapView, host);

  gestures().beginPan(CGPoint{195, 620});
  gestures().updatePan({50, 0});
  EXPECT_EQ(cameraMode(*mapView), kFree);
  EXPECT_FALSE(shown<TKVNOverlayButton>());
  gestures().endPan({});
  EXPECT_EQ(cameraMode(*mapView), kFollowing);
  dispatch::RunFor(3);

  screen.drag({100, 620}, {300, 620});
  EXPECT_EQ(cameraMode(*mapView), kFree);
  EXPECT_FALSE(shown<TKVNSpeedLimitView>());
  ASSERT_TRUE(shown<TKVNOverlayButton>());
  EXPECT_EQ(overlay().recenterButtonBounds(), shown<TKVNOverlayButton>()->frame());
  screen.tap(*shown<TKVNOverlayButton>());
  EXPECT_EQ(cameraMode(*mapView), kFollowing);
  EXPECT_EQ(host->taps, 1);
  EXPECT_TRUE(shown<TKVNSpeedLimitView>());
  EXPECT_EQ(overlay().recenterButtonBounds(), CGRect()) << "nothing for callouts to keep clear of";
}

TEST_F(MapDisplay, ASpeedLimitSignComesAndGoesAtOnce) {
  navigate();
  drive(5);
  const auto sign = shown<TKVNSpeedLimitView>();
  ASSERT_TRUE(sign && sign->speedLimitInfo());
  const std::optional<TKVNSpeedLimitInfo> limit = sign->speedLimitInfo();
  const CGFloat width = sign->bounds().width();
  ASSERT_GT(width, 0);
  TKVNSpeedLimitEventListener& limits = overlay();
  TKVNSpeedLimitController& controller =
      *currentNavigationMapViewServices(*mapView)->navigationSession()->internalNavigator()->speedLimitController();
  for (const auto& [info, shownWidth] : {std::pair(std::optional<TKVNSpeedLimitInfo>(), 0.0), {limit, width}}) {
    limits.speedLimitControllerDidUpdateSpeedLimitInfo(controller, info);
    EXPECT_EQ(sign->layer().presentation().bounds.width(), shownWidth);
    EXPECT_EQ(sign->frame().width(), shownWidth);
  }
}

TEST_F(MapDisplay, FollowingKeepsTheZoomThatTheUserChoseUntilTheHostAsksForFollowing) {
  navigate();
  const float chosen = mapView->camera().zoom() - 1;
  gestures().zoomBy(-1, {195, 690});
  drive(10);
  EXPECT_EQ(cameraMode(*mapView), kFollowing);
  EXPECT_NEAR(mapView->camera().zoom(), chosen, 0.01);

  setCameraMode(*mapView, kFollowing);
  dispatch::RunFor(3);
  EXPECT_GT(std::abs(mapView->camera().zoom() - chosen), 0.5);
}

TEST_F(MapDisplay, OtherMovesFreeTheCameraForGood) {
  navigate();
  const std::function<void()> moves[] = {
      [&] { gestures().tiltBy(-5); }, [&] { gestures().rotateBy(5, {195, 620}); },
      [&] { mapView->setCamera(mapView->camera()); },
      [&] { setCameraMode(*mapView, kOverview), gestures().zoomBy(0.1, {195, 620}); }};
  for (const auto& move : moves) {
    setCameraMode(*mapView, kFollowing);
    dispatch::RunFor(3);
    move();
    EXPECT_EQ(cameraMode(*mapView), kFree);
    EXPECT_TRUE(shown<TKVNOverlayButton>());
  }
  settings().setRecenterButtonEnabled(false);
  EXPECT_FALSE(shown<TKVNOverlayButton>());
  EXPECT_TRUE(mapView->settings()->vorbelLogoButtonInternal());
}

TEST_F(MapDisplay, TheCompassTheLogoAndIncidentTapsFollowTheCameraAndTheSwitches) {
  navigate();
  setFollowingPerspective(*mapView, TKVNavigationCameraPerspective::kTopDownNorthUp);
  dispatch::RunFor(3);
  const UIControl& compass = static_cast<MapControlsView&>(*mapView->settings()->settingsView()).compass();
  const struct {
    const char* step;
    std::function<void()> make;
    bool compassAtNorth, recenter, incidentTaps;
  } steps[] = {
      {"following north up", [] {}, true, false, true},
      {"free", [&] { setCameraMode(*mapView, kFree); }, false, true, true},
      {"overview", [&] { setCameraMode(*mapView, kOverview); }, false, true, true},
      {"following again", [&] { setCameraMode(*mapView, kFollowing); }, true, false, true},
      // Until a pan that may snap back ends, the buttons stay as they were.
      {"panning", [&] { gestures().beginPan(CGPoint{195, 620}), gestures().updatePan({50, 0}); }, true, false, true},
      {"pan ended", [&] { gestures().endPan({}); }, true, false, true},
      {"no incident cards", [&] { settings().setShowsIncidentCards(false); }, true, false, false},
      {"no recenter button, free", [&] { settings().setRecenterButtonEnabled(false), setCameraMode(*mapView, kFree); },
       false, false, false},
      {"incident cards again", [&] { settings().setShowsIncidentCards(true); }, false, false, true},
      {"disabled, free", [&] { settings().setRecenterButtonEnabled(true), setNavigationEnabled(*mapView, false); },
       false, false, false},
      {"enabled again", [&] { setNavigationEnabled(*mapView, true); }, false, true, true},
      {"disabled, following", [&] { setCameraMode(*mapView, kFollowing), setNavigationEnabled(*mapView, false); },
       false, false, false},
  };
  for (const auto& [step, make, compassAtNorth, recenter, incidentTaps] : steps) {
    make();
    dispatch::RunFor(0.1);
    ASSERT_NEAR(gestures().cameraBearing(), 0, 1e-6) << step;
    EXPECT_EQ(!compass.isHidden(), compassAtNorth) << step;
    EXPECT_EQ(static_cast<bool>(shown<TKVNOverlayButton>()), recenter) << step;
    EXPECT_EQ(mapView->settings()->vorbelLogoButtonInternal(), !recenter) << step;
    EXPECT_EQ(mapView->incidentPOIsTappable(), incidentTaps) << step;
  }
}

TEST_F(MapDisplay, WhileFollowingRecenterIsOfferedForAZoomFarFromTheCamerasOwn) {
  navigate();
  dispatch::RunFor(3);
  const float own = mapView->camera().zoom();
  for (const auto& [away, offered] : {std::pair(1.5f, false), {2.5f, true}, {-2.5f, true}, {0.0f, false}}) {
    setFollowingZoomLevel(*mapView, own + away);
    settings().setRecenterButtonEnabled(false);
    settings().setRecenterButtonEnabled(true);  // Looks at the buttons again.
    dispatch::RunFor(0.1);
    EXPECT_EQ(cameraMode(*mapView), kFollowing);
    EXPECT_EQ(static_cast<bool>(shown<TKVNOverlayButton>()), offered) << away;
  }
}

TEST_F(MapDisplay, ACompassTapWhileFollowingTurnsBetweenTiltedAndNorthUp) {
  using enum TKVNavigationCameraPerspective;
  navigate();
  const UIControl& compass = static_cast<MapControlsView&>(*mapView->settings()->settingsView()).compass();
  for (const auto& [before, after] :
       {std::pair(kTilted, kTopDownNorthUp), {kTopDownNorthUp, kTilted}, {kTopDownHeadingUp, kTilted}}) {
    setFollowingPerspective(*mapView, before);
    dispatch::RunFor(3);
    screen.tap(compass);
    dispatch::RunFor(3);
    EXPECT_EQ(followingPerspective(*mapView), after) << static_cast<int>(before);
    EXPECT_EQ(cameraMode(*mapView), kFollowing);
  }

  // Otherwise the map turns north, as it does without navigation.
  mapView->setCamera(mapView->camera().PositionWithBearing(1));
  dispatch::RunFor(0.1);
  ASSERT_EQ(cameraMode(*mapView), kFree);
  ASSERT_FALSE(compass.isHidden());
  screen.tap(compass);
  dispatch::RunFor(3);
  EXPECT_EQ(followingPerspective(*mapView), kTilted);
  EXPECT_NEAR(gestures().cameraBearing(), 0, 1e-6);
}

TEST_F(MapDisplay, APagedStepIsInspectedUntilTheDriverPassesIt) {
  navigate();
  drive(3);
  screen.pan({330, 50}, {40, 50});
  dispatch::RunFor(3);
  EXPECT_THAT(headerStep(), HasSubstr("Quay"));
  EXPECT_EQ(cameraMode(*mapView), kFree);
  ASSERT_TRUE(dispatch::RunUntil([&] { return cameraMode(*mapView) == kFollowing; }, 300));
  EXPECT_THAT(headerStep(), testing::Not(HasSubstr("onto Quay")));
  EXPECT_TRUE(navigator(*mapView)->isGuidanceActive());
}

TEST_F(MapDisplay, APagedStepGivesWayToTheCurrentOneWhenTheHeaderIsReset) {
  navigate();
  drive(3);
  TKVNavGuidanceManager& manager =
      *currentNavigationMapViewServices(*mapView)->navigationSession()->internalNavigator()->navGuidanceManager();
  TKVNavRouteChangeListener& routes = overlay();
  const auto routeChange = [&](bool polylineChanged) {
    routes.navGuidanceManagerDidChangeRouteWithState(manager, manager.navGuidanceState(),
                                                     {.routeChangeModifiedSelectedRoutePolyline = polylineChanged});
  };
  const struct {
    const char* reset;
    std::function<void()> make;
    bool keepsPagedStep;
  } cases[] = {
      {"a route change that kept the line", [&] { routeChange(false); }, true},
      {"a route change that moved the line", [&] { routeChange(true); }, false},
      {"the header switched off and on",
       [&] { settings().setNavigationHeaderEnabled(false), settings().setNavigationHeaderEnabled(true); }, false},
      {"following again", [&] { setCameraMode(*mapView, kFollowing); }, false},
      {"a camera set by the host", [&] { mapView->setCamera(mapView->camera()); }, false},
      {"the views' guidance ended and begun again",
       [&] { overlay().setGuidanceActive(false), overlay().setGuidanceActive(true); }, false},
  };
  for (const auto& [reset, make, keepsPagedStep] : cases) {
    setCameraMode(*mapView, kFollowing);
    ASSERT_THAT(headerStep(), HasSubstr("Mill Lane")) << reset;
    screen.pan({330, 50}, {40, 50});
    dispatch::RunFor(1);
    ASSERT_THAT(headerStep(), HasSubstr("Quay")) << reset;
    make();
    dispatch::RunFor(0.1);
    EXPECT_EQ(headerStep().find("Quay") != std::string::npos, keepsPagedStep) << reset;
  }
}

TEST_F(MapDisplay, AStepPagedToWhileFollowingStaysPagedAsTheCameraLetsGo) {
  navigate();
  drive(3);
  TKVNavHeaderView& header = *shown<TKVNavHeaderView>();
  const auto state = header.delegate()->navGuidanceState();
  const auto steps = state->currentRoute()->allSteps();
  const auto quay = std::ranges::find_if(
      steps, [](const auto& step) { return step->text().string().find("Quay") != std::string::npos; });
  ASSERT_NE(quay, steps.end());
  ASSERT_EQ(cameraMode(*mapView), kFollowing);
  header.delegate()->navHeaderViewDidSelectStep(header, *quay, state->currentRoute());
  EXPECT_EQ(cameraMode(*mapView), kFree);
  // A route change that keeps the line shows the paged step again, so it must still be the paged one.
  TKVNavGuidanceManager& manager =
      *currentNavigationMapViewServices(*mapView)->navigationSession()->internalNavigator()->navGuidanceManager();
  static_cast<TKVNavRouteChangeListener&>(overlay()).navGuidanceManagerDidChangeRouteWithState(
      manager, manager.navGuidanceState(), {});
  dispatch::RunFor(0.1);
  EXPECT_THAT(headerStep(), HasSubstr("Quay"));
}

TEST_F(MapDisplay, AnIncidentCardFitsTheMapAgainWhenTheMapIsLaidOut) {
  navigate();
  locationSimulator(*mapView)->simulateTrafficIncidentReport();
  dispatch::RunFor(1);
  ASSERT_TRUE(shown<TKVNavigationIncidentHeaderView>());
  for (const CGFloat width : {1000.0, 390.0}) {
    resize({width, 700});
    EXPECT_EQ(shown<TKVNavigationIncidentHeaderView>()->frame().width(), mapView->bounds().size.width) << width;
  }
  // Without a header the card alone covers the top of the map.
  const auto guide = navigationHeaderLayoutGuide(*mapView);
  UIScreen::main().setGeometry({.size = {390, 700}, .safeAreaInsets = {.top = 47}});
  settings().setNavigationHeaderEnabled(false);
  dispatch::RunFor(1);
  const auto card = shown<TKVNavigationIncidentHeaderView>();
  EXPECT_EQ(overlay().calloutViewport().minY(), card->frame().height());
  EXPECT_EQ(guide->layoutFrame().height(), card->frame().height());
  ASSERT_EQ(card->safeAreaInsets().top, 47);
  EXPECT_EQ(mapView->uiInsets().top, card->frame().height() - 47) << "counted from the safe area";
}

/// Two ways round a block, so that the route to F comes with an alternate.
class MapDisplayRoundABlock : public MapDisplay {
 protected:
  MapDisplayRoundABlock() {
    mapView->removeFromSuperview();
    TKVServices::setTransport(server);
    mapView = MakeView<TKVMapView>(TKVMapViewOptions{.baseMap = local_service::BaseMapOf(server->network())});
    mapView->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
    screen.show(mapView, screen.window().bounds());
  }

  const local_service::Drawing block{
      R"(
      A---------B----------C
                |          |
                |          |
                |          |
                D----------E-----F )",
      {{"ABC", "High Street"}, {"BD", "Mill Lane"}, {"CE", "Quay"}, {"DEF", "Pier"}}};
  const std::shared_ptr<local_service::LocalService> server =
      std::make_shared<local_service::LocalService>(block.map());
};

TEST_F(MapDisplayRoundABlock, ATapOnAnAlternateOrItsCalloutSelectsIt) {
  TKVNavigationServices::setTermsAndConditionsAccepted();
  setNavigationEnabled(*mapView, true);
  locationSimulator(*mapView)->simulateLocationAtCoordinate(block.at('A'));
  navigator(*mapView)->setDestinations({*TKVNavigationWaypoint::create(block.at('F'), "Harbour")}, nullptr);
  dispatch::RunFor(5);
  const auto plan = [&] {
    return currentNavigationMapViewServices(*mapView)->navigationSession()->stateDispatcher()->journeyPlan();
  };
  ASSERT_EQ(plan()->routeState->count(), 2);
  setCameraMode(*mapView, kOverview);
  dispatch::RunFor(3);

  const auto alternate = [&] {
    for (const auto& route : plan()->routeState->routes()) {
      if (route != plan()->selectedRoute()) return route;
    }
    return TKVDTrip::Ptr();
  };
  const std::pair<const char*, std::function<std::optional<CGPoint>()>> taps[] = {
      {"the line",
       [&]() -> std::optional<CGPoint> {
         const auto& line = *alternate()->polyline;
         return gestures()
             .viewCameraCopy()
             .GetScreenCoordinatesPt(line.pointAtIndex(line.numberOfVertices() / 2))
             .point;
       }},
      {"its callout",
       [&]() -> std::optional<CGPoint> {
         for (const TKVSceneCallout& callout : mapView->map()->scene().callouts) {
           const auto model = std::dynamic_pointer_cast<const TKVDRouteCalloutModel>(callout.callout->model());
           if (model && (*plan()->routeState)[model->calloutRouteIndex()] == alternate()) return callout.body.center();
         }
         return std::nullopt;
       }},
  };
  for (const auto& [tapped, tapAt] : taps) {
    const TKVDTrip::Ptr chosen = alternate();
    const std::optional<CGPoint> point = tapAt();
    ASSERT_TRUE(point) << tapped;
    screen.tap(*point);
    dispatch::RunFor(1);
    EXPECT_EQ(plan()->selectedRoute(), chosen) << tapped;
  }
}

TEST_F(MapDisplay, TheChevronKeepsClearOfTheFooterAsItComesAndGoes) {
  navigate();
  dispatch::RunFor(3);
  const auto chevronY = [&] {
    return gestures()
        .viewCameraCopy()
        .GetScreenCoordinatesPt(TKVPoint2DMakeWithLatLong(map.at('A').latitude, map.at('A').longitude))
        .point.y;
  };
  const CGFloat withFooter = chevronY();
  settings().setNavigationFooterEnabled(false);
  dispatch::RunFor(0.5);
  EXPECT_GT(chevronY(), withFooter + 30);
  settings().setNavigationFooterEnabled(true);
  dispatch::RunFor(0.5);
  EXPECT_NEAR(chevronY(), withFooter, 1);
}

TEST_F(MapDisplay, LandscapeNarrowsTheHeaderAndTheGuidesFollow) {
  navigate();
  const auto header = navigationHeaderLayoutGuide(*mapView), footer = navigationFooterLayoutGuide(*mapView);
  EXPECT_EQ(navigationHeaderLayoutGuide(*mapView), header) << "made once";
  EXPECT_EQ(navigationFooterLayoutGuide(*mapView), footer);
  const auto hostView = screen.show(MakeView());  // Beside the map view, not in it.
  hostView->setTranslatesAutoresizingMaskIntoConstraints(false);
  hostView->topAnchor().equalTo(footer->topAnchor());
  hostView->leadingAnchor().equalTo(footer->trailingAnchor());
  const struct {
    CGFloat width, safeLeft, safeRight, inset, footerWidth;  // The header's right inset; the footer keeps 8 more.
  } cases[] = {
      {700, 0, 0, 385, 299},  {570, 0, 0, 310, 260},  // Both kept 260 wide.
      {568, 0, 0, 308, 260},                          // Landscape from this width on.
      {390, 0, 0, 0, 374},    {400, 0, 30, 30, 362},  // The safe area pushes both in.
      {700, 44, 0, 385, 263},
  };
  for (const auto& [width, safeLeft, safeRight, inset, footerWidth] : cases) {
    UIScreen::main().setGeometry({.size = {width, 500}, .safeAreaInsets = {.left = safeLeft, .right = safeRight}});
    dispatch::RunFor(1);
    EXPECT_EQ(shown<TKVNavHeaderView>()->frame().minX(), safeLeft) << width;
    EXPECT_EQ(shown<TKVNavHeaderView>()->frame().width(), width - safeLeft - inset) << width;
    EXPECT_EQ(shown<TKVNavigationFooterView>()->frame().width(), footerWidth) << width << " " << safeLeft;
    if (safeLeft > 0 || safeRight > 0) continue;
    EXPECT_EQ(header->layoutFrame(), CGRect({}, {width - inset, overlay().calloutViewport().origin.y}));
    EXPECT_EQ(footer->layoutFrame(), shown<TKVNavigationFooterView>()->frame());
    EXPECT_EQ(hostView->frame().origin, CGPoint({footer->layoutFrame().maxX(), 430}));
  }
}

TEST_F(MapDisplay, LayoutChangesOfOneTurnAreReportedOnce) {
  struct Counter : TKVNavigationUIBoundsProviderDelegate {
    void navUIBoundsProviderDidUpdateBounds(TKVNavigationUIBoundsProvider&) override { ++reports; }
    int reports = 0;
  };
  const auto counter = std::make_shared<Counter>();
  navigate();
  overlay().setNavUIBoundsProviderDelegate(counter);
  settings().setNavigationHeaderEnabled(false);
  settings().setNavigationFooterEnabled(false);
  setShouldDisplaySpeedLimit(*mapView, false);
  dispatch::RunUntilIdle();
  EXPECT_EQ(counter->reports, 1);
  EXPECT_EQ(overlay().calloutViewport(), mapView->bounds());
}

TEST_F(MapDisplay, RouteCalloutsKeepOffTheCompassWhereverItSits) {
  navigate();
  const UIControl& compass = static_cast<MapControlsView&>(*mapView->settings()->settingsView()).compass();
  for (const bool header : {true, false}) {
    settings().setNavigationHeaderEnabled(header);
    dispatch::RunFor(1);
    ASSERT_FALSE(compass.isHidden());
    const CGRect drawn = CGRect::centeredAt(screen.centerOf(compass), compass.bounds().size);
    EXPECT_THAT(mapView->map()->calloutState()->callout_exclusion_frames, Contains(drawn)) << "header " << header;
  }
}

TEST_F(MapDisplay, AnAccessoryHangsUnderTheHeaderWhereThereIsRoom) {
  const auto early = MakeView<Banner>();
  overlay().setHeaderAccessoryView(early);  // Without guidance.
  navigate();
  EXPECT_FALSE(early->superview());
  const auto first = MakeView<Banner>(), second = MakeView<Banner>();
  const CGFloat headerBottom = overlay().calloutViewport().origin.y;
  setHeaderAccessoryView(*mapView, first);
  dispatch::RunFor(1);
  EXPECT_EQ(first->frame(), CGRect({8, headerBottom + 8}, {374, 40}));
  EXPECT_TRUE(shown<TKVNavHeaderView>()->minimize()) << "no strips over it";
  const auto& views = mapView->subviews();
  EXPECT_LT(std::ranges::find(views, first) - views.begin(),
            std::ranges::find(views, shown<TKVNavigationHeaderView>()) - views.begin())
      << "it slides out from under the header";
  // The map's controls keep clear of the accessory too, and of the gap above it.
  EXPECT_EQ(mapView->uiInsets().top, shown<TKVNavigationHeaderView>()->compassInsetTop() + 8 + 40);
  first->height = 60;
  invalidateLayoutForAccessoryView(*mapView, *first);
  EXPECT_EQ(overlay().calloutViewport().origin.y, headerBottom + 60);

  setHeaderAccessoryView(*mapView, nullptr);
  EXPECT_FALSE(shown<TKVNavHeaderView>()->minimize());
  EXPECT_TRUE(first->superview()) << "still sliding back under the header";
  EXPECT_EQ(overlay().calloutViewport().origin.y, headerBottom) << "the map has the room back at once";
  setHeaderAccessoryView(*mapView, second);  // While the first is still leaving.
  resize({1000, 700});
  EXPECT_FALSE(first->superview());
  EXPECT_EQ(second->frame().width(), shown<TKVNavigationFooterView>()->frame().width());
  resize({390, 400});
  EXPECT_FALSE(second->superview());
  resize({390, 431});
  const auto third = MakeView<Banner>();
  setHeaderAccessoryView(*mapView, third);
  EXPECT_TRUE(third->superview()) << "room enough from 431 points on";
}

TEST_F(MapDisplay, AnAccessoryOutOfSightWhenGuidanceEndsWaitsForTheNextGuidance) {
  navigate();
  for (const bool headerShownAtTheEnd : {true, false}) {
    const auto banner = MakeView<Banner>();
    settings().setNavigationHeaderEnabled(true);
    setHeaderAccessoryView(*mapView, banner);
    dispatch::RunFor(1);
    ASSERT_TRUE(banner->superview());
    settings().setNavigationHeaderEnabled(headerShownAtTheEnd);
    overlay().setGuidanceActive(false);
    EXPECT_FALSE(banner->superview());
    overlay().setGuidanceActive(true);
    settings().setNavigationHeaderEnabled(true);
    dispatch::RunFor(1);
    EXPECT_EQ(banner->superview() != nullptr, !headerShownAtTheEnd)
        << "header shown at the end " << headerShownAtTheEnd;
  }
}

TEST_F(MapDisplay, TheFreeAreaAndTheGuidesLeaveWhatTheHeaderAndFooterCover) {
  UIScreen::main().setGeometry({.size = {390, 844}, .safeAreaInsets = {.bottom = 34}});
  navigate();
  const auto headerGuide = navigationHeaderLayoutGuide(*mapView), footerGuide = navigationFooterLayoutGuide(*mapView);
  for (const auto& [header, footer] : {std::pair{true, true}, {true, false}, {false, true}, {false, false}}) {
    settings().setNavigationHeaderEnabled(header);
    settings().setNavigationFooterEnabled(footer);
    dispatch::RunFor(1);
    const CGRect free = overlay().calloutViewport();
    EXPECT_EQ(overlay().maxViewport(), mapView->bounds());
    const CGFloat bottom = footer ? TKVNavigationFooterView::defaultHeight() : 0;
    SCOPED_TRACE(testing::Message() << "header " << header << ", footer " << footer);
    EXPECT_EQ(free.origin.y > 0, header);
    EXPECT_EQ(headerGuide->layoutFrame().height(), free.origin.y);
    EXPECT_EQ(free.maxY(), mapView->bounds().maxY() - bottom);
    EXPECT_EQ(mapView->uiInsets().bottom, bottom);
    EXPECT_EQ(mapView->uiInsets().top > 0, header);
    EXPECT_EQ(footerGuide->layoutFrame().height(), bottom + (footer ? mapView->safeAreaInsets().bottom : 0));
    if (!header) {
      EXPECT_EQ(overlay().headerExtraBounds(), CGRect()) << "nothing for callouts to keep clear of";
    }
  }
}

TEST_F(MapDisplay, ShowsPromptsAndIncidentCards) {
  navigate();
  locationSimulator(*mapView)->simulateNavigationPrompt();
  locationSimulator(*mapView)->simulateTrafficIncidentReport();
  dispatch::RunFor(1);
  ASSERT_TRUE(shown<TKVNPromptView>() && shown<TKVNavigationIncidentHeaderView>());
  EXPECT_GT(mapView->uiInsets().bottom, 70);
  {
    // The prompt covers the map down to the safe area, and the footer's guide reaches past it to the edge.
    const auto& views = mapView->subviews();
    const auto prompt =
        *std::ranges::find_if(views, [](const auto& view) { return !FindViews<TKVNPromptView>(*view).empty(); });
    UIScreen::main().setGeometry({.size = screen.window().bounds().size, .safeAreaInsets = {.bottom = 34}});
    overlay().layoutMapViewSubviews();
    dispatch::RunFor(0.1);
    const auto guide = navigationFooterLayoutGuide(*mapView);
    mapView->layoutIfNeeded();
    ASSERT_EQ(prompt->safeAreaInsets().bottom, 34);
    EXPECT_EQ(mapView->uiInsets().bottom, prompt->frame().height() - 34);
    EXPECT_EQ(guide->layoutFrame().height(), mapView->uiInsets().bottom + 34);
    settings().setNavigationFooterEnabled(false);
    mapView->layoutIfNeeded();
    EXPECT_EQ(guide->layoutFrame().height(), mapView->uiInsets().bottom + 34) << "the prompt alone";
    settings().setNavigationFooterEnabled(true);
  }
  EXPECT_GE(overlay().calloutViewport().origin.y, shown<TKVNavigationIncidentHeaderView>()->frame().height());

  overlay().removeOverlayView(MakeView());
  EXPECT_TRUE(shown<TKVNPromptView>()) << "only the prompt itself removes it";
  settings().setShowsIncidentCards(false);
  EXPECT_FALSE(shown<TKVNavigationIncidentHeaderView>());
  locationSimulator(*mapView)->simulateTrafficIncidentReport();
  EXPECT_FALSE(shown<TKVNavigationIncidentHeaderView>()) << "nor does another come";
  dispatch::RunFor(60);
  EXPECT_FALSE(shown<TKVNPromptView>());
  EXPECT_EQ(mapView->uiInsets().bottom, 70);
}

TEST_F(MapDisplay, AFasterRouteOfferedOnTheMapAndItsAnswerAreInTheSessionLog) {
  using Kind = TKVx_LOGPRWNNavigationSessionEvents_ClientNavigationEvent::PayloadCase;
  TKVServices::sharedServicesSync()->clientParameters()->navEventLoggingV2EnableLogging.setValue(true);
  std::mutex mutex;
  std::vector<Kind> logged;
  std::vector<int> answers;
  server->setHandler(kTKVRequestIDNavigationSessionEvents, [&](const TKVTransportRequest& request) {
    TKVx_PRWReportNavigationSessionEventsRequest report;
    report.ParseFromString(request.body);
    const std::scoped_lock lock(mutex);
    for (const auto& event : report.navigation_session_events().events())
      if (event.has_client_navigation()) {
        logged.push_back(event.client_navigation().payload_case());
        if (event.client_navigation().has_alternate_trip_accepted())
          answers.push_back(event.client_navigation().alternate_trip_accepted().action());
      }
    return std::string();
  });
  navigate();
  const auto routeState = navigator(*mapView)->navGuidanceManager()->navGuidanceState()->routeState();
  navigator(*mapView)->didReceiveNavPrompt(
      TKVNPromptModel::create(NSAttributedString("Faster route"), {},
                              {.promptType = TKVNPromptType::kBetterRoute, .routeStateToDisplay = routeState}));
  dispatch::RunFor(1);
  ASSERT_TRUE(shown<TKVNPromptView>());
  dispatch::RunFor(60);
  ASSERT_FALSE(shown<TKVNPromptView>());

  // A second one, turned down with its button, is logged with that answer rather than a timeout.
  auto declined =
      TKVNPromptModel::create(NSAttributedString("Faster route"), {},
                              {.promptType = TKVNPromptType::kBetterRoute, .routeStateToDisplay = routeState});
  declined->dismissButton = {"No thanks", TKVNPromptIcon::dismissButtonIcon(), [](bool) {}};
  navigator(*mapView)->didReceiveNavPrompt(declined);
  dispatch::RunFor(1);
  const auto card = shown<TKVNPromptView>();
  ASSERT_TRUE(card);
  const auto buttons = FindViews<TKVx_XEJNavPromptButton>(*card);
  ASSERT_EQ(buttons.size(), 1u);
  screen.tap(*buttons.front());
  dispatch::RunFor(2);
  ASSERT_FALSE(shown<TKVNPromptView>());
  navigator(*mapView)->setGuidanceActive(false);
  dispatch::RunFor(5);

  const std::scoped_lock lock(mutex);
  EXPECT_THAT(logged, Contains(Kind::kPromptShown));
  EXPECT_THAT(logged, Contains(Kind::kAlternateTripOffered));
  EXPECT_THAT(answers, testing::ElementsAre(TKVx_LOGPRWNAlternateTripAcceptedEvent::REJECTED_BY_TIMEOUT,
                                            TKVx_LOGPRWNAlternateTripAcceptedEvent::REJECTED))
      << "let run out with no way to take it, then turned down";
}

// Switching navigation off on a map takes the drive off the map, not out of the session, which the map view holds.
TEST_F(MapDisplay, ASessionSwitchedOffOnItsMapGuidesOnUntilTheHostEndsTheDriveAndGoesWithTheMap) {
  const auto sink = RecordingSink::install();
  TKVNavigationServices::setTermsAndConditionsAccepted();
  auto session = TKVNavigationServices::createNavigationSession();
  ASSERT_TRUE(enableNavigationWithSession(*mapView, session));
  navigate();
  drive(5);
  setNavigationEnabled(*mapView, false);
  const std::weak_ptr<TKVNavigationSession> held = std::exchange(session, nullptr);
  const size_t said = sink->heard().size();
  dispatch::RunFor(60);
  ASSERT_FALSE(held.expired());
  EXPECT_EQ(navigator(*mapView), held.lock()->navigator());
  EXPECT_GT(sink->heard().size(), said) << "the turns ahead are still announced";

  navigator(*mapView)->clearDestinations();
  dispatch::RunFor(1);
  const std::vector<std::string> ended = sink->heard();
  dispatch::RunFor(120);
  EXPECT_EQ(sink->heard(), ended);
  std::exchange(mapView, nullptr)->removeFromSuperview();
  dispatch::RunFor(1);
  EXPECT_TRUE(held.expired());
}

TEST_F(MapDisplay, AnotherSessionReplacesTheFirstAndOutlivesTheMap) {
  navigate();
  const auto session = TKVNavigationServices::createNavigationSession();
  ASSERT_TRUE(enableNavigationWithSession(*mapView, session));
  EXPECT_FALSE(shown<TKVNavHeaderView>());
  const std::weak_ptr services = currentNavigationMapViewServices(*mapView);
  ASSERT_TRUE(enableNavigationWithSession(*mapView, session));
  EXPECT_FALSE(services.expired());

  navigate();
  drive(2);
  std::exchange(mapView, nullptr)->removeFromSuperview();
  dispatch::RunFor(600);
  EXPECT_TRUE(services.expired());
  EXPECT_FALSE(session->navigator()->isGuidanceActive()) << "it has arrived";
}

TEST_F(MapDisplay, ASecondMapOfASessionUnderGuidanceShowsTheGuidanceAtOnce) {
  TKVNavigationServices::setTermsAndConditionsAccepted();
  const auto session = TKVNavigationServices::createNavigationSession();
  ASSERT_TRUE(enableNavigationWithSession(*mapView, session));
  navigate();
  const auto second =
      screen.show(MakeView<TKVMapView>(TKVMapViewOptions{.baseMap = local_service::BaseMapOf(server->network())}),
                  screen.window().bounds());
  ASSERT_TRUE(enableNavigationWithSession(*second, session));
  setNavigationEnabled(*second, true);
  dispatch::RunFor(0.1);
  EXPECT_THAT(FindViews<TKVNavHeaderView>(*second), testing::SizeIs(1));
  EXPECT_THAT(FindViews<TKVNavigationFooterView>(*second), testing::SizeIs(1));
}

TEST_F(MapDisplay, OnFootTheTopDownCameraStartsAtStreetLevel) {
  TKVNavigationServices::setTermsAndConditionsAccepted();
  setNavigationEnabled(*mapView, true);
  setTravelMode(*mapView, TKVNavigationTravelMode::kWalking);
  setFollowingPerspective(*mapView, TKVNavigationCameraPerspective::kTopDownNorthUp);
  locationSimulator(*mapView)->simulateLocationAtCoordinate(map.at('A'));
  dispatch::RunFor(3);
  EXPECT_EQ(mapView->camera().zoom(), 16);
}

TEST_F(MapDisplay, WhileNavigatingTheDotTakesNoLocationFromAnotherSource) {
  struct Elsewhere : TKVMyLocationProvider {
    std::optional<CLLocation> lastLocation() const override {
      return CLLocation{.coordinate = {1, 1}, .horizontalAccuracy = 5};
    }
    double lastDeviceHeading() const override { return -1; }
  };
  navigate();
  mapView->setExternalMyLocationProvider(std::make_shared<Elsewhere>());
  dispatch::RunFor(1);
  EXPECT_NEAR(gestures().animatingUserPosition().latitude, map.at('A').latitude, 1e-6);
}

TEST_F(MapDisplay, SwitchedOffTheMapTurnsNorthAtACompassTapAsItDoesWithoutNavigation) {
  navigate();
  drive(5);
  ASSERT_GT(std::abs(gestures().cameraBearing()), 1);
  setNavigationEnabled(*mapView, false);
  dispatch::RunFor(0.1);
  const UIControl& compass = static_cast<MapControlsView&>(*mapView->settings()->settingsView()).compass();
  ASSERT_FALSE(compass.isHidden());
  screen.tap(compass);
  dispatch::RunFor(3);
  EXPECT_NEAR(gestures().cameraBearing(), 0, 1e-6);
  EXPECT_EQ(followingPerspective(*mapView), TKVNavigationCameraPerspective::kTilted);
}

TEST_F(MapDisplay, AskingForFollowingWhileFollowingReturnsToTheHostsZoom) {
  navigate();
  setFollowingZoomLevel(*mapView, 15);
  drive(3);
  gestures().zoomBy(-1, {195, 690});
  drive(3);
  ASSERT_EQ(cameraMode(*mapView), kFollowing);
  ASSERT_NEAR(mapView->camera().zoom(), 14, 0.01);
  setCameraMode(*mapView, kFollowing);
  drive(3);
  EXPECT_NEAR(mapView->camera().zoom(), 15, 0.01);
}

TEST_F(MapDisplay, OnlyAPanThatInterruptsFollowingSnapsBackFlungOrNot) {
  navigate();
  for (const auto& [mode, resumed] : {std::pair(kFollowing, kFollowing), {kFree, kFree}}) {
    setCameraMode(*mapView, mode);
    dispatch::RunFor(3);
    gestures().beginPan(CGPoint{195, 620});
    gestures().updatePan({50, 0});
    gestures().endPan({500, 0});
    dispatch::RunFor(2);
    EXPECT_EQ(cameraMode(*mapView), resumed) << static_cast<int>(mode);
  }
}

TEST_F(MapDisplay, APanThatTurnsTheMapOrWhoseModeTheHostChangesDoesNotSnapBack) {
  navigate();
  const std::function<void()> during[] = {
      [&] { gestures().rotateBy(5, {195, 620}); },
      [&] { setCameraMode(*mapView, kOverview); },
      // Asking for the mode the camera is in already changes nothing.
      [&] { setCameraMode(*mapView, kFree); },
  };
  for (const auto& [i, mode] : {std::pair(0, kFree), {1, kOverview}, {2, kFollowing}}) {
    setCameraMode(*mapView, kFollowing);
    dispatch::RunFor(3);
    gestures().beginPan(CGPoint{195, 620});
    gestures().updatePan({50, 0});
    during[i]();
    gestures().endPan({});
    EXPECT_EQ(cameraMode(*mapView), mode) << i;
  }
}

TEST_F(MapDisplay, AModeTheHostSetsDuringAPanSettlesTheButtonsAtOnce) {
  navigate();
  gestures().beginPan(CGPoint{195, 620});
  gestures().updatePan({50, 0});
  ASSERT_FALSE(shown<TKVNOverlayButton>());
  setCameraMode(*mapView, kOverview);
  EXPECT_TRUE(shown<TKVNOverlayButton>());
  gestures().endPan({});
  EXPECT_EQ(cameraMode(*mapView), kOverview);
}

TEST_F(MapDisplay, AskingForTheModeTheCameraIsInStillLooksAtTheButtons) {
  navigate();
  dispatch::RunFor(3);
  setFollowingZoomLevel(*mapView, mapView->camera().zoom() + 2.5f);
  ASSERT_FALSE(shown<TKVNOverlayButton>());
  setCameraMode(*mapView, kFollowing);
  EXPECT_TRUE(shown<TKVNOverlayButton>());
}

TEST_F(MapDisplay, AnOverlayMarksTheTurnWithTheArrowProviderItIsGiven) {
  navigate();
  const auto session = currentNavigationMapViewServices(*mapView)->navigationSession();
  const auto navigator = session->internalNavigator();
  const auto arrow = std::make_shared<TKVDTurnArrowEntityProvider>();
  const auto overlay =
      TKVNavigationOverlayController::create(mapView, session->navigationServices(), navigator->navGuidanceManager(),
                                             navigator->speedLimitController(), arrow);
  overlay->setEnabled(true);
  overlay->setGuidanceActive(true);
  ASSERT_TRUE(arrow->step());
  EXPECT_EQ(arrow->step(), navigator->navGuidanceManager()->navGuidanceState()->currentStep());
  overlay->setEnabled(false);
  EXPECT_EQ(arrow->step(), nullptr);
}

TEST_F(MapDisplay, AMapControllerWiresThePartsItIsGiven) {
  TKVNavigationServices::setTermsAndConditionsAccepted();
  const auto session = TKVNavigationServices::createNavigationSession();
  const auto services = session->navigationServices();
  const auto navigator = session->internalNavigator();
  const auto overlay = TKVNavigationOverlayController::create(mapView, services, navigator->navGuidanceManager(),
                                                              navigator->speedLimitController());
  const auto routes = TKVNavigationRouteRenderer::create(mapView, services, session->stateDispatcher(), overlay,
                                                         session->locationPipeline(), navigator->navGuidanceManager());
  const auto camera =
      TKVNavigationCameraController::create(mapView, services, session->stateDispatcher(), session->locationPipeline(),
                                            std::make_shared<TKVDLegacyCameraController>(
                                                mapView->map()->gestureHandlerView(), services->clock(),
                                                std::make_shared<TKVx_CameraPositionerManager>(
                                                    10, 16, directions_camera_positioner::XEJCameraPositioner2DData(),
                                                    directions_camera_positioner::XEJCameraPositioner3DData()),
                                                false),
                                            TKVNavigationCameraPerspective::kTilted);
  const auto make = [&](std::shared_ptr<TKVNavigationCameraController> withCamera) {
    return TKVNavigationMapController::create(services, session->stateDispatcher(), mapView,
                                              session->locationPipeline(), navigator, std::move(withCamera), overlay,
                                              routes);
  };
  EXPECT_FALSE(make(nullptr));

  const auto controller = make(camera);
  ASSERT_TRUE(controller);
  EXPECT_EQ(camera->delegate(), controller);
  EXPECT_EQ(routes->delegate(), controller);
  EXPECT_EQ(&controller->navOverlayController(), overlay.get());
  controller->setEnabled(true);
  EXPECT_TRUE(overlay->isEnabled() && routes->isEnabled() && camera->isEnabled());
  controller->setCameraMode(kFollowing);
  EXPECT_EQ(camera->cameraMode(), kFollowing);
  // The routes are drawn in the night's colours along with the guidance views.
  controller->setLightingMode(TKVNavigationLightingMode::kLowLight);
  EXPECT_EQ(controller->lightingMode(), TKVNavigationLightingMode::kLowLight);
  EXPECT_TRUE(routes->routePresentationOptions().sharedRoutePresentationOptions.nightMode);
  controller->setEnabled(false);
}

}  // namespace
