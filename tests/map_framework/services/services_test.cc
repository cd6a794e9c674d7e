#include "map_framework/services/services.h"

#include <filesystem>
#include <future>
#include <latch>
#include <thread>

#include <gmock/gmock.h>

#include "map_framework/services/counters/realtime_counters.h"
#include "map_framework/services/storage.h"
#include "map_framework/services/url_helpers.h"
#include "platform/foundation/application.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using Services = PlatformTest;

TEST(Registry, ScopedServicesLiveAsLongAsTheirSession) {
  TKVx_QNVRegistry registry;
  registry.bind<int>([] { return std::make_shared<int>(7); });
  registry.bindScoped<std::string>([&](auto&) { return std::make_shared<std::string>(*registry.service<int>(), 'x'); });

  TKVMapSessionID session = TKVMapSessionIDMake();
  const std::weak_ptr<std::string> first = registry.service<std::string>(session);
  EXPECT_EQ(registry.service<std::string>(session), first.lock());
  EXPECT_NE(registry.service<std::string>(TKVMapSessionIDMake()), first.lock());
  EXPECT_EQ(registry.service<std::string>(), nullptr);
  EXPECT_EQ(registry.service<int>(session), registry.service<int>());

  registry.removeScopesWithTag(session);
  EXPECT_TRUE(first.expired());
  const std::weak_ptr<std::string> second = registry.service<std::string>(session);
  session.reset();
  EXPECT_TRUE(second.expired());
}

TEST(Registry, TwoThreadsMakingOneServiceAtOnceShareTheFirstKept) {
  TKVx_QNVRegistry registry;
  std::latch slowOneMaking(1);
  std::promise<void> finish;
  std::weak_ptr<int> spare;
  int calls = 0;  // The second call starts only once the first has counted itself, so the count needs no lock.
  registry.bind<int>([&]() -> std::shared_ptr<int> {
    if (++calls == 2) return std::make_shared<int>(2);
    slowOneMaking.count_down();
    finish.get_future().wait();
    const auto made = std::make_shared<int>(1);
    spare = made;
    return made;
  });

  std::shared_ptr<int> slow;
  std::thread slowThread([&] { slow = registry.service<int>(); });
  slowOneMaking.wait();
  const std::shared_ptr<int> quick = registry.service<int>();
  finish.set_value();
  slowThread.join();

  EXPECT_EQ(*quick, 2);
  EXPECT_EQ(slow, quick);
  EXPECT_EQ(registry.service<int>(), quick);
  EXPECT_TRUE(spare.expired());
}

TEST(Registry, AnInstalledServiceWinsUntilReset) {
  TKVx_QNVRegistry registry;
  EXPECT_EQ(registry.service<int>(), nullptr);
  registry.bind<int>([] { return std::make_shared<int>(1); });
  registry.install<int>(std::make_shared<int>(2));
  EXPECT_EQ(*registry.serviceOrDefault<int>(), 2);
  registry.reset();
  EXPECT_EQ(registry.existingService<int>(), nullptr);
  EXPECT_EQ(*registry.serviceOrDefault<int>(), 1);
}

TEST_F(Services, ParametersTakeTheHostsOverridesAndAnnounceFetchedGroups) {
  struct Host : TKVClientParametersOverriding, TKVParameterGroupSource {
    void overrideParameters(TKVCoreClientParameters& parameters) override {
      parameters.navKV8Flag.setOverridingValue(false);
    }
    void fetchParameters(const std::shared_ptr<TKVCoreClientParameters>& parameters) override {
      parameters->navKV8Flag.setValue(true);
      parameters->setTextToSpeechParameters({true, std::nullopt, "https://speech.example/$TEXT"});
    }
  };
  TKVx_QNVRegistry::shared().add<TKVClientParametersOverriding>(std::make_shared<Host>());
  TKVx_QNVRegistry::shared().add<TKVParameterGroupSource>(std::make_shared<Host>());
  EXPECT_EQ(TKVServices::sharedServicesIfActive(), nullptr);

  const auto parameters = TKVServices::sharedServicesSync()->clientParameters();
  std::string announcedURL;
  const Observation observation = foundation::NotificationCenter::defaultCenter().observe(
      kTKVClientParametersUpdated, parameters.get(), [&](auto& n) {
        EXPECT_FALSE(TKVClientParametersGroupTypeUpdated(n, TKVClientParametersGroupType::kLogging));
        EXPECT_TRUE(TKVClientParametersGroupTypeUpdated(n, TKVClientParametersGroupType::kTextToSpeech));
        announcedURL = parameters->textToSpeechParameters().networkSynthesisURL;
      });
  dispatch::RunUntilIdle();
  EXPECT_EQ(announcedURL, "https://speech.example/$TEXT");
  EXPECT_FALSE(parameters->navKV8Flag.isEnabled());
  parameters->navKV8Flag.setOverridingValue(std::nullopt);
  EXPECT_TRUE(parameters->navKV8Flag.isEnabled());
}

TEST_F(Services, AnAnalyticsTimerCountsOnlyWhileRunning) {
  TKVAnalyticsTimer timer(5);
  timer.start();
  dispatch::RunFor(0.25);
  timer.stopAndLogTime();
  timer.stopAndLogTime();
  EXPECT_THAT(TKVx_InjectTKVAnalyticsLogging(TKVMapSessionIDMake())->histogram(5), ElementsAre(Pair(250, 1)));
}

