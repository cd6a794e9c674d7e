#include "navigation/voice/network/network_generator.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include <absl/strings/str_cat.h>

#include "map_framework/services/error_reporter.h"
#include "map_framework/services/storage.h"
#include "navigation/voice/alerts/media_alert.h"
#include "util/logging.h"

namespace {

namespace fs = std::filesystem;
using Generator = TKVx_NetworkTTSRoutingAlertGenerator;

/// How many clips can be on their way while the cache is full.
constexpr size_t kSpareSynthesisIDs = 5;

void Complete(Generator::Completion completion, const TKVx_SpeechMessage::Ptr& message,
              const TKVx_RoutingAlert::Ptr& alert) {
  if (completion) dispatch::MainQueue().async(std::bind_front(std::move(completion), message, alert));
}

/// The folders that living generators keep their clips in. A clip's file is named by its position alone and is read
/// back when the clip plays, so two generators in one folder would speak each other's words: the first to ask for a
/// folder gets it, and each other one alive at the same time a numbered folder inside it. The list is never destroyed:
/// a generator that a host keeps in a global gives its folder back after the library's own statics are gone.
class FolderClaims {
 public:
  static fs::path claim(const fs::path& wanted) {
    const std::lock_guard lock(mutex());
    fs::path path = wanted.lexically_normal();
    for (int number = 1; !claimed().insert(path).second; ++number)
      path = (wanted / absl::StrCat(number)).lexically_normal();
    return path;
  }

  static void release(const fs::path& path) {
    const std::lock_guard lock(mutex());
    claimed().erase(path);
  }

 private:
  static std::mutex& mutex() {
    static auto* const mutex = new std::mutex;
    return *mutex;
  }
  static std::set<fs::path>& claimed() {
    static auto* const claimed = new std::set<fs::path>;
    return *claimed;
  }
};

}  // namespace

TKVx_NetworkTTSAlert::TKVx_NetworkTTSAlert(TKVx_SpeechMessage::Ptr speechMessage, TKVx_SynthesisID synthesisID,
                                           std::string fileURL, TKVx_XEJCAudioSessionManager::Ptr audioSessionManager,
                                           std::shared_ptr<TKVDUserDefaults> userDefaults)
    : speechMessage_(std::move(speechMessage)),
      synthesisID_(synthesisID),
      fileURL_(std::move(fileURL)),
      audioSessionManager_(std::move(audioSessionManager)),
      userDefaults_(std::move(userDefaults)) {}

TKVx_NetworkTTSAlert::TKVx_NetworkTTSAlert(TKVx_SpeechMessage::Ptr speechMessage, TKVx_SynthesisID synthesisID,
                                           Ptr media)
    : speechMessage_(std::move(speechMessage)),
      synthesisID_(synthesisID),
      fileURL_(media ? media->fileURL() : std::string()),
      media_(std::move(media)) {}

const TKVx_RoutingAlert::Ptr& TKVx_NetworkTTSAlert::media() {
  if (!media_ && !fileURL_.empty()) {
    media_ = TKVx_MediaRoutingAlert::alertForFileURL(fileURL_, audioSessionManager_, userDefaults_);
  }
  return media_;
}

bool TKVx_NetworkTTSAlert::isValidAlert() const {
  if (!fileURL_.empty()) return foundation::IsFile(fileURL_);
  return media_ && media_->duration() > 0;
}

void TKVx_NetworkTTSAlert::playWithDoneCallback(DoneCallback done) {
  const auto self = shared_from_this();
  if (!media()) {
    if (done) dispatch::MainQueue().async([self, done = std::move(done)] { done(self, false); });
    return;
  }
  media_->playWithDoneCallback([self, done = std::move(done)](const Ptr&, bool played) {
    if (done) done(self, played);
  });
}

/// The clip files, in a folder no other generator uses while this one lives. Its operations run on the file queue, and
/// leave the files alone for an id of an earlier cohort.
class Generator::ClipFolder {
 public:
  explicit ClipFolder(const fs::path& path) : path_(FolderClaims::claim(path)) {}
  ~ClipFolder() { FolderClaims::release(path_); }

  ClipFolder(const ClipFolder&) = delete;
  ClipFolder& operator=(const ClipFolder&) = delete;

