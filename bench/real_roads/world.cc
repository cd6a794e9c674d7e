#include "world.h"

#include <algorithm>

#include <absl/strings/str_join.h>
#include <absl/strings/str_split.h>
#include <stdlib.h>

#include "local_service/speech/speech_service.h"
#include "map_framework/messages/request_ids.h"
#include "map_framework/services/services.h"
#include "platform/audio/audio_device.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/run_loop.h"
#include "platform/foundation/files.h"
#include "platform/foundation/locale.h"

namespace bench {
namespace {

/// Lower case, words only: speech reads some signs differently from the way they are written.
std::string Words(std::string_view text) {
  std::string letters;
  for (const unsigned char c : text) letters += std::isalnum(c) || c >= 0x80 ? static_cast<char>(std::tolower(c)) : ' ';
  return absl::StrJoin(absl::StrSplit(letters, ' ', absl::SkipEmpty()), " ");
}

}  // namespace

World::World(const std::filesystem::path& map) {
  std::string storage = std::filesystem::temp_directory_path() / "vorbel-real-roads-XXXXXX";
  if (!mkdtemp(storage.data())) throw std::runtime_error("no temporary folder");
  storage_ = storage;
  auto service = local_service::LocalService::open(map);
  if (!service.ok()) throw std::runtime_error(std::string(service.status().message()));
  service_ = *std::move(service);

  dispatch::UseSteppedTime();
  foundation::SetStorageRoot(storage_);
  foundation::Locale::setCurrent(foundation::Locale(network().usesMiles() ? "en_US" : "en_IE"));
  TKVServices::setTransport(service_);
  local_service::InstallSpeech(*service_, local_service::Voice::kSilent);
  TKVNavigationServices::setTermsAndConditionsAccepted();
}

World::~World() {
  dispatch::RunUntilIdle();
  dispatch::DiscardPendingWork();
  AudioDevice::shared().reset();
  std::filesystem::remove_all(storage_);
}

int World::tileRequests() const { return service_->requestCount(kTKVRequestIDRoadGraphTile); }

void Watcher::attach(TKVNavigationSession& session) {
  const auto self = shared_from_this();
  AudioDevice::shared().setSink(self);
  session.navigator()->addListener(self);
  session.roadSnappedLocationProvider()->addListener(self);
  session.roadSnappedLocationProvider()->startUpdatingLocation();
  session.setStarted(true);
  dispatch::RunUntilIdle();
}

void Watcher::beginJourney() {
  arrivals = 0;
  rerouteSeconds.clear();
  current_ = {};
  speech_.clear();
  passed_.clear();
  currentSince_ = 0;
  unannounced.clear();
  stale.clear();
}

void Watcher::navigatorDidRequestRerouteWithMetadata(TKVNavigator& navigator,
                                                     const TKVNavigatorRerouteRequestEventMetadata&) {
  constexpr int kMostReroutesAtOnce = 20;
  rerouteSeconds.push_back(absl::ToDoubleSeconds(dispatch::Now() - absl::UnixEpoch()));
  // On the stepped clock a local server answers at once, so a reroute that leads to another never lets time pass.
  if (std::ranges::count(rerouteSeconds, rerouteSeconds.back()) == kMostReroutesAtOnce) {
    ++rerouteStorms;
    navigator.clearDestinations();
  }
}

void Watcher::navigatorDidUpdateNavInfo(TKVNavigator&, const TKVNavigationNavInfo& info) {
  if (!info.currentStep() || info.currentStep()->stepNumber() == current_.number) return;
  const TKVNavigationStepInfo& step = *info.currentStep();
  // Any other change of step is a new route, or a step skipped. The first step's turn is where the driver starts.
  const bool successive = current_.number >= 0 && step.stepNumber() == current_.number + 1;
  if (successive) {
    passed_.push_back(current_.text);
  } else {
    passed_.clear();
  }
  if (current_.number > 0 && successive) {
    ++stepsPassed;
    if (wasAnnounced(current_)) {
      ++stepsAnnounced;
    } else {
      unannounced.push_back(current_.text);
    }
  }
  current_ = {step.stepNumber(), Words(step.fullInstructionText()), currentSince_};
  currentSince_ = speech_.size();
}

bool Watcher::wasAnnounced(const Step& step) const {
  for (size_t i = step.firstSpeech; i < speech_.size(); ++i) {
    if (speech_[i].find(step.text) != std::string::npos) return true;
  }
  return false;
}

bool Watcher::play(PlaybackID, const AudioClip::Ptr& clip, float) {
  if (clip->title().empty()) return true;
  speech_.push_back(Words(clip->title()));
  // What follows "then" is the step after the one announced, whose words may be those of a step passed before. And a
  // step's words may be part of the next step's, as in "turn left onto main street west".
  const std::string announced = speech_.back().substr(0, speech_.back().find(" then "));
  const bool namesAPassedStep = std::ranges::any_of(passed_, [&](const std::string& words) {
    return announced.find(words) != std::string::npos && current_.text.find(words) == std::string::npos;
  });
  if (namesAPassedStep) {
    ++staleAnnouncements;
    stale.push_back(speech_.back());
  }
  return true;
}

}  // namespace bench
