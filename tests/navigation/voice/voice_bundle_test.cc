#include <filesystem>

#include <gmock/gmock.h>
#include <zlib.h>

#include "map_framework/messages/resources.pb.h"
#include "map_framework/services/network/http_client.h"
#include "navigation/voice/alerts/composite_alert.h"
#include "platform/foundation/archive.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/property_list.h"
#include "platform/zip/zip.h"
#include "support/platform/scripted_network.h"
#include "support/voice/voice_rig.h"
#include "util/logging.h"

namespace {

using enum XEJDistanceUnit;
namespace fs = std::filesystem;
using foundation::Value;
using testing::Contains;
using testing::ElementsAre;
using Canned = TKVx_CannedSpokenMessage;
using Texts = std::vector<std::string>;

std::vector<zip::Entry> Clips() {
  using Entry = Value::Dictionary;
  const Value list =
      Entry{{"distances", Value::Array{Entry{{"minimum", 100}, {"maximum", 199}, {"filename", "clips/far"}}}},
            {"maneuvers", Value::Array{Entry{{"id", "1"}, {"filename", "clips/left"}}, Entry{{"id", "2"}},
                                       Entry{{"id", "3"}, {"filename", "../../outside"}}}}};
  return {{"messages.plist", foundation::PropertyListXML(list)},
          {"clips/far", ClipSaying("far")},
          {"clips/left", ClipSaying("left")}};
}

class VoiceBundle : public PlatformTest {
 protected:
  VoiceBundle() {
    foundation::Locale::setCurrent(foundation::Locale("de_DE"));
    launchAfter(absl::ZeroDuration());
  }

  void launchAfter(absl::Duration pause) {
    rig.reset();
    platform.restart();
    dispatch::SetSteppedWallTime(dispatch::Now() + pause);
    transport = ScriptedTransport::install();
    rig.emplace().bundles->applicationDidBecomeActive();
    rig->bundles->fetchDefaultVoiceBundleIfNoVoiceBundleIsLoaded();
    dispatch::RunUntilIdle();
  }

  TKVx_PRWResourceRequestProto request() { return transport->calls().at(0).message<TKVx_PRWResourceRequestProto>(); }

  static TKVx_PRWResourceResponseProto Answer(int code, const std::vector<zip::Entry>& entries = Clips()) {
    TKVx_PRWResourceResponseProto answer;
    auto& response = *answer.add_response();
    response.set_response_code(code);
    response.set_hash(kHash);
    response.set_body(*zip::Compress(entries));
    return answer;
  }

  void respond(int code, const std::vector<zip::Entry>& entries = Clips()) {
    transport->calls().back().respond(Answer(code, entries));
  }

  Texts say(std::initializer_list<Canned::Ptr> parts) {
    rig->sink->sounds.clear();
    rig->controller->triggerAlertForNavigationMessage(TKVx_SpeechMessage::speechMessageWithEvent(
        nullptr, SpeechMessageType::kPrepare, {}, Canned::messageFromMessages(parts), {}));
    dispatch::RunFor(5);
    return rig->sink->heard();
  }

