#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <absl/strings/str_cat.h>

#include "navigation/voice/alerts/routing_alert.h"
#include "navigation/voice/network/speech_client.h"
#include "navigation/voice/session/audio_session_manager.h"
#include "util/lru_cache.h"

/// The right to one clip file. Its position names the file; a reset voids the whole cohort.
struct TKVx_SynthesisID {
  uint64_t cohort = 0;
  uint64_t position = 0;

  bool operator==(const TKVx_SynthesisID&) const = default;
  /// "SynID 3-7", of cohort 3 and position 7.
  std::string description() const { return absl::StrCat("SynID ", cohort, "-", position); }
};

/// A synthesised clip, on disk or, where it could not be stored, in memory. It reads as muted until it has a media
/// alert to play the clip with.
class TKVx_NetworkTTSAlert : public TKVx_RoutingAlert, public std::enable_shared_from_this<TKVx_NetworkTTSAlert> {
 public:
  /// Of the clip stored at `fileURL`, read when it is first wanted.
  TKVx_NetworkTTSAlert(TKVx_SpeechMessage::Ptr speechMessage, TKVx_SynthesisID synthesisID, std::string fileURL,
                       TKVx_XEJCAudioSessionManager::Ptr audioSessionManager,
                       std::shared_ptr<TKVDUserDefaults> userDefaults);
  /// Of whatever `media` plays. Without it there is nothing to play, and playing reports that nothing played.
  TKVx_NetworkTTSAlert(TKVx_SpeechMessage::Ptr speechMessage, TKVx_SynthesisID synthesisID, Ptr media);

  const TKVx_SpeechMessage::Ptr& speechMessage() const { return speechMessage_; }
  TKVx_SynthesisID synthesisID() const { return synthesisID_; }
  /// Whether its file exists, or its clip is held in memory.
  bool isValidAlert() const;

  void playWithDoneCallback(DoneCallback done) override;
  double duration() override { return media() ? media_->duration() : 0; }
  /// Muting and unmuting make the media alert, so that a clip muted before it plays starts silent.
  void mute() override {
    if (media()) media_->mute();
  }
  void unmute() override {
    if (media()) media_->unmute();
  }
  bool isMuted() const override { return !media_ || media_->isMuted(); }
  bool requiresAudioFocus() const override { return true; }
  std::string fileURL() const override { return fileURL_; }

 private:
  /// Made when it is first wanted, for a stored clip; null when there is nothing to play.
  const Ptr& media();

  const TKVx_SpeechMessage::Ptr speechMessage_;
  const TKVx_SynthesisID synthesisID_;
  const std::string fileURL_;
  const TKVx_XEJCAudioSessionManager::Ptr audioSessionManager_;
  const std::shared_ptr<TKVDUserDefaults> userDefaults_;
  Ptr media_;
};

/// Has messages synthesised by the speech server, and keeps the latest clips as files, or in memory while they cannot
/// be stored.
class TKVx_NetworkTTSRoutingAlertGenerator : public TKVx_RoutingAlertGenerator,
                                             public std::enable_shared_from_this<TKVx_NetworkTTSRoutingAlertGenerator> {
 public:
  using CleanupWatcher = std::function<void(const TKVx_NetworkTTSAlert&)>;

  /// Since the last reset.
  struct Counts {
    int64_t generateCount = 0;
    int64_t cacheHitCount = 0;
    int64_t inFlightCount = 0;  ///< Of calls that joined a request under way.
  };

  /// Must be owned by a shared pointer.
  TKVx_NetworkTTSRoutingAlertGenerator(std::shared_ptr<TKVx_HTTPSpeechAPIClient> ttsClient,
                                       std::filesystem::path storagePathURL,
                                       TKVx_XEJCAudioSessionManager::Ptr audioSessionManager,
                                       std::shared_ptr<TKVDUserDefaults> userDefaults);

  /// Only from the cache. The clip stays there until another is asked for.
  TKVx_RoutingAlert::Ptr alertForSpeechMessage(const TKVx_SpeechMessage::Ptr& message) override;
  /// Without a message, the completion gets no alert and no request is made.
  void generateAlertForSpeechMessage(const TKVx_SpeechMessage::Ptr& message, Completion completion) override;
  /// Forgets every clip and request. Those waiting get no alert.
  void reset() override;
  void setRequestLogger(std::shared_ptr<TKVx_AlertGenerationRequestLogger> logger) override {
    requestLogger_ = std::move(logger);
  }

  /// Also resets.
  void setSynthesisCacheSize(size_t size);
  /// Told after an evicted clip has been deleted.
  void setCleanupWatcher(CleanupWatcher watcher) { cleanupWatcher_ = std::move(watcher); }

  const Counts& counts() const { return counts_; }
  size_t numberOfCachedAlerts() const { return cache_.size(); }
  size_t numberOfSynthesisIDRemaining() const { return availablePositions_.size(); }
  size_t numberOfInFlightMessages() const { return syntheses_.size(); }

 private:
  using Alert = std::shared_ptr<TKVx_NetworkTTSAlert>;
  class ClipFolder;
  struct Synthesis {
    TKVx_SpeechMessage::Ptr message;
    TKVx_SynthesisID id;
    std::vector<Completion> waiting = {};
  };

  void startSynthesis(const TKVx_SpeechMessage::Ptr& message, Completion completion);
  void handleResponse(TKVx_SynthesisID id, std::string bytes, const std::optional<foundation::Error>& error);
  void completeSynthesis(TKVx_SynthesisID id, const AudioClip::Ptr& clip,
                         const std::optional<std::filesystem::path>& file);
  void makeAllIDsAvailable();
  void trimCacheTo(size_t size);
  void discard(const Alert& alert);

  const std::shared_ptr<TKVx_HTTPSpeechAPIClient> ttsClient_;
  const std::shared_ptr<ClipFolder> folder_;
  const TKVx_XEJCAudioSessionManager::Ptr audioSessionManager_;
  const std::shared_ptr<TKVDUserDefaults> userDefaults_;
  std::shared_ptr<TKVx_AlertGenerationRequestLogger> requestLogger_;
  CleanupWatcher cleanupWatcher_;

  size_t cacheSize_ = 20;
  util::LruCache<TKVx_SpeechMessage, Alert> cache_{SIZE_MAX};  ///< Trimmed here, since each entry owns a file.
  Alert reserved_;
  std::vector<Synthesis> syntheses_;
  std::set<uint64_t> availablePositions_;
  Counts counts_;
};
