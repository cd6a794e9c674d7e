#include <filesystem>
#include <fstream>
#include <thread>

#include <gmock/gmock.h>

#include "map_framework/messages/request_ids.h"
#include "map_framework/messages/user_events.pb.h"
#include "map_framework/services/error_reporter.h"
#include "map_framework/services/storage.h"
#include "navigation/api/services/services_id.h"
#include "navigation/api/state/state_dispatcher.h"
#include "navigation/api/values/resources.h"
#include "navigation/api/vorbel_navigation.h"
#include "navigation/guidance/guidance_state.h"
#include "navigation/location/pipeline/location_pipeline.h"
#include "navigation/location/road_graph/routing_handler_provider.h"
#include "navigation/location/source/core_location_source.h"
#include "navigation/settings/user_defaults.h"
#include "navigation/telemetry/usage/crash_detector.h"
#include "navigation/telemetry/usage/realtime_counter_logger.h"
#include "navigation/voice/canned/voice_bundle_service.h"
#include "platform/foundation/archive.h"
#include "platform/views/controllers/view_controller.h"
#include "platform/views/scenes/application.h"
#include "platform/views/window.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

using testing::ElementsAre;
using Services = TKVNavigationServices;

struct Dialog : TKVNavigationTermsPresenter {
  std::function<void(bool)> answer;
  std::vector<TKVNavigationTermsAndConditionsOptions> shown;

  bool presentTermsDialog(const TKVNavigationTermsAndConditionsOptions& options,
                          std::function<void(bool)> callback) override {
    shown.push_back(options);
    answer = std::move(callback);
    return true;
  }
};

/// The action and element type of each interaction sent so far.
std::vector<std::pair<int, int>> SentInteractions(const ScriptedTransport& server) {
  std::vector<std::pair<int, int>> actionAndType;
  for (const auto& call : server.calls(kTKVRequestIDUserEvents)) {
    const auto batch = call.message<TKVx_PRWUserEvent3RequestProto>();
    for (const auto& event : batch.event()) {
      if (!event.logged_ue3().has_user_interaction()) continue;
      const auto& interaction = event.logged_ue3().user_interaction();
      actionAndType.emplace_back(interaction.action(), interaction.client_leaf_ve().ui_type());
    }
  }
  return actionAndType;
}

using Terms = PlatformTest;

TEST_F(Terms, ThereIsNoSessionUntilTheyAreAcceptedAndThatSurvivesARestart) {
  std::vector<bool> answers;
  const auto ask = [&] {
    Services::showTermsAndConditionsDialogIfNeeded("Acme", [&](bool accepted) { answers.push_back(accepted); });
  };
  ask();
  EXPECT_THAT(std::exchange(answers, {}), ElementsAre(false)) << "nobody can show a dialog";

  const auto dialog = std::make_shared<Dialog>();
  Services::setTermsPresenter(dialog);
  ask();
  dialog->answer(false);
  EXPECT_EQ(Services::createNavigationSession(), nullptr);
  ask();
  ask();
  dialog->answer(true);
  EXPECT_THAT(std::exchange(answers, {}), ElementsAre(false, true));

  platform.restart();
  EXPECT_NE(Services::createNavigationSession(), nullptr);
  ask();
  EXPECT_THAT(answers, ElementsAre());
  dispatch::RunUntilIdle();
  EXPECT_THAT(answers, ElementsAre(true));
}

TEST_F(Terms, ARequestWhileTheDialogShowsIsNeverAnsweredAndTheOptionsCallsAskForWhatTheySay) {
  const auto dialog = std::make_shared<Dialog>();
  Services::setTermsPresenter(dialog);
  std::vector<std::string> answers;
  Services::setShouldOnlyShowDriverAwarenesssDisclaimer(true);
  Services::showTermsAndConditionsDialogIfNeeded("Title", "Acme", [&](bool) { answers.push_back("first"); });
  Services::showTermsAndConditionsDialogIfNeeded("Acme", [&](bool) { answers.push_back("second"); });
  ASSERT_EQ(dialog->shown.size(), 1u);
  EXPECT_EQ(dialog->shown[0].companyName, "Acme");
  EXPECT_EQ(dialog->shown[0].title, "Title");
  EXPECT_TRUE(dialog->shown[0].shouldOnlyShowDriverAwarenessDialog);
  dialog->answer(false);
  EXPECT_THAT(answers, ElementsAre("first"));
}