  static constexpr uint64_t kHash = 0xFEDCBA9876543210;
  const Canned::Ptr left = Canned::stepMessageForId(1);
  std::shared_ptr<ScriptedTransport> transport;
  std::optional<VoiceRig> rig;
};

TEST_F(VoiceBundle, ChimesUntilTheBundleHasComeThenPlaysItsClipsInOrder) {
  EXPECT_THAT(say({left}), ElementsAre("chime"));
  EXPECT_EQ(transport->calls().size(), 1u);
  EXPECT_EQ(request().url(), "/file/voice_instructions_ios.zip");
  EXPECT_EQ(request().referer(), "rqVBndl");
  EXPECT_EQ(transport->calls().at(0).request.timeoutSeconds, 60);
  respond(200);
  EXPECT_THAT(say({Canned::distanceMessageForMeters(199, kMetric), left}), ElementsAre("far", "left"));
  EXPECT_THAT(say({left, Canned::optionalMessageFromMessages({Canned::stepMessageForId(9)})}), ElementsAre("left"));

  foundation::WriteFileAtomically(rig->folder / "outside", ClipSaying("outside"));
  for (const Canned::Ptr& unavailable :
       {Canned::distanceMessageForMeters(200, kMetric), Canned::distanceMessageForMeters(150, kImperial),
        Canned::stepMessageForId(2), Canned::stepMessageForId(3)}) {
    EXPECT_EQ(say({unavailable, left}), Texts());
  }
}

TEST_F(VoiceBundle, AClipMissingOnDiskSilencesItsMessageAndAMessageOfNoClipsGetsNoAlert) {
  respond(200);
  dispatch::RunUntilIdle();
  EXPECT_FALSE(rig->canned->alertForSpeechMessage(TKVx_SpeechMessage::speechMessageWithEvent(
      nullptr, SpeechMessageType::kPrepare, {}, Canned::stepMessageForId(9), {})));
  fs::remove(rig->folder / "de_DE/metric/clips/left");
  EXPECT_EQ(say({Canned::distanceMessageForMeters(150, kMetric), left}), Texts());
}

TEST_F(VoiceBundle, NamesEachUnitsBundleByTheLanguageAndAsksForItsFileByName) {
  struct Case {
    XEJDistanceUnit unit;
    bool unitless;
    std::optional<std::string> file;
    std::optional<std::string> key;
  };
  const auto unknown = static_cast<XEJDistanceUnit>(3);
  for (const Case& c : std::initializer_list<Case>{
           {kMetric, false, "voice_instructions_ios.zip", "de_DE/metric/voice_instructions_ios.zip"},
           {kImperial, false, "voice_instructions_imperial_ios.zip",
            "de_DE/imperial/voice_instructions_imperial_ios.zip"},
           {kAutomatic, false, "voice_instructions_imperial_ios.zip",
            "de_DE/imperial/voice_instructions_imperial_ios.zip"},
           {unknown, false, std::nullopt, std::nullopt},
           {kMetric, true, "voice_instructions_unitless.zip", "de_DE/voice_instructions_unitless.zip"},
           {unknown, true, "voice_instructions_unitless.zip", "de_DE/voice_instructions_unitless.zip"},
       }) {
    const auto service = std::make_shared<TKVx_CannedVoiceBundleService>(rig->connection, TKVx_InjectTKVTimingClock(),
                                                                         rig->folder, rig->defaults, c.unitless);
    const auto where = testing::Message() << static_cast<int>(c.unit) << (c.unitless ? " unitless" : "");
    EXPECT_EQ(service->requestFilenameForDistanceUnit(c.unit), c.file) << where;
    EXPECT_EQ(service->bundleMapKeyForDistanceUnit(c.unit), c.key) << where;
    EXPECT_EQ(service->bundleFilenameForDistanceUnit(c.unit), c.key) << where;
  }
  EXPECT_EQ(TKVx_CannedVoiceBundleService::defaultedDistanceUnits(kAutomatic), kImperial);
  EXPECT_EQ(TKVx_CannedVoiceBundleService::defaultedDistanceUnits(kMetric), kMetric);
  EXPECT_EQ(TKVx_CannedVoiceBundleService::pathComponentForUnits(kMetric), "metric");
  EXPECT_EQ(rig->bundles->pathForUnits(kImperial, "en_GB"), fs::path("en_GB/imperial"));
  EXPECT_EQ(rig->bundles->pathForUnits(kImperial, "de_DE@collation=phonebook"),
            fs::path("de_DE@collation=phonebook/imperial"));
  EXPECT_EQ(TKVx_CannedVoiceBundleService::currentLanguage(), "de_DE");
  EXPECT_EQ(TKVx_CannedVoiceBundleService::remoteURLStringForBundleFilename("voice_instructions_ios.zip"),
            "/file/voice_instructions_ios.zip");
  EXPECT_THAT(platform.reportedErrors(), Contains("Unhandled XEJDistanceUnit: 3"));
}

TEST_F(VoiceBundle, ACallerCanDriveTheStepsOfAFetch) {
  respond(200);
  const size_t calls = transport->calls().size();
  const auto stored = rig->bundles->cachedVoiceBundleForDistanceUnit(kMetric);
  ASSERT_TRUE(stored);
  rig->bundles->requestVoiceBundle(kMetric, stored);
  rig->bundles->requestVoiceBundle(kMetric, stored);
  rig->bundles->requestVoiceBundle(kImperial, std::nullopt);
  ASSERT_EQ(transport->calls().size(), calls + 2) << "one request a unit at a time";
  EXPECT_EQ(transport->calls()[calls].message<TKVx_PRWResourceRequestProto>().hash(), kHash);
  const auto imperial = transport->calls()[calls + 1].message<TKVx_PRWResourceRequestProto>();
  EXPECT_EQ(imperial.url(), "/file/voice_instructions_imperial_ios.zip");
  EXPECT_FALSE(imperial.has_hash());

  rig->bundles->saveResponse(TKVx_PRWResourceResponseProto(), "de_DE/metric/voice_instructions_ios.zip", kMetric);
  rig->bundles->saveResponse(Answer(200), "", kMetric);
  EXPECT_THAT(platform.reportedErrors(), ElementsAre(testing::StartsWith("No save path specified for response: ")));

  bool updated = false;
  rig->bundles->updateBundleMapForKey("xx/metric/voice_instructions_ios.zip", {.filename = "xx/metric/a.zip"},
                                      [&](bool done) { updated = done; });
  EXPECT_TRUE(updated);
  EXPECT_EQ(TKVx_CannedVoiceBundleService::loadBundleMap(*rig->defaults).at("xx/metric/voice_instructions_ios.zip"),
            TKVx_CannedVoiceBundleInfo{.filename = "xx/metric/a.zip"});
}

TEST_F(VoiceBundle, TakesOverFromNetworkSpeechThatIsLate) {
  /// Answers each text with its clip after 2.5 s, later than a job waits.
  struct SlowServer : TKVHTTPClient {
    void perform(const TKVHTTPRequest& request, std::stop_token, Completion completion) override {
      dispatch::MainQueue().after(2.5, std::bind_front(completion, TKVHTTPResponse{200, ClipSaying(request.url)}));
    }
  };
  TKVx_QNVRegistry::shared().install<TKVHTTPClient>(std::make_shared<SlowServer>());
  respond(200);

  rig->sink->sounds.clear();
  const auto job = rig->controller->triggerAlertForNavigationMessage(TKVx_SpeechMessage::speechMessageWithEvent(
      nullptr, SpeechMessageType::kPrepare, {"Turn left"}, Canned::messageFromMessages({left}),
      TKVx_TTSConfiguration{"https://speech.test/?$TEXT", "", {}, true}));
  dispatch::RunFor(1.9);
  EXPECT_EQ(rig->sink->heard(), Texts());
  dispatch::RunFor(0.2);
  const TKVx_RoutingAlert::Ptr clips = job->alert();
  dispatch::RunFor(5);
  EXPECT_THAT(rig->sink->heard(), ElementsAre("left"));
  EXPECT_EQ(job->alert(), clips) << "the network clip that came after does not take the place of the clips";
  EXPECT_EQ(rig->stats->cannedAudioAlertsGeneratedCount(), 1);
  EXPECT_EQ(rig->stats->cannedAlertCount(), 1);
  EXPECT_EQ(rig->stats->networkAlertCount(), 0);
}

TEST_F(VoiceBundle, KeepsToTheRoutesUnitsWhileTheyAreFetched) {
  respond(200);
  rig->canned->setCannedBundleUnits(kImperial);
  EXPECT_THAT(say({left}), ElementsAre("chime"));
  respond(200);
  EXPECT_THAT(say({Canned::distanceMessageForMeters(100, kImperial)}), ElementsAre("far"));
}

TEST_F(VoiceBundle, ABundleThatFailedToOpenIsAskedForAgainAtTheNextMessage) {
  respond(200);
  foundation::WriteFileAtomically(rig->folder / "de_DE/metric/messages.plist", "torn");
  // A launch whose generator takes the stored bundle while it is still being opened.
  rig.reset();
  platform.restart();
  transport = ScriptedTransport::install();
  rig.emplace().bundles->applicationDidBecomeActive();
  rig->bundles->fetchDefaultVoiceBundleIfNoVoiceBundleIsLoaded();
  rig->canned->setCannedBundleUnits(kMetric);
  ASSERT_NE(rig->canned->cannedBundleUnits(), kAutomatic) << "a bundle is held";
  dispatch::RunUntilIdle();
  ASSERT_EQ(transport->calls().size(), 1u) << "the unreadable bundle is fetched anew";
  respond(200);
  EXPECT_THAT(say({left}), ElementsAre("left"));
}

TEST_F(VoiceBundle, AGeneratorGivesOneAlertForEachClipOfATreeAndSilencesOneThatLacksARequiredPart) {
  const auto generator = std::make_shared<TKVx_CannedRoutingAlertGenerator>(rig->audio, rig->bundles, rig->defaults);
  const auto alerts = [&](const Canned::Ptr& tree) {
    Texts parts;
    for (const TKVx_RoutingAlert::Ptr& alert : generator->alertsForCannedSpokenMessage(tree)) {
      parts.push_back(std::dynamic_pointer_cast<TKVx_SuppressedRoutingAlert>(alert)
                          ? "suppressed"
                          : fs::path(alert->fileURL()).lexically_relative(rig->folder / "de_DE/metric").string());
    }
    return parts;
  };
  const Canned::Ptr far = Canned::distanceMessageForMeters(199, kMetric);
  const Canned::Ptr imperial = Canned::distanceMessageForMeters(150, kImperial);
  const Canned::Ptr silenced = Canned::stepMessageForId(2);  // listed without a file
  const Canned::Ptr missing = Canned::stepMessageForId(9);

  EXPECT_EQ(alerts(left), Texts()) << "no bundle yet";
  EXPECT_THAT(alerts(Canned::messageFromMessages({left})), ElementsAre("suppressed"));
  respond(200);
  const auto withoutCannedMessage =
      TKVx_SpeechMessage::speechMessageWithEvent(nullptr, SpeechMessageType::kPrepare, {"Turn left"}, nullptr, {});
  EXPECT_EQ(generator->alertForSpeechMessage(withoutCannedMessage), nullptr);
  EXPECT_EQ(generator->cannedBundleUnits(), kAutomatic) << "no bundle is taken for a message without clips";
  generator->reloadDefaultVoiceBundle();
  ASSERT_EQ(generator->cannedBundleUnits(), kMetric);
  dispatch::RunUntilIdle();

  const struct {
    Canned::Ptr tree;
    Texts alerts;
  } cases[] = {
      {left, {"clips/left"}},
      {nullptr, {}},
      {missing, {}},
      {silenced, {}},
      {imperial, {}},
      {Canned::messageFromMessages({far, left}), {"clips/far", "clips/left"}},
      // The optional part silences itself, so only the step is heard.
      {Canned::messageFromMessages({left, Canned::optionalMessageFromMessages({missing, left})}),
       {"clips/left", "suppressed"}},
      {Canned::messageFromMessages({left, Canned::optionalMessageFromMessages({})}), {"clips/left"}},
      {Canned::messageFromMessages({left, Canned::optionalMessageFromMessages({far})}), {"clips/left", "clips/far"}},
      {Canned::optionalMessageFromMessages({left}), {"clips/left"}},
      {Canned::messageFromMessages({imperial, left}), {"suppressed"}},
      {Canned::messageFromMessages({left, silenced}), {"suppressed"}},
  };
  for (const auto& [tree, expected] : cases) EXPECT_EQ(alerts(tree), expected) << testing::PrintToString(expected);

  generator->reset();
  EXPECT_EQ(alerts(left), Texts{"clips/left"}) << "the bundle is kept";
  generator->setCannedBundleUnits(kImperial);
  EXPECT_EQ(generator->cannedBundleUnits(), kAutomatic) << "being fetched";
  EXPECT_EQ(alerts(Canned::distanceMessageForMeters(150, kMetric)), Texts()) << "no bundle, so no units to match";
}

TEST_F(VoiceBundle, ANewGuidanceLanguageTakesThatLanguagesBundleInTheSameUnits) {
  respond(200);
  EXPECT_THAT(say({left}), ElementsAre("left"));
  foundation::Locale::setCurrent(foundation::Locale("fr_FR"));
  foundation::NotificationCenter::defaultCenter().post(TKVx_kGuidanceLanguageChangedNotification);
  EXPECT_EQ(rig->canned->cannedBundleUnits(), kAutomatic) << "the German bundle is let go while the French one comes";
  respond(200,
          {{"messages.plist", foundation::PropertyListXML(Value::Dictionary{
                                  {"maneuvers", Value::Array{Value::Dictionary{{"id", "1"}, {"filename", "a"}}}}})},
           {"a", ClipSaying("à gauche")}});
  EXPECT_THAT(say({left}), ElementsAre("à gauche"));
  EXPECT_EQ(rig->canned->cannedBundleUnits(), kMetric);
}

TEST_F(VoiceBundle, AHostLocaleSpeltAsAPathKeepsItsBundleWithinTheBundlesFolder) {
  respond(200);
  const fs::path above = rig->folder.parent_path();
  const std::string away =
      above.filename().string() + "-away";  // Beside the storage root and in it, of this test only.
  for (const auto& [locale, folder] :
       std::initializer_list<std::pair<std::string, std::string>>{{"../" + away, "..%2F" + away},
                                                                  {"../../" + away, "..%2F..%2F" + away},
                                                                  {"..", "%2E%2E"},
                                                                  {"a%2Fb", "a%252Fb"}}) {
    foundation::Locale::setCurrent(foundation::Locale(locale));
    foundation::NotificationCenter::defaultCenter().post(TKVx_kGuidanceLanguageChangedNotification);
    respond(200);
    EXPECT_THAT(say({left}), ElementsAre("left")) << locale;
    // Such a locale measures in miles.
    EXPECT_TRUE(foundation::IsFile(rig->folder / folder / "imperial/voice_instructions_imperial_ios.zip")) << locale;
  }
  EXPECT_FALSE(exists(above / away));
  EXPECT_FALSE(exists(above.parent_path() / away));
  EXPECT_FALSE(exists(above / "imperial"));
  EXPECT_TRUE(foundation::IsFile(rig->folder / "de_DE/metric/voice_instructions_ios.zip"));
}

TEST_F(VoiceBundle, IsConfirmedDailyAndRemovedAfterAMonthUnused) {
  respond(200);
  launchAfter(absl::Hours(25));
  EXPECT_EQ(request().hash(), kHash);
  respond(304);
  launchAfter(absl::Hours(23));
  EXPECT_TRUE(transport->calls().empty());
  EXPECT_THAT(say({left}), ElementsAre("left"));

  launchAfter(absl::Hours(29 * 24));  // Unused for 29 days, it is kept.
  EXPECT_TRUE(exists(rig->folder / "de_DE/metric/voice_instructions_ios.zip"));

  launchAfter(absl::Hours(31 * 24));
  EXPECT_FALSE(exists(rig->folder / "de_DE/metric"));
  EXPECT_FALSE(request().has_hash());
}

TEST_F(VoiceBundle, OldBundlesAreLookedForAtMostOnceAnHour) {
  const int64_t lastCleanup = dispatch::WallMillis();
  respond(200);
  const std::string key = "de_DE/metric/voice_instructions_ios.zip";
  const auto expire = [&] {
    TKVx_CannedVoiceBundleInfo record = *rig->bundles->cachedVoiceBundleForDistanceUnit(kMetric);
    record.accessTime = dispatch::WallMillis() - 31 * 86'400'000LL;
    rig->bundles->updateBundleMapForKey(key, record, nullptr);
  };
  expire();
  dispatch::SetSteppedWallTime(absl::FromUnixMillis(lastCleanup + 3'600'000));
  rig->bundles->applicationDidBecomeActive();
  dispatch::RunUntilIdle();
  ASSERT_TRUE(rig->bundles->cachedVoiceBundleForDistanceUnit(kMetric)) << "an hour since the last look";

  dispatch::SetSteppedWallTime(absl::FromUnixMillis(lastCleanup + 3'600'001));
  rig->bundles->applicationDidBecomeActive();
  dispatch::RunUntilIdle();
  EXPECT_FALSE(rig->bundles->cachedVoiceBundleForDistanceUnit(kMetric));
  EXPECT_FALSE(TKVx_CannedVoiceBundleService::loadBundleMap(*rig->defaults).contains(key)) << "saved at once";
  EXPECT_FALSE(exists(rig->folder / "de_DE/metric"));

  rig->bundles->requestVoiceBundle(kMetric, std::nullopt);
  respond(200);
  expire();
  rig->bundles->applicationDidBecomeActive();
  dispatch::RunUntilIdle();
  EXPECT_TRUE(rig->bundles->cachedVoiceBundleForDistanceUnit(kMetric)) << "looked for a moment ago";
}

TEST_F(VoiceBundle, AnUpdateOfABundleWhoseFileIsGoneCarriesNoHash) {
  respond(200);
  fs::remove(rig->folder / "de_DE/metric/voice_instructions_ios.zip");
  launchAfter(absl::Hours(25));
  ASSERT_EQ(transport->calls().size(), 1u);
  EXPECT_FALSE(request().has_hash());
  respond(200);
  EXPECT_TRUE(exists(rig->folder / "de_DE/metric/voice_instructions_ios.zip")) << "the same hash, but no file";
}

TEST_F(VoiceBundle, AnAnswerOtherThanNewOrUnchangedStoresNothing) {
  respond(500);
  EXPECT_FALSE(rig->bundles->cachedVoiceBundleForDistanceUnit(kMetric));
  EXPECT_FALSE(exists(rig->folder / "de_DE/metric/voice_instructions_ios.zip"));
}

TEST_F(VoiceBundle, TheDefaultBundleIsNotFetchedOverOneAlreadyOpen) {
  respond(200);
  rig->bundles->requestVoiceBundle(kImperial, std::nullopt);
  respond(200);
  const TKVx_CannedVoiceBundle::Ptr imperial = rig->bundles->voiceBundleForDistanceUnit(kImperial);
  ASSERT_TRUE(imperial);
  rig->bundles->fetchDefaultVoiceBundleIfNoVoiceBundleIsLoaded();
  EXPECT_EQ(rig->bundles->voiceBundleForDistanceUnit(kImperial), imperial);
}

TEST_F(VoiceBundle, ABundleDownloadedInThisRunThatFailsToOpenIsNotFetchedAgain) {
  respond(200, {{"clips/left", ClipSaying("left")}});
  dispatch::RunUntilIdle();
  EXPECT_EQ(transport->calls().size(), 1u);
  EXPECT_TRUE(rig->bundles->cachedVoiceBundleForDistanceUnit(kMetric));
}

TEST_F(VoiceBundle, NothingIsRemovedOrWrittenThroughALinkInPlaceOfItsFolder) {
  respond(200);
  // The language's folder is made a link to a folder of the user's that has files where the bundle's would be.
  const TemporaryFolder user;
  fs::create_directories(user.path() / "metric/mydocs");
  foundation::WriteFileAtomically(user.path() / "metric/notes.txt", "mine");
  foundation::WriteFileAtomically(user.path() / "metric/mydocs/thesis.txt", "mine");
  fs::remove_all(rig->folder / "de_DE");
  fs::create_directory_symlink(user.path(), rig->folder / "de_DE");

  launchAfter(absl::Hours(40 * 24));  // The record has expired: its folder is due to go.
  EXPECT_FALSE(request().has_hash());
  respond(200);
  dispatch::RunUntilIdle();
  std::vector<fs::path> kept;
  for (const auto& entry : fs::recursive_directory_iterator(user.path())) kept.push_back(entry.path());
  EXPECT_THAT(kept,
              testing::UnorderedElementsAre(user.path() / "metric", user.path() / "metric/notes.txt",
                                            user.path() / "metric/mydocs", user.path() / "metric/mydocs/thesis.txt"));
  EXPECT_THAT(platform.reportedErrors(),
              ElementsAre("Voice bundle voice_instructions_ios.zip could not be stored and unpacked; none was stored "
                          "before, so none is used"));
  EXPECT_THAT(say({left}), ElementsAre("chime"));
}

TEST_F(VoiceBundle, AnUpdateClearsAwayWhatWasLeftInItsFolderAndALinkInPlaceOfItsClips) {
  respond(200);
  // Folders deeper than any path may be spelt, as a hostile archive could once make, and a link where the clips go.
  const fs::path bundle = rig->folder / "de_DE/metric";
  fs::path deep = bundle / "left";
  for (int depth = 0; depth < 2500; ++depth) deep /= "d";
  ASSERT_TRUE(foundation::CreateFolder(deep));
  const TemporaryFolder user;
  foundation::WriteFileAtomically(user.path() / "left", "mine");
  fs::remove_all(bundle / "clips");
  fs::create_directory_symlink(user.path(), bundle / "clips");

  launchAfter(absl::Hours(25));
  TKVx_PRWResourceResponseProto update = Answer(200);
  update.mutable_response(0)->set_hash(kHash + 1);
  transport->calls().back().respond(update);
  std::vector<std::string> logged;
  const util::LogSink sink = util::SetLogSink([&](const util::LogEntry& entry) {
    if (entry.severity == util::LogSeverity::kError) logged.emplace_back(entry.text);
  });
  launchAfter(absl::Hours(1));
  util::SetLogSink(sink);
  EXPECT_THAT(say({left}), ElementsAre("left"));
  EXPECT_FALSE(exists(bundle / "left"));
  EXPECT_FALSE(is_symlink(bundle / "clips"));
  EXPECT_EQ(foundation::ReadFile(user.path() / "left"), "mine");
  EXPECT_THAT(logged, ElementsAre(testing::EndsWith("/clips is a link; it is removed, and the voice bundle unpacked "
                                                    "in its place")));
}

TEST_F(VoiceBundle, AConfirmationRefreshesTheBundleAskedForEvenWhenAnotherIsOpen) {
  respond(200);
  rig->canned->setCannedBundleUnits(kImperial);
  respond(200);

  launchAfter(absl::Hours(25));  // Opens and confirms the metric bundle, then the imperial one.
  rig->canned->setCannedBundleUnits(kImperial);
  const auto confirmations = transport->calls();
  ASSERT_EQ(confirmations.size(), 2u);
  confirmations[0].respond(Answer(304));
  confirmations[1].fail();

  launchAfter(absl::Hours(23));
  rig->canned->setCannedBundleUnits(kImperial);
  ASSERT_EQ(transport->calls().size(), 1u);
  EXPECT_EQ(request().url(), "/file/voice_instructions_imperial_ios.zip");
}

TEST_F(VoiceBundle, AnUnpackingCutShortIsDoneAgainAtTheNextLaunch) {
  respond(200);
  // A crash while unpacking leaves the list, which comes first in the archive, and clips that are missing or torn.
  const fs::path bundle = rig->folder / "de_DE/metric";
  for (const auto& entry : fs::recursive_directory_iterator(bundle)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name != "messages.plist" && !name.ends_with(".zip")) fs::remove(entry.path());
  }
  foundation::WriteFileAtomically(bundle / "clips/left", ClipSaying("torn"));

