// An example host: it supplies the library's edges (clock, storage, servers, locations and sound), and drives one
// journey through the public interface.

#include <iostream>

#include "failure.h"
#include "journey.h"
#include "local_service/local_service.h"
#include "local_service/maps/town.h"
#include "local_service/speech/speech_service.h"
#include "map_framework/services/services.h"
#include "options.h"
#include "platform/audio/audio_device.h"
#include "platform/dispatch/clock.h"
#include "platform/foundation/files.h"
#include "state_folder.h"

namespace drive {
namespace {

/// Prints what would be spoken.
class CaptionSink final : public AudioSink {
 public:
  explicit CaptionSink(const Report& report) : report_(report) {}

  bool play(PlaybackID, const AudioClip::Ptr& clip, float gain) override {
    if (gain > 0 && !clip->title().empty()) report_.speech(clip->title());
    return true;
  }

 private:
  const Report& report_;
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

std::optional<std::string> RunJourney(const Options& options, Recording recording, Report& report) {
  TKVNavigationServices::setTermsAndConditionsAccepted();
  const auto session = TKVNavigationServices::createNavigationSession();
  session->setTravelMode(options.mode);

  const auto journey = std::make_shared<Journey>(session, options.to, report);
  recording.empty() ? journey->simulate(*options.from) : journey->replay(std::move(recording));
  while (!dispatch::RunUntil([&] { return journey->isOver(); }, /*timeoutSeconds=*/3600)) {
  }
  session->setStarted(false);
  return journey->failure();
}

void Run(Options options) {
  Recording recording = ReadRecording(options);
  const auto service = OpenMap(options);
  const StateFolder state(options.state);
  Report report(options.json, /*textShowsLocations=*/options.to.empty());

  dispatch::UseSteppedTime();
  foundation::SetStorageRoot(state.path());
  TKVServices::setTransport(service);
  local_service::InstallSpeech(*service, local_service::Voice::kSilent);
  AudioDevice::shared().setSink(std::make_shared<CaptionSink>(report));

  const std::optional<std::string> failure = RunJourney(options, std::move(recording), report);
  dispatch::RunUntilIdle();  // Lets the library finish writing.
  dispatch::DiscardPendingWork();
  AudioDevice::shared().reset();
  if (failure) throw Failure(kJourneyFailed, *failure);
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