TEST_F(Terms, OnlyAcceptingTheFullTermsIsCounted) {
  const auto server = ScriptedTransport::install();
  const auto dialog = std::make_shared<Dialog>();
  Services::setTermsPresenter(dialog);
  for (const bool shortReminder : {true, false}) {
    SCOPED_TRACE(shortReminder);
    Services::resetTermsAndConditionsAccepted();
    Services::showTermsAndConditionsDialogIfNeededWithOptions(
        {.companyName = "Acme", .shouldOnlyShowDriverAwarenessDialog = shortReminder}, nullptr);
    dialog->answer(true);
    dispatch::RunFor(1);
    EXPECT_TRUE(Services::areTermsAndConditionsAccepted());
    EXPECT_EQ(std::ranges::count(SentInteractions(*server), std::pair(8, 47338)), shortReminder ? 0 : 1);
  }
}

TEST_F(Terms, ADeclarativeHostWhoseTopWindowHasNoRootGetsAWindowOfItsOwn) {
  auto& application = UIApplication::shared();
  const std::string kind = application.className();
  application.setClassName("SwiftUI.AppDelegateAdaptor");
  const auto scene = std::make_shared<UIWindowScene>(UIScreen::main());
  scene->setActivationState(UISceneActivationState::kForegroundActive);
  application.connectScene(scene);
  const auto bare = MakeView<UIWindow>(*scene);
  const auto presenter = Services::viewControllerForPresenting();
  ASSERT_NE(presenter, nullptr);
  EXPECT_NE(application.windows().back(), bare);
  Services::removeViewControllerForPresenting();
  application.disconnectScene(scene);
  application.setClassName(kind);
}

TEST_F(Terms, AResetIsAnnouncedByLivingServicesOnly) {
  std::vector<const void*> senders;
  const Observation observed = foundation::NotificationCenter::defaultCenter().observe(
      kTKVNavigationServicesTermsAndConditionsReset,
      [&](const foundation::Notification& notification) { senders.push_back(notification.sender); });
  Services::resetTermsAndConditionsAccepted();
  EXPECT_THAT(senders, ElementsAre());
  const auto services = Services::sharedNavigationServicesSync();
  Services::resetTermsAndConditionsAccepted();
  EXPECT_THAT(senders, ElementsAre(services.get()));
}

TEST_F(Terms, EveryRequestForASessionIsCountedAcceptedOrNot) {
  const auto server = ScriptedTransport::install();
  const auto requests = [&] { return SentInteractions(*server); };
  EXPECT_EQ(Services::createNavigationSession(), nullptr);
  EXPECT_THAT(requests(), ElementsAre(testing::Pair(8, 174395)));
  Services::setTermsAndConditionsAccepted();
  EXPECT_NE(Services::createNavigationSession(), nullptr);
  EXPECT_THAT(requests(), ElementsAre(testing::Pair(8, 174395), testing::Pair(8, 174395)));
}

using Telemetry = PlatformTest;