  launchAfter(absl::Hours(1));
  EXPECT_THAT(say({left}), ElementsAre("left"));
}

TEST_F(VoiceBundle, ABundleWhoseTimeLiesAheadOrThatIsCopiedIsUnpackedOnceAndNotAtEachLaunch) {
  respond(200);
  const fs::path bundle = rig->folder / "de_DE/metric";
  const fs::path archive = bundle / "voice_instructions_ios.zip";
  fs::last_write_time(archive, fs::file_time_type::clock::now() + std::chrono::hours(24 * 365));
  launchAfter(absl::Hours(1));
  EXPECT_THAT(say({left}), ElementsAre("left"));
  // Anything that the next unpacking would clear away.
  ASSERT_TRUE(foundation::WriteFileAtomically(bundle / "kept", ""));
  launchAfter(absl::Hours(1));
  EXPECT_THAT(say({left}), ElementsAre("left"));
  EXPECT_TRUE(exists(bundle / "kept"));

  // A copy of the archive, as in a copy of the state, is a new file of another time that holds the same bundle.
  fs::copy_file(archive, bundle / "copy");
  fs::rename(bundle / "copy", archive);
  launchAfter(absl::Hours(1));
  EXPECT_THAT(say({left}), ElementsAre("left"));
  EXPECT_TRUE(exists(bundle / "kept"));
}