TEST_F(Services, CountersAddUpByDimensionsAndLeaveThroughTheTransport) {
  const auto transport = ScriptedTransport::install();
  TKVx_PrwTallyrunCountersDimensions cold;
  cold.set_cold_start(true);
  TKVx_TQJTallyrunCounters counters;
  counters.incrementCounterWithName("Startup", {}, 0, 1);
  counters.incrementCounterWithName("Startup", cold, 0, 2);
  counters.incrementCounterWithName("Startup", cold, 0, 3);
  const auto messages = counters.countersProtosAndReset(true);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[1].dimensions().cold_start());
  EXPECT_EQ(messages[1].count(0).amount(), 5);
  EXPECT_THAT(counters.countersProtosAndReset(true), IsEmpty());

  const TKVx_TQJTallyrunLogger logger({.logSource = 9});
  logger.log(logger.newEvent());
  EXPECT_EQ(transport->calls(kTKVRequestIDLogEvent).at(0).message<TKVx_TQJTallyrunLogEvent>().log_source(), 9);
}

TEST_F(Services, OnlyACrashInTheForegroundOrDuringLaunchIsCountedAtTheNextLaunch) {
  struct Logger : TKVRealtimeLogger {
    void logIncrementForCounter(TKVRealtimeCounter counter, const TKVx_PrwTallyrunCountersDimensions*) override {
      counted.push_back(counter);
    }
    std::vector<TKVRealtimeCounter> counted;
  };
  const auto run = [&](bool finishesLaunch, foundation::ApplicationState stateAtDeath) {
    platform.restart();
    foundation::Application::shared().setState(foundation::ApplicationState::kActive);
    const auto logger = std::make_shared<Logger>();
    const auto early = TKVServices::preLaunchServices();
    early->recoveryController().logRecoveryActionWithLogger(logger.get());
    early->launchStabilityController().enterLaunchSegment(TKVLaunchSegment::kNavigationServices);
    TKVUncleanTerminationDetector detector(TKVSDKIdentifierNav, logger);
    detector.markSDKUsageStarted();
    if (finishesLaunch) early->launchStabilityController().exitLaunchSegment(TKVLaunchSegment::kNavigationServices);
    foundation::Application::shared().setState(stateAtDeath);
    return logger->counted;
  };
  using enum foundation::ApplicationState;
  EXPECT_THAT(run(true, kBackground), IsEmpty());
  EXPECT_THAT(run(false, kActive), IsEmpty());
  EXPECT_THAT(run(true, kActive),
              ElementsAre(TKVRealtimeCounter::kLaunchRecovery, TKVRealtimeCounter::kUncleanTermination));
  EXPECT_THAT(run(true, kActive), ElementsAre(TKVRealtimeCounter::kUncleanTermination));
}

TEST(URLHelpers, QualifyAndUpdate) {
  EXPECT_EQ(TKVAddHTTPSIfUnqualifiedURLString("//h/a.png"), "https://h/a.png");
  EXPECT_EQ(TKVAddHTTPSIfUnqualifiedURLString("h/a.png"), "https://h/a.png");
  EXPECT_EQ(TKVAddHTTPSIfUnqualifiedURLString("http://h"), "http://h");
  EXPECT_EQ(TKVAddHTTPSIfUnqualifiedURLString(""), std::nullopt);
  EXPECT_EQ(TKVURLStringByUpdatingQueryItems("https://h/p?hl=en&x=%20#top", {{"hl", "pt&BR"}, {"gl", "br"}}),
            "https://h/p?x=%20&gl=br&hl=pt%26BR#top");
}

TEST_F(Services, AFolderOfTheLibraryIsMadeOnlyWithinTheStorageRoot) {
  namespace fs = std::filesystem;
  using foundation::Directory;
  EXPECT_EQ(TKVCreateDirectoryInDirectory("Bundles", Directory::kApplicationSupport),
            platform.storage() / "Support/Bundles");

  // A root given relative to the working folder gives folders that stay where they are when it changes.
  const fs::path working = fs::current_path();
  fs::current_path(platform.storage());
  foundation::SetStorageRoot("nested");
  const auto nested = TKVCreateDirectoryInDirectory("Bundles", Directory::kApplicationSupport);
  fs::current_path(working);
  foundation::SetStorageRoot(platform.storage());
  EXPECT_EQ(nested, platform.storage() / "nested/Support/Bundles");

  const TemporaryFolder elsewhere;
  fs::remove_all(platform.storage() / "Support");
  fs::create_directory_symlink(elsewhere.path(), platform.storage() / "Support");
  EXPECT_EQ(TKVCreateDirectoryInDirectory("Bundles", Directory::kApplicationSupport), std::nullopt);
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));  // Nothing is made through the link either.

  fs::remove(platform.storage() / "Support");
  foundation::WriteFileAtomically(platform.storage() / "Support", "");
  EXPECT_EQ(TKVCreateDirectoryInDirectory("Bundles", Directory::kApplicationSupport), std::nullopt);
}

}  // namespace