TEST_F(Telemetry, TheServicesKeepAMarkerWhileActiveAndReportOneThatAKilledProcessLeft) {
  std::vector<bool> announced;
  const Observation observed = foundation::NotificationCenter::defaultCenter().observe(
      kTKVNavigationServicesCrashDetectionNotification, [&](const foundation::Notification& notification) {
        announced.push_back(*notification.find<bool>(kTKVNavigationServicesDidCrash));
      });
  const auto marker = TKVDirectoryURL(foundation::Directory::kDocuments) / "TKVNavSDKSessionData";
  auto& application = foundation::Application::shared();
  {
    const auto services = Services::sharedNavigationServicesSync();
    EXPECT_TRUE(std::filesystem::exists(marker));
    application.setState(foundation::ApplicationState::kBackground);
    EXPECT_FALSE(std::filesystem::exists(marker));
    application.setState(foundation::ApplicationState::kActive);
    EXPECT_TRUE(std::filesystem::exists(marker));
  }
  EXPECT_FALSE(std::filesystem::exists(marker)) << "services let go remove it";

  std::ofstream{marker};  // As a process killed while active leaves it.
  platform.restart();
  const auto server = ScriptedTransport::install();
  const auto services = Services::sharedNavigationServicesSync();
  EXPECT_THAT(announced, ElementsAre(false, true));
  int crashes = 0;
  for (const auto& call : server->calls(kTKVRequestIDUserEvents)) {
    const auto batch = call.message<TKVx_PRWUserEvent3RequestProto>();
    for (const auto& event : batch.event()) crashes += event.logged_ue3().app_event().app_checkpoint() == 22;
  }
  EXPECT_EQ(crashes, 1);
}

TEST_F(Telemetry, TheTransactionRecorderIsSharedWhileHeldAndKeepsTheServices) {
  auto recorder = Services::sharedTransactionRecorder();
  EXPECT_EQ(Services::sharedTransactionRecorder(), recorder);
  const std::weak_ptr<TKVNavigationServices> services = Services::sharedNavigationServicesSync();
  const std::weak_ptr<TKVNavigationTransactionRecorder> held = recorder;
  recorder = nullptr;
  EXPECT_TRUE(held.expired());
  EXPECT_TRUE(services.expired());
}

TEST_F(Telemetry, TheServicesHoldTheDetectorsAndControllersTheyStartedWith) {
  for (const bool reporting : {true, false}) {
    SCOPED_TRACE(reporting);
    Services::setAbnormalTerminationReportingEnabled(reporting);
    const auto services = Services::sharedNavigationServicesSync();
    const auto preLaunch = TKVServices::preLaunchServices();
    EXPECT_EQ(services->launchStabilityController().get(), &preLaunch->launchStabilityController());
    EXPECT_EQ(services->recoveryController().get(), &preLaunch->recoveryController());
    EXPECT_EQ(services->uncleanTerminationDetector() != nullptr, reporting);
    EXPECT_EQ(services->tileServiceRegistry(), TKVServices::sharedServicesSync()->tileServiceRegistry());

    const auto& crashDetector = services->crashDetector();
    EXPECT_TRUE(crashDetector->navSDKRunning());
    foundation::Application::shared().setState(foundation::ApplicationState::kBackground);
    EXPECT_FALSE(crashDetector->applicationActive());
    foundation::Application::shared().setState(foundation::ApplicationState::kActive);
  }
}

TEST_F(Telemetry, TheServicesMarkTheLibraryInUseWhileTheyLiveOnlyWhenReporting) {
  const auto marked = [] { return TKVx_InjectSharedUserDefaults()->boolForKey("kTKVDefaultKeyInUseNavigation"); };
  for (const bool reporting : {true, false}) {
    SCOPED_TRACE(reporting);
    Services::setAbnormalTerminationReportingEnabled(reporting);
    auto services = Services::sharedNavigationServicesSync();
    EXPECT_EQ(marked(), reporting);
    EXPECT_EQ(services->hasLoggedTallyrunClientDimensions(), reporting) << "by counting the cold start";
    services = nullptr;
    EXPECT_FALSE(marked()) << "services let go end the use";
  }
}

TEST_F(Telemetry, AStartThatFinishedIsNotTakenForAFailedLaunchAfterARestart) {
  Services::sharedNavigationServicesSync();
  platform.restart();
  EXPECT_FALSE(TKVServices::preLaunchServices()->launchStabilityController().previousLaunchFailed());
}