TEST_F(VoiceBundle, AFailedExtractionLeavesNoListAndIsFetchedAgainAtTheNextLaunch) {
  std::vector<zip::Entry> entries = Clips();
  entries.push_back({"../evil", "x"});
  respond(200, entries);
  EXPECT_FALSE(exists(rig->folder / "de_DE/evil"));
  EXPECT_FALSE(exists(rig->folder / "de_DE/metric/messages.plist"));
  EXPECT_THAT(say({left}), ElementsAre("chime"));

  launchAfter(absl::Hours(1));
  EXPECT_FALSE(request().has_hash());
  respond(200);
  EXPECT_THAT(say({left}), ElementsAre("left"));
}

TEST_F(VoiceBundle, ARecordIsUsedAndConfirmedWhenMadeAndWhenTold) {
  const auto clock = TKVx_InjectTKVTimingClock();
  TKVx_CannedVoiceBundleInfo record = TKVx_CannedVoiceBundleInfo::create("de_DE/metric/a.zip", kHash, *clock);
  EXPECT_EQ(record.accessTime, clock->currentTimeMillis());
  EXPECT_EQ(record.updateTime, record.accessTime);

  dispatch::SetSteppedWallTime(dispatch::Now() + absl::Hours(31 * 24));
  const int64_t now = clock->currentTimeMillis();
  ASSERT_TRUE(record.isExpired(now) && record.isUpdateNeeded(now));
  record.updateUpdateTime(*clock);
  EXPECT_FALSE(record.isUpdateNeeded(now));
  EXPECT_TRUE(record.isExpired(now)) << "confirmed, but still unused";
  record.updateAccessTime(*clock);
  EXPECT_FALSE(record.isExpired(now));

  constexpr int64_t kDay = 86'400'000;
  for (const auto& [age, stale] : {std::pair{kDay, false}, std::pair{kDay + 1, true}}) {
    record.updateTime = now - age;
    EXPECT_EQ(record.isUpdateNeeded(now), stale) << age;
  }
  for (const auto& [age, expired] : {std::pair{30 * kDay, false}, std::pair{30 * kDay + 1, true}}) {
    record.accessTime = now - age;
    EXPECT_EQ(record.isExpired(now), expired) << age;
  }
}

