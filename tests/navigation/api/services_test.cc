#include <filesystem>
#include <fstream>
#include <thread>

#include <gmock/gmock.h>

#include "map_framework/messages/request_ids.h"
#include "map_framework/messages/user_events.pb.h"
#include "map_framework/services/storage.h"
#include "navigation/api/services/services_id.h"
#include "navigation/api/values/resources.h"
#include "navigation/api/vorbel_navigation.h"
#include "navigation/location/source/core_location_source.h"
#include "navigation/telemetry/usage/crash_detector.h"
#include "platform/foundation/archive.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

using testing::ElementsAre;
using Services = TKVNavigationServices;

struct Dialog : TKVNavigationTermsPresenter {
  std::function<void(bool)> answer;

  bool presentTermsDialog(const TKVNavigationTermsAndConditionsOptions&, std::function<void(bool)> callback) override {
    answer = std::move(callback);
    return true;
  }
};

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
  const auto requests = [&] {
    std::vector<std::pair<int, int>> actionAndType;
    for (const auto& call : server->calls(kTKVRequestIDUserEvents)) {
      const auto batch = call.message<TKVx_PRWUserEvent3RequestProto>();
      for (const auto& event : batch.event()) {
        if (!event.logged_ue3().has_user_interaction()) continue;
        const auto& interaction = event.logged_ue3().user_interaction();
        actionAndType.emplace_back(interaction.action(), interaction.client_leaf_ve().ui_type());
      }
    }
    return actionAndType;
  };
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

TEST_F(Session, StopsWhenTheTermsAreReset) {
  session->setStarted(true);
  EXPECT_TRUE(session->locationSource()->isEnabled());
  Services::resetTermsAndConditionsAccepted();
  session->setStarted(true);
  EXPECT_FALSE(session->isStarted());
  EXPECT_FALSE(session->locationSource()->isEnabled());
  EXPECT_EQ(session->navigator(), nullptr);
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
  EXPECT_TRUE(foundation::UnarchiveObject<TKVNavigationServicesID>(archived).ok());
  std::string forged = archived;
  forged.replace(forged.find("Services ID"), 11, "Services Id");
  EXPECT_FALSE(foundation::UnarchiveObject<TKVNavigationServicesID>(forged).ok());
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
