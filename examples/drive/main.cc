// An example host: it supplies the library's edges (clock, storage, servers, locations and sound), and drives one
// journey through the public interface.

#include <cstdio>
#include <iostream>

#include <absl/cleanup/cleanup.h>

#include "desktop_window.h"
#include "display.h"
#include "failure.h"
#include "journey.h"
#include "local_service/base_map/base_map.h"
#include "local_service/local_service.h"
#include "local_service/maps/town.h"
#include "local_service/speech/speech_service.h"
#include "map_framework/services/services.h"
#include "navigation/ui/dialogs/terms_dialogs.h"
#include "options.h"
#include "platform/audio/audio_device.h"
#include "platform/dispatch/clock.h"
#include "platform/foundation/files.h"
#include "platform/foundation/locale.h"
#include "speaker.h"
#include "state_folder.h"
#include "util/logging.h"

namespace drive {
namespace {

/// Prints what is spoken, and passes the sound on to a speaker if there is one.
class CaptionSink final : public AudioSink {
 public:
  CaptionSink(const Report& report, std::unique_ptr<AudioSink> speaker)
      : report_(report), speaker_(std::move(speaker)) {}

  bool play(PlaybackID id, const AudioClip::Ptr& clip, float gain) override {
    if (gain > 0 && !clip->title().empty()) report_.speech(clip->title());
    return !speaker_ || speaker_->play(id, clip, gain);
  }
  void setGain(PlaybackID id, float gain) override {
    if (speaker_) speaker_->setGain(id, gain);
  }
  void stop(PlaybackID id) override {
    if (speaker_) speaker_->stop(id);
  }

 private:
  const Report& report_;
  const std::unique_ptr<AudioSink> speaker_;
};

/// Also completes a journey through the town with that town's own ends.
std::shared_ptr<local_service::LocalService> OpenMap(Options& options) {
  if (!options.map.empty()) {
    auto service = local_service::LocalService::open(options.map);
    if (!service.ok()) throw Failure(kBadInput, std::string(service.status().message()));
    return *std::move(service);
  }
  const local_service::Town town = local_service::BuiltInTown();
  if (!options.hasRecording()) {
    if (!options.from) options.from = town.start;
    if (options.to.empty()) options.to = {town.destination};
  }
  return std::make_shared<local_service::LocalService>(town.map);
}

Recording ReadRecording(const Options& options) {
  if (!options.fixes.empty()) return ReadFixes(options.fixes);
  return options.track.empty() ? Recording() : ReadTrack(options.track);
}

/// Returns whether the user has accepted them.
bool AskForTerms(DesktopWindow& window) {
  const auto accepted = std::make_shared<std::optional<bool>>();
  TKVNavigationServices::setTermsPresenter(std::make_shared<TKVNavigationTermsDialogPresenter>());
  TKVNavigationServices::showTermsAndConditionsDialogIfNeeded("Example Drive",
                                                              [accepted](bool answer) { *accepted = answer; });
  return window.runUntil([&] { return accepted->has_value(); }) && **accepted;
}

void RunJourney(const Options& options, Recording recording, const local_service::RoadNetwork& roads, Report& report) {
  std::optional<Display> display;
  std::optional<DesktopWindow> window;
  if (options.display.isWanted()) display.emplace(options.display, local_service::BaseMapOf(roads));
  if (options.display.window) {
    window.emplace(*display);
    AudioDevice::shared().setSink(std::make_shared<CaptionSink>(report, std::make_unique<Speaker>()));
    if (!AskForTerms(*window)) return;
  } else {
    AudioDevice::shared().setSink(std::make_shared<CaptionSink>(report, nullptr));
    TKVNavigationServices::setTermsAndConditionsAccepted();
  }

  const auto session = TKVNavigationServices::createNavigationSession();
  session->setTravelMode(options.mode);
  if (display) display->showSession(session);
  const auto journey = std::make_shared<Journey>(session, options.to, report);
  recording.empty() ? journey->simulate(*options.from) : journey->replay(std::move(recording));

  const auto isOver = [&] { return journey->isOver(); };
  if (window) {
    window->runUntil(isOver);
  } else if (display) {
    dispatch::RunUntil(isOver, options.display.screenshotSeconds);
    if (!journey->failure()) display->savePicture(options.display.screenshot);
  } else {
    while (!dispatch::RunUntil(isOver, /*timeoutSeconds=*/3600)) {
    }
  }
  session->setStarted(false);
  if (journey->failure()) throw Failure(kJourneyFailed, *journey->failure());
}

/// One line each, written at once, so that a reader sees every message that came before a crash.
void LogToStandardError() {
  util::SetLogSink([](const util::LogEntry& entry) {
    static constexpr const char* kNames[] = {"info", "warning", "error", "fatal"};
    std::fprintf(stderr, "%s %.*s:%d: %.*s\n", kNames[static_cast<int>(entry.severity)],
                 static_cast<int>(entry.file.size()), entry.file.data(), entry.line,
                 static_cast<int>(entry.text.size()), entry.text.data());
  });
}

void Run(Options options) {
  if (options.log) LogToStandardError();
  Recording recording = ReadRecording(options);
  const auto service = OpenMap(options);
  const StateFolder state(options.state);
  Report report(options.json, /*textShowsLocations=*/options.to.empty());

  const bool live = options.display.window;
  if (!live) dispatch::UseSteppedTime();
  foundation::SetStorageRoot(state.path());
  // The locale chooses the units of distance, which should agree with the road signs.
  foundation::Locale::setCurrent(foundation::Locale(service->network().usesMiles() ? "en_US" : "en_IE"));
  TKVServices::setTransport(service);
  local_service::InstallSpeech(*service, live ? local_service::Voice::kSpoken : local_service::Voice::kSilent);
  const absl::Cleanup shutDown = [] {
    dispatch::RunUntilIdle();  // Lets the library finish writing.
    dispatch::DiscardPendingWork();
    AudioDevice::shared().reset();
  };
  RunJourney(options, std::move(recording), service->network(), report);
}

}  // namespace
}  // namespace drive

int main(int argc, char** argv) {
  try {
    if (const auto options = drive::ParseOptions(argc, argv)) drive::Run(*options);
    return drive::kSuccess;
  } catch (const drive::Failure& failure) {
    std::cout.flush();
    std::cerr << "drive: " << failure.what() << '\n';
    return failure.status;
  }
}