TEST_F(VoiceBundle, ItsRecordIsLookedUpAndItsFolderRemovedOnRequest) {
  respond(200);
  EXPECT_FALSE(rig->bundles->cachedVoiceBundleForDistanceUnit(kAutomatic)) << "read as imperial";
  const std::optional<TKVx_CannedVoiceBundleInfo> record = rig->bundles->cachedVoiceBundleForDistanceUnit(kMetric);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->filename, "de_DE/metric/voice_instructions_ios.zip");
  EXPECT_EQ(record->filehash, kHash);
  TKVx_CannedVoiceBundleInfo used = *record;
  used.accessTime += 1000;
  EXPECT_EQ(used.hash(), record->hash());

  std::vector<std::string> sections;
  rig->bundles->voiceBundleForDistanceUnit(kMetric)->loadBundleWithCompletionHandler(
      [&](bool loaded, const Value* messages) {
        ASSERT_TRUE(loaded && messages);
        for (const auto& [name, section] : *messages->as<Value::Dictionary>()) sections.push_back(name);
      });
  dispatch::RunUntilIdle();
  EXPECT_THAT(sections, ElementsAre("distances", "maneuvers"));

  std::vector<bool> removals;
  const auto note = [&](bool removed) { removals.push_back(removed); };
  rig->bundles->removeBundle({}, note);
  EXPECT_THAT(removals, ElementsAre(false)) << "at once";
  rig->bundles->removeBundle(*record, note);
  dispatch::RunUntilIdle();
  EXPECT_THAT(removals, ElementsAre(false, true));
  EXPECT_FALSE(exists(rig->folder / "de_DE/metric"));
}