TEST_F(Telemetry, WithReportingOffAStartAfterAFailedLaunchIsNotCounted) {
  constexpr int kCounterMirror = 3010, kStartup = 1, kLaunchRecovery = 2;
  for (const bool reporting : {true, false}) {
    SCOPED_TRACE(reporting);
    TKVServices::preLaunchServices()->launchStabilityController().enterLaunchSegment(
        TKVLaunchSegment::kNavigationServices);
    platform.restart();  // As if the process had died while the services started.
    Services::setAbnormalTerminationReportingEnabled(reporting);
    const auto mapsLogger = TKVServices::sharedServicesSync()->logger();
    const auto services = Services::sharedNavigationServicesSync();
    std::vector<int> counted;
    for (const auto& event : mapsLogger->takeEvents()) {
      if (event.eventType == kCounterMirror) counted.push_back(event.status);
    }
    const std::vector<int> expected = reporting ? std::vector{kLaunchRecovery, kStartup} : std::vector<int>{};
    EXPECT_EQ(counted, expected);
  }
}

using Starting = PlatformTest;

TEST_F(Starting, TheServicesGiveTheRoadGraphAProviderAndAskForAVersionOnlyWhenNoneIsPreferred) {
  struct Source : TKVParameterGroupSource {
    int fetches = 0;
    void fetchParameters(const std::shared_ptr<TKVCoreClientParameters>&) override { ++fetches; }
  };
  for (const bool preferred : {false, true}) {
    SCOPED_TRACE(preferred);
    platform.restart();
    const auto source = std::make_shared<Source>();
    TKVx_QNVRegistry::shared().add<TKVParameterGroupSource>(source);
    const auto parameters = TKVServices::sharedServicesSync()->clientParameters();
    if (preferred) parameters->setPaintParameters({.roadGraphTileParameters = {.preferredEpoch = 7}});
    const auto hosts = std::make_shared<TKVDRoadGraphV2TileClientPropertiesProvider>(TKVx_InjectStandardUserDefaults());
    if (preferred) parameters->setRoadGraphPropertiesProvider(hosts);
    dispatch::RunUntilIdle();
    source->fetches = 0;

    const auto services = Services::sharedNavigationServicesSync();
    dispatch::RunUntilIdle();
    EXPECT_EQ(source->fetches, preferred ? 0 : 1);
    ASSERT_NE(parameters->roadGraphPropertiesProvider(), nullptr);
    EXPECT_EQ(parameters->roadGraphPropertiesProvider() == hosts, preferred) << "a host's own provider stays";
  }
}

TEST_F(Starting, TheCounterLoggerTakesLoggingParametersOnlyFromItsOwnParametersAndGroup) {
  const auto services = Services::sharedNavigationServicesSync();
  const auto& logger = *services->tallyrunLogger();
  const auto withMetadata = [](std::string metadata) {
    TKVLoggingParameters parameters;
    parameters.tallyrunLoggingMetadata = std::move(metadata);
    return parameters;
  };
  services->clientParameters()->setLoggingParameters(withMetadata("own"));
  EXPECT_EQ(logger.loggingParams().tallyrunLoggingMetadata, "own");

  services->tallyrunLogger()->setLoggingParams(withMetadata("kept"));
  services->clientParameters()->setNavigationParameters({});
  std::make_shared<TKVCoreClientParameters>()->setLoggingParameters(withMetadata("another's"));
  EXPECT_EQ(logger.loggingParams().tallyrunLoggingMetadata, "kept");
}

TEST_F(Starting, TheServicesMakeAFolderForVoiceBundlesAndAskForTheDefaultOne) {
  const auto server = ScriptedTransport::install();
  const auto services = Services::sharedNavigationServicesSync();
  dispatch::RunFor(1);
  EXPECT_TRUE(std::filesystem::is_directory(TKVDirectoryURL(foundation::Directory::kApplicationSupport) /
                                            "CannedSpeechBundles"));
  EXPECT_FALSE(server->calls(kTKVRequestIDResource).empty());
}