  /// Where the folder cannot be made, the clips go to the temporary folder, or to one of their own inside it.
  void create() {
    if (foundation::CreateFolder(path_)) return;
    const fs::path temporary = foundation::DirectoryPath(foundation::Directory::kTemporary);
    FolderClaims::release(path_);
    path_ = FolderClaims::claim(temporary);
    if (path_ != temporary.lexically_normal()) foundation::CreateFolder(path_);
  }

  /// Nothing when the clip is of an earlier cohort, or could not be stored; the first failure is logged.
  std::optional<fs::path> write(TKVx_SynthesisID id, const std::string& bytes) {
    const fs::path file = fileOf(id);
    if (id.cohort != cohort) return std::nullopt;
    if (!foundation::WriteFileAtomically(file, bytes)) {
      const int error = errno;
      if (!reportedWriteFailure_) {
        VORBEL_LOG(kError) << "Speech clips cannot be stored in " << path_.string() << " (" << std::strerror(error)
                           << "); they are kept in memory";
      }
      reportedWriteFailure_ = true;
      return std::nullopt;
    }
    TKVSetSkipBackupAttribute(file);
    TKVSetProtectFileUntilFirstUserAuthentication(file);
    return file;
  }

  void remove(TKVx_SynthesisID id) const {
    if (id.cohort == cohort) foundation::RemovePath(fileOf(id));
  }

  std::atomic<uint64_t> cohort = 0;  ///< Raised on the main thread.

 private:
  fs::path fileOf(TKVx_SynthesisID id) const { return path_ / absl::StrCat(id.position, ".mpeg"); }

  fs::path path_;
  bool reportedWriteFailure_ = false;
};

Generator::TKVx_NetworkTTSRoutingAlertGenerator(std::shared_ptr<TKVx_HTTPSpeechAPIClient> ttsClient,
                                                fs::path storagePathURL,
                                                TKVx_XEJCAudioSessionManager::Ptr audioSessionManager,
                                                std::shared_ptr<TKVDUserDefaults> userDefaults)
    : ttsClient_(std::move(ttsClient)),
      folder_(std::make_shared<ClipFolder>(storagePathURL)),
      audioSessionManager_(std::move(audioSessionManager)),
      userDefaults_(std::move(userDefaults)) {
  makeAllIDsAvailable();
  TKVScheduleFileIOBlockWithoutBackgroundTask([folder = folder_] { folder->create(); });
}

TKVx_RoutingAlert::Ptr Generator::alertForSpeechMessage(const TKVx_SpeechMessage::Ptr& message) {
  const Alert* cached = message ? cache_.Find(*message) : nullptr;
  if (!cached) return nullptr;
  reserved_ = *cached;
  return reserved_;
}

void Generator::generateAlertForSpeechMessage(const TKVx_SpeechMessage::Ptr& message, Completion completion) {
  ++counts_.generateCount;
  if (!message) return Complete(std::move(completion), message, nullptr);
  const auto underWay =
      std::ranges::find_if(syntheses_, [&](const Synthesis& each) { return *each.message == *message; });
  if (const Alert* cached = cache_.Find(*message)) {
    ++counts_.cacheHitCount;
    Complete(std::move(completion), message, *cached);
  } else if (underWay != syntheses_.end()) {
    ++counts_.inFlightCount;
    underWay->waiting.push_back(std::move(completion));
  } else if (availablePositions_.empty()) {
    TKVReportErrorInternal(absl::StrCat("Ran out of synthesis IDs (", cache_.size(), " cached)"));
    trimCacheTo(0);
    Complete(std::move(completion), message, nullptr);
  } else {
    startSynthesis(message, std::move(completion));
  }
}

void Generator::startSynthesis(const TKVx_SpeechMessage::Ptr& message, Completion completion) {
  const TKVx_SynthesisID id{folder_->cohort, availablePositions_.extract(availablePositions_.begin()).value()};
  syntheses_.push_back({message, id, {std::move(completion)}});
  if (requestLogger_) requestLogger_->generatorDidRequestAlertGeneration();
  ttsClient_->synthesizeText(message->spokenText.text, message->ttsConfiguration,
                             [weak = weak_from_this(), id](std::optional<std::string> bytes, const auto& error) {
                               if (const auto self = weak.lock())
                                 self->handleResponse(id, std::move(bytes).value_or(""), error);
                             });
}