TEST_F(VoiceBundle, EachKindOfLeafIsLookedUpInItsOwnSection) {
  respond(200);
  dispatch::RunUntilIdle();
  const TKVx_CannedVoiceBundle::Ptr bundle = rig->bundles->voiceBundleForDistanceUnit(kMetric);
  ASSERT_TRUE(bundle && bundle->isLoaded());
  EXPECT_TRUE(bundle->hasUnzippedCurrentBundleAlready());
  const fs::path folder = rig->folder / "de_DE/metric";
  const auto step = [&](int32_t id) {
    return bundle->messageDataForStepMessage(*Canned::stepMessageForId(id)->as<TKVx_CannedSpokenStepMessage>());
  };
  EXPECT_EQ(step(1).filePathURL, folder / "clips/left");
  EXPECT_TRUE(step(2).suppressed && !step(2).filePathURL) << "an entry without a file";
  EXPECT_TRUE(step(3).isEmpty()) << "a file outside the bundle";
  EXPECT_TRUE(step(9).isEmpty());
  const auto distance = [&](int32_t meters) {
    TKVx_CannedSpokenDistanceMessage leaf;
    leaf.meters = meters;
    return bundle->messageDataForDistanceMessage(leaf);
  };
  EXPECT_EQ(distance(199).filePathURL, folder / "clips/far");
  EXPECT_TRUE(distance(200).isEmpty());
  const auto canned = Canned::cannedMessageForId(1);
  EXPECT_TRUE(bundle->messageDataForCannedSpokenMessage(*canned->as<TKVx_CannedSpokenCannedMessage>()).isEmpty())
      << "a step's id is not a canned message's";
  EXPECT_TRUE(bundle->messageDataForCannedMessage(*Canned::messageFromMessages({left, left})).isEmpty())
      << "not a leaf";

  EXPECT_TRUE(bundle->messageDataForFilename(std::nullopt).suppressed);
  EXPECT_TRUE(TKVx_MessageData::messageDataFromFilePathURL(std::nullopt).isEmpty());
  EXPECT_EQ(TKVx_MessageData::messageDataFromFilePathURL(folder / "a").filePathURL, folder / "a");
  EXPECT_EQ(bundle->messageDataForFilename("clips/new").filePathURL, folder / "clips/new") << "need not exist";
  EXPECT_EQ(TKVx_CannedVoiceBundle::typeIDForPredefinedMessageType(CannedPredefinitionType::kGenericContinue),
            "GENERIC_CONTINUE");
  EXPECT_EQ(TKVx_CannedVoiceBundle::typeIDForPredefinedMessageType(static_cast<CannedPredefinitionType>(12)),
            std::nullopt);
}