// A bundle stored at an earlier start and unused for over a month goes when the services start; a recent one stays.
TEST_F(Starting, TheServicesRemoveVoiceBundlesUnusedForAMonth) {
  const auto folder = TKVDirectoryURL(foundation::Directory::kApplicationSupport) / "CannedSpeechBundles";
  const int64_t now = dispatch::WallMillis(), day = 86'400'000;
  std::map<std::string, TKVx_CannedVoiceBundleInfo> stored;
  for (const auto& [name, age] : {std::pair{"de_DE/metric/voice_instructions_ios.zip", 31 * day},
                                  std::pair{"en_GB/imperial/voice_instructions_ios.zip", 29 * day}}) {
    stored[name] = {.filename = name, .accessTime = now - age, .updateTime = now - age};
    std::filesystem::create_directories((folder / name).parent_path());
    foundation::WriteFileAtomically(folder / name, "zip");
  }
  InjectTKVNUserDefaults(TKVMapSessionIDMake())->setCannedVoiceBundleMap(foundation::ArchiveObject(stored));
  const auto server = ScriptedTransport::install();
  const auto services = Services::sharedNavigationServicesSync();
  dispatch::RunFor(1);
  EXPECT_FALSE(std::filesystem::exists(folder / "de_DE/metric"));
  EXPECT_TRUE(std::filesystem::exists(folder / "en_GB/imperial/voice_instructions_ios.zip"));
  const auto kept = TKVx_CannedVoiceBundleService::loadBundleMap(*services->userDefaults());
  EXPECT_FALSE(kept.contains("de_DE/metric/voice_instructions_ios.zip"));
  EXPECT_TRUE(kept.contains("en_GB/imperial/voice_instructions_ios.zip"));
}

using ServicesForTesting = PlatformTest;

TEST_F(ServicesForTesting, AnInstalledObjectIsTheLivingOneUntilItIsLetGo) {
  auto installed = Services::create();
  Services::setNavigationServicesForTesting(installed);
  EXPECT_EQ(Services::sharedNavigationServicesSync(), installed);
  Services::setTermsAndConditionsAccepted();
  EXPECT_EQ(Services::createNavigationSession()->navigationServices(), installed);

  const std::weak_ptr released = std::exchange(installed, nullptr);
  EXPECT_TRUE(released.expired()) << "installed services are held weakly";
  const auto fresh = Services::sharedNavigationServicesSync();
  EXPECT_EQ(Services::sharedNavigationServicesSync(), fresh) << "a new object is the living one now";
}

TEST_F(ServicesForTesting, AreMadeOnTheMainThreadOnlyAndARefusalLeavesNoMarkOfAFailedLaunch) {
  std::thread([] { EXPECT_THROW(Services::create(), TKVThreadException); }).join();
  platform.restart();
  EXPECT_FALSE(TKVServices::preLaunchServices()->launchStabilityController().previousLaunchFailed());
}

TEST_F(ServicesForTesting, AResetForgetsTheAcceptanceTheLivingObjectAndTheReportingChoice) {
  Services::setTermsAndConditionsAccepted();
  Services::setAbnormalTerminationReportingEnabled(false);
  auto before = Services::sharedNavigationServicesSync();
  Services::resetForTest();
  EXPECT_FALSE(Services::areTermsAndConditionsAccepted());
  auto after = Services::sharedNavigationServicesSync();
  EXPECT_NE(after, before);
  EXPECT_NE(after->uncleanTerminationDetector(), nullptr) << "reporting is on again";
  after = nullptr;
  before = nullptr;
}

using ServicesForTestingDeathTest = PlatformTest;