void Generator::handleResponse(TKVx_SynthesisID id, std::string bytes, const std::optional<foundation::Error>& error) {
  if (id.cohort != folder_->cohort) return;
  if (error || bytes.empty()) {
    if (requestLogger_) {
      requestLogger_->generatorDidFailGenerationWithError(
          error.value_or(foundation::MakeURLError(foundation::URLError::kBadServerResponse)));
    }
    return completeSynthesis(id, nullptr, std::nullopt);
  }
  if (requestLogger_) requestLogger_->generatorDidSuccessfullyGenerateAlert();
  // The clip is opened here, so that no bytes from the server are parsed on the main thread. One that cannot be stored
  // is still spoken, from memory.
  TKVScheduleFileIOBlock([weak = weak_from_this(), folder = folder_, id, bytes = std::move(bytes)] {
    AudioClip::Ptr clip = AudioClip::fromBytes(bytes);
    std::optional<fs::path> file = clip ? folder->write(id, bytes) : std::nullopt;
    dispatch::MainQueue().async([weak, id, clip = std::move(clip), file = std::move(file)] {
      if (const auto self = weak.lock()) self->completeSynthesis(id, clip, file);
    });
  });
}

void Generator::completeSynthesis(TKVx_SynthesisID id, const AudioClip::Ptr& clip,
                                  const std::optional<fs::path>& file) {
  const auto found = std::ranges::find(syntheses_, id, &Synthesis::id);
  if (found == syntheses_.end()) return;
  const Synthesis synthesis = std::move(*found);
  syntheses_.erase(found);

  Alert alert;
  if (clip) {
    // A stored clip is opened from its file when it is first wanted, as every other clip is; only one that could not be
    // stored is held here, opened. Either way its bytes passed the check on the file queue.
    alert = file ? std::make_shared<TKVx_NetworkTTSAlert>(synthesis.message, id, file->string(), audioSessionManager_,
                                                          userDefaults_)
                 : std::make_shared<TKVx_NetworkTTSAlert>(
                       synthesis.message, id,
                       TKVx_MediaRoutingAlert::alertForClip(clip, {}, audioSessionManager_, userDefaults_));
  }
  if (alert && alert->isValidAlert()) {
    cache_.Insert(*synthesis.message, alert);
    trimCacheTo(cacheSize_);
  } else {
    alert = nullptr;
    availablePositions_.insert(id.position);
  }
  for (const Completion& completion : synthesis.waiting) Complete(completion, synthesis.message, alert);
}

void Generator::trimCacheTo(size_t size) {
  std::vector<Alert> evictable;  // The least recently used is last.
  for (const auto& [message, alert] : cache_.entries()) {
    if (alert != reserved_) evictable.push_back(alert);
  }
  for (; cache_.size() > size && !evictable.empty(); evictable.pop_back()) discard(evictable.back());
}

void Generator::discard(const Alert& alert) {
  cache_.Erase(*alert->speechMessage());
  TKVScheduleFileIOBlock([weak = weak_from_this(), folder = folder_, alert = alert]() mutable {
    folder->remove(alert->synthesisID());
    dispatch::MainQueue().async([weak, alert = std::move(alert)] {
      const auto self = weak.lock();
      if (!self) return;
      const TKVx_SynthesisID id = alert->synthesisID();
      if (id.cohort == self->folder_->cohort) self->availablePositions_.insert(id.position);
      if (self->cleanupWatcher_) self->cleanupWatcher_(*alert);
    });
  });
}

void Generator::reset() {
  ++folder_->cohort;
  ttsClient_->dropPendingRequests();
  for (const Synthesis& synthesis : std::exchange(syntheses_, {})) {
    for (const Completion& completion : synthesis.waiting) Complete(completion, synthesis.message, nullptr);
  }
  cache_.Clear();
  reserved_ = nullptr;
  counts_ = {};
  makeAllIDsAvailable();
}

void Generator::setSynthesisCacheSize(size_t size) {
  cacheSize_ = size;
  reset();
}

void Generator::makeAllIDsAvailable() {
  availablePositions_.clear();
  for (uint64_t position = 0; position < cacheSize_ + kSpareSynthesisIDs; ++position)
    availablePositions_.insert(position);
}