TEST_F(VoiceBundle, AListThatIsAnArrayHoldsCannedMessagesOnly) {
  using Entry = Value::Dictionary;
  const Value list =
      Value::Array{Entry{{"id", "1"}, {"filename", "clips/left"}}, Entry{{"id", "1"}, {"filename", "clips/far"}}};
  respond(200, {{"messages.plist", foundation::PropertyListXML(list)},
                {"clips/left", ClipSaying("left")},
                {"clips/far", ClipSaying("far")}});
  EXPECT_THAT(say({Canned::cannedMessageForId(1)}), ElementsAre("left"));
  EXPECT_EQ(say({left}), Texts());
}

TEST_F(VoiceBundle, PredefinedPhrasesAreFoundByTheirNames) {
  using Entry = Value::Dictionary;
  const Value list = Entry{
      {"predefineds", Value::Array{Entry{{"id", "ARRIVED"}, {"filename", "clips/arrived"}}, Entry{{"id", "THEN"}}}}};
  respond(200, {{"messages.plist", foundation::PropertyListXML(list)}, {"clips/arrived", ClipSaying("arrived")}});
  using enum CannedPredefinitionType;
  EXPECT_THAT(say({Canned::predefinedMessageOfType(kArrived)}), ElementsAre("arrived"));
  EXPECT_EQ(say({Canned::predefinedMessageOfType(kThen), Canned::predefinedMessageOfType(kArrived)}), Texts())
      << "suppressed";
  EXPECT_EQ(say({Canned::predefinedMessageOfType(kWillArrive)}), Texts());
}

TEST_F(VoiceBundle, AListFarLargerThanAnyIsNotReadAndTheBundleNotUsed) {
  // The stored form of {"maneuvers": [{"id": "1", "filename": "clips/left"}], "nulls": [null, ...]}, written by hand:
  // each null is one byte, and the archive holds them in a few kilobytes.
  const auto varint = [](uint64_t number) {
    std::string bytes;
    for (; number >= 0x80; number >>= 7) bytes.push_back(static_cast<char>(number | 0x80));
    return bytes + static_cast<char>(number);
  };
  const auto text = [&](const std::string& value) { return varint(value.size()) + value; };
  constexpr uint64_t kNulls = uint64_t{15} << 20;
  std::string list = "VBL1" + varint(7) + varint(2) + text("maneuvers") + varint(6) + varint(1) + varint(7) +
                     varint(2) + text("id") + varint(5) + text("1") + text("filename") + varint(5) +
                     text("clips/left") + text("nulls") + varint(6) + varint(kNulls) + std::string(kNulls, '\0');
  const uint32_t crc = crc32_z(0, reinterpret_cast<const Bytef*>(list.data()), list.size());
  for (int shift = 0; shift < 32; shift += 8) list.push_back(static_cast<char>(crc >> shift));

  const int64_t peak = PeakResidentBytes();
  respond(200, {{"messages.plist", list}, {"clips/left", ClipSaying("left")}});
  EXPECT_THAT(say({left}), ElementsAre("chime"));
  EXPECT_LT(PeakResidentBytes() - peak, int64_t{512} << 20);
}