TEST_F(ServicesForTestingDeathTest, InstallingWhileOthersLiveEndsTheProcess) {
  const auto living = Services::sharedNavigationServicesSync();
  EXPECT_DEATH(Services::setNavigationServicesForTesting(Services::create()), "weakNavigationServices == nil");
}

class Session : public PlatformTest {
 protected:
  Session() {
    Services::setTermsAndConditionsAccepted();
    session = Services::createNavigationSession();
  }

  std::shared_ptr<TKVNavigationSession> session;
};

using Sessions = PlatformTest;

TEST_F(Sessions, TwoAtOnceShareOneRoadGraphTileService) {
  Services::setTermsAndConditionsAccepted();
  const auto server = ScriptedTransport::install();
  const auto first = Services::createNavigationSession();
  const auto second = Services::createNavigationSession();
  EXPECT_EQ(server->calls(kTKVRequestIDRoadGraphTile).size(), 1u) << "the version is asked for once";
}

TEST_F(Sessions, SwitchOnTheJMZParameterUnlessTheHostHasChosen) {
  Services::setTermsAndConditionsAccepted();
  auto& flag = TKVServices::sharedServicesSync()->clientParameters()->navSDKEnableJMZ;
  auto session = Services::createNavigationSession();
  EXPECT_TRUE(flag.hasOverridingValue());
  EXPECT_TRUE(flag.flagValue());
  session = nullptr;
  platform.restart();
  auto& chosen = TKVServices::sharedServicesSync()->clientParameters()->navSDKEnableJMZ;
  chosen.setOverridingValue(false);
  session = Services::createNavigationSession();
  EXPECT_FALSE(chosen.flagValue());
}

TEST_F(Session, StopsWhenTheTermsAreReset) {
  session->setStarted(true);
  EXPECT_TRUE(session->locationSource()->isEnabled());
  Services::resetTermsAndConditionsAccepted();
  session->setStarted(true);
  EXPECT_FALSE(session->isStarted());
  EXPECT_FALSE(session->locationSource()->isEnabled());
  std::vector<std::string> advice;
  const Observation observed = TKVObserveDiagnostics(TKVDiagnosticKind::kDeveloperMessage,
                                                     [&](const std::string& message) { advice.push_back(message); });
  EXPECT_EQ(session->navigator(), nullptr);
  ASSERT_EQ(advice.size(), 1u);
  EXPECT_THAT(advice[0],
              testing::StartsWith("WARNING: The Vorbel Navigation terms and conditions dialog must be shown"));
  EXPECT_EQ(session->roadSnappedLocationProvider(), nullptr);
  EXPECT_EQ(session->locationSimulator(), nullptr);
  EXPECT_NE(session->internalNavigator(), nullptr);
}

TEST_F(Session, CountsEachPublicCallButTheNavigatorsAndSendsItAtOnce) {
  const auto server = ScriptedTransport::install();
  const struct {
    std::function<void()> call;
    int veType;
  } calls[] = {
      {[&] { session->roadSnappedLocationProvider(); }, 47290},
      {[&] { session->locationSimulator(); }, 47287},
      {[&] { session->setTravelMode(TKVNavigationTravelMode::kWalking); }, 50571},
      {[&] { session->isStarted(); }, 172822},
      {[&] { session->setStarted(true); }, 172823},
  };
  const auto atFirst = SentInteractions(*server);
  session->navigator();
  EXPECT_EQ(SentInteractions(*server), atFirst);
  for (const auto& each : calls) {
    SCOPED_TRACE(each.veType);
    const size_t before = SentInteractions(*server).size();
    each.call();
    const auto sent = SentInteractions(*server);
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back(), std::pair(8, each.veType));
  }
}

TEST_F(Session, SharesTheServicesWhichGoWithTheLastOne) {
  const std::weak_ptr services = session->navigationServices();
  EXPECT_EQ(Services::createNavigationSession()->navigationServices(), services.lock());
  session = nullptr;
  EXPECT_TRUE(services.expired());
  dispatch::RunFor(5);
}