TEST_F(VoiceBundle, AnAnswerWithTheStoredHashWritesNothing) {
  respond(200);
  const fs::path file = rig->folder / "de_DE/metric/voice_instructions_ios.zip";
  const std::optional<std::string> stored = foundation::ReadFile(file);
  launchAfter(absl::Hours(25));
  EXPECT_EQ(request().hash(), kHash);
  respond(200, {{"messages.plist", "changed"}});
  dispatch::RunUntilIdle();
  EXPECT_EQ(foundation::ReadFile(file), stored);
  EXPECT_THAT(say({left}), ElementsAre("left"));
}

TEST_F(VoiceBundle, ARecordOfTheFirstVersionIsForgottenAsExpired) {
  /// What the first version wrote, with a recent use.
  struct FirstVersion {
    void fields(foundation::Archive& archive) {
      int32_t version = 1;
      int64_t now = dispatch::WallMillis();
      std::string filename = "de_DE/metric/voice_instructions_ios.zip";
      archive("kCannedVoiceBundleInfoSerializationVersionKey", version);
      archive("kCannedVoiceBundleInfoAccessTimeKey", now);
      archive("kCannedVoiceBundleInfoFilenameKey", filename);
      archive("kCannedVoiceBundleInfoUpdateTimeKey", now);
    }
  };
  respond(200);
  rig->defaults->setCannedVoiceBundleMap(
      foundation::ArchiveObject(std::map<std::string, FirstVersion>{{"de_DE/metric/voice_instructions_ios.zip", {}}}));
  launchAfter(absl::Hours(1));
  EXPECT_FALSE(rig->bundles->cachedVoiceBundleForDistanceUnit(kMetric));
  EXPECT_FALSE(request().has_hash());
}

TEST_F(VoiceBundle, AFirstBundleThatCannotBeUnpackedIsNotSaidToLeaveAnotherInUse) {
  respond(200, {{"messages.plist", "<plist/>"}, {"../evil", "x"}});
  EXPECT_THAT(platform.reportedErrors(),
              ElementsAre("Voice bundle voice_instructions_ios.zip could not be stored and unpacked; none was stored "
                          "before, so none is used"));
  EXPECT_THAT(say({left}), ElementsAre("chime"));
}

TEST_F(VoiceBundle, ABundleThatCannotBeStoredAfterTheStoredOneFailedSaysThatNoneIsUsed) {
  respond(200);
  // The stored archive no longer unpacks, as when its folder has been made read-only since.
  ASSERT_TRUE(foundation::WriteFileAtomically(rig->folder / "de_DE/metric/voice_instructions_ios.zip", "damaged"));
  launchAfter(absl::Hours(1));
  respond(200, {{"messages.plist", "<plist/>"}, {"../evil", "x"}});
  EXPECT_THAT(platform.reportedErrors(),
              ElementsAre("Voice bundle voice_instructions_ios.zip could not be stored and unpacked; one stored before "
                          "cannot be used, so none is used"));
  EXPECT_THAT(say({left}), ElementsAre("chime"));
}

TEST_F(VoiceBundle, AnUpdateThatCannotBeUnpackedLeavesTheLastGoodBundleInUse) {
  respond(200);
  launchAfter(absl::Hours(25));
  TKVx_PRWResourceResponseProto broken = Answer(200, {{"messages.plist", "<plist/>"}, {"../evil", "x"}});
  broken.mutable_response(0)->set_hash(kHash + 1);
  transport->calls().back().respond(broken);
  rig->canned->setCannedBundleUnits(kImperial);  // A second bundle refused is not reported again.
  transport->calls().back().respond(broken);
  EXPECT_THAT(platform.reportedErrors(),
              ElementsAre("Voice bundle voice_instructions_ios.zip could not be stored and unpacked; one stored before "
                          "stays in use"));

  launchAfter(absl::Hours(1));
  EXPECT_THAT(say({left}), ElementsAre("left"));
  EXPECT_FALSE(exists(rig->folder / "de_DE/evil"));
}

TEST_F(VoiceBundle, WithoutAFolderNothingIsFetchedStoredOrRemovedAndTheLogSaysSoOnce) {
  respond(200);
  // What a folder relative to the working directory would have reached.
  const TemporaryFolder working;
  fs::create_directories(working.path() / "de_DE/metric");
  foundation::WriteFileAtomically(working.path() / "de_DE/metric/mine", "mine");
  const fs::path previous = fs::current_path();
  fs::current_path(working.path());
  dispatch::SetSteppedWallTime(dispatch::Now() + absl::Hours(31 * 24));
  const size_t calls = transport->calls().size();

  std::vector<std::string> logged;
  const util::LogSink sink = util::SetLogSink([&](const util::LogEntry& entry) {
    if (entry.severity == util::LogSeverity::kError) logged.emplace_back(entry.text);
  });
  const auto homeless = std::make_shared<TKVx_CannedVoiceBundleService>(rig->connection, TKVx_InjectTKVTimingClock(),
                                                                        fs::path(), rig->defaults, false);
  homeless->applicationDidBecomeActive();
  EXPECT_EQ(homeless->voiceBundleForDistanceUnit(kMetric), nullptr);
  EXPECT_EQ(homeless->voiceBundleForDistanceUnit(kImperial), nullptr);
  dispatch::RunUntilIdle();
  util::SetLogSink(sink);
  fs::current_path(previous);

  EXPECT_EQ(foundation::ReadFile(working.path() / "de_DE/metric/mine"), "mine");
  EXPECT_EQ(transport->calls().size(), calls);
  EXPECT_THAT(logged, ElementsAre(testing::StartsWith("Voice bundles cannot be stored")));
}

}  // namespace