TEST_F(Session, WhatTheServicesScopeHoldsGoesWithThem) {
  auto& registry = TKVx_QNVRegistry::shared();
  registry.bindScoped<std::string>([](auto&) { return std::make_shared<std::string>("held"); });
  const std::weak_ptr held = registry.service<std::string>(registry.scopeWithTag(TKVNavigationServicesIDMake()));
  EXPECT_EQ(registry.scopeWithTag(std::make_shared<TKVNavigationServicesID>()),
            registry.scopeWithTag(TKVNavigationServicesIDMake()))
      << "every tag names the one scope";
  EXPECT_FALSE(held.expired());
  session = nullptr;
  EXPECT_TRUE(held.expired());
}

TEST(Services, TellTheReleaseAndTheBuildFromAnyThread) {
  std::thread([] {
    EXPECT_THAT(Services::navSDKVersion(), testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+"));
    EXPECT_THAT(TKVNavigationBundleVersion(), testing::MatchesRegex("[0-9]+"));
    EXPECT_EQ(TKVNavigationLongVersion(), Services::navSDKVersion() + " (" + TKVNavigationBundleVersion() + ")");
  }).join();
}

TEST(ServicesID, AllAreEqualAndOnlyTheirOwnArchiveDecodes) {
  const TKVNavigationServicesID tag;
  EXPECT_TRUE(tag.isEqual(*TKVNavigationServicesIDMake()));
  EXPECT_EQ(tag.hash(), TKVNavigationServicesIDMake()->hash());
  EXPECT_EQ(TKVNavigationServicesIDMake(), TKVNavigationServicesIDMake());

  const std::string archived = foundation::ArchiveObject(tag);
  EXPECT_THAT(archived, testing::HasSubstr("CheckValueKey"));
  EXPECT_TRUE(foundation::UnarchiveObject<TKVNavigationServicesID>(archived).ok());
  std::string forged = archived;
  forged.replace(forged.find("Services ID"), 11, "Services Id");
  EXPECT_FALSE(foundation::UnarchiveObject<TKVNavigationServicesID>(forged).ok());

  // Written by another class under the same key: only the check value decides.
  struct CheckValue {
    std::string value;
    void fields(foundation::Archive& archive) { archive("CheckValueKey", value); }
  };
  EXPECT_TRUE(foundation::UnarchiveObject<TKVNavigationServicesID>(
                  foundation::ArchiveObject(CheckValue{"Vorbel Navigation Services ID"}))
                  .ok());
  EXPECT_FALSE(
      foundation::UnarchiveObject<TKVNavigationServicesID>(foundation::ArchiveObject(CheckValue{"Vorbel"})).ok());
}

TEST_F(Session, SetsTheLocationSourceUpForTheTravelMode) {
  session->setTravelMode(TKVNavigationTravelMode::kWalking);
  EXPECT_TRUE(session->locationSource()->isWalking());
  EXPECT_TRUE(session->locationSource()->isCompassMode());
  session->setTravelMode(TKVNavigationTravelMode::kTwoWheeler);
  EXPECT_THROW(session->setTravelMode(TKVNavigationTravelMode{5}), foundation::InvalidArgumentException);
  EXPECT_EQ(session->travelMode(), TKVNavigationTravelMode::kTwoWheeler);
  EXPECT_FALSE(session->locationSource()->isWalking());
}

TEST_F(Session, GivesEachPublicTravelModeItsInternalOneAndReadsTheRestAsDriving) {
  using Public = TKVNavigationTravelMode;
  const struct {
    Public mode;
    XEJTravelMode internal;
  } modes[] = {{Public::kCycling, XEJTravelMode::kBicycling},
               {Public::kWalking, XEJTravelMode::kWalking},
               {Public::kTwoWheeler, XEJTravelMode::kTwoWheeler},
               {Public::kTaxi, XEJTravelMode::kTaxiDriver},
               {Public::kDriving, XEJTravelMode::kDriving}};
  for (const auto& each : modes) {
    SCOPED_TRACE(static_cast<int>(each.mode));
    session->setTravelMode(each.mode);
    EXPECT_EQ(session->stateDispatcher()->travelMode(), each.internal);
    EXPECT_EQ(session->locationPipeline()->travelMode(), each.internal);
    EXPECT_EQ(session->travelMode(), each.mode);
  }
  for (const XEJTravelMode unreachable : {XEJTravelMode::kTransit, XEJTravelMode{5}, XEJTravelMode::kTaxi}) {
    session->stateDispatcher()->setTravelMode(unreachable);
    EXPECT_EQ(session->travelMode(), Public::kDriving);
  }
  session->stateDispatcher()->setTravelMode(XEJTravelMode::kWalking);
  EXPECT_TRUE(session->locationSource()->isWalking()) << "a mode set on the dispatcher reaches the source too";
}

TEST_F(Session, KeepsLocationsComingInTheBackgroundWhileGuidingOrWhereTheHostAllowsIt) {
  const auto& source = session->locationSource();
  const auto provider = session->roadSnappedLocationProvider();
  EXPECT_FALSE(source->isEnabled()) << "a session begins stopped";
  session->setStarted(true);
  EXPECT_TRUE(source->isEnabled());
  EXPECT_TRUE(source->isReadyToStart());
  EXPECT_TRUE(source->isNavigating());
  EXPECT_FALSE(source->isBackground());

  foundation::Application::shared().setState(foundation::ApplicationState::kBackground);
  EXPECT_FALSE(session->isApplicationActive());
  EXPECT_TRUE(source->isBackground());
  EXPECT_FALSE(source->backgroundUpdatesEnabled());
  provider->setAllowsBackgroundLocationUpdates(true);
  EXPECT_TRUE(source->backgroundUpdatesEnabled());
  provider->setAllowsBackgroundLocationUpdates(false);
  EXPECT_FALSE(source->backgroundUpdatesEnabled());
  session->stateDispatcher()->setNavGuidanceState(TKVNavMutableGuidanceState().copy());
  EXPECT_TRUE(source->backgroundUpdatesEnabled()) << "guidance goes on in the background whatever the host allows";
  session->stateDispatcher()->setNavGuidanceState(nullptr);
  EXPECT_FALSE(source->backgroundUpdatesEnabled());

  foundation::Application::shared().setState(foundation::ApplicationState::kActive);
  EXPECT_TRUE(session->isApplicationActive());
  EXPECT_FALSE(source->isBackground());
  session->setStarted(false);
  EXPECT_FALSE(source->isEnabled());
}

TEST_F(Session, ARefusedStartAndAResetFromOtherServicesLeaveTheSourceAsItWas) {
  Services::resetTermsAndConditionsAccepted();
  session->setStarted(true);
  EXPECT_FALSE(session->locationSource()->isEnabled()) << "no start before the terms are accepted";
  Services::setTermsAndConditionsAccepted();
  session->setStarted(true);
  foundation::NotificationCenter::defaultCenter().post(kTKVNavigationServicesTermsAndConditionsReset, nullptr);
  EXPECT_TRUE(session->isStarted()) << "only its own services stop a session";
  EXPECT_TRUE(session->locationSource()->isEnabled());
}

TEST_F(Session, ThrowsOffTheMainThread) {
  std::thread([&, navigator = session->navigator()] {
    EXPECT_THROW(Services::createNavigationSession(), TKVThreadException);
    EXPECT_THROW(session->setStarted(true), TKVThreadException);
    EXPECT_THROW(session->navigator(), TKVThreadException);
    EXPECT_THROW(navigator->setDestinations({}, nullptr), TKVThreadException);
    EXPECT_THAT(Services::openSourceLicenseInfo(), testing::HasSubstr("Abseil"));
  }).join();
}

}  // namespace
