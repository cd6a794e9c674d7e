#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "map_framework/services/client_parameters.h"
#include "navigation/guidance/alert_controller.h"
#include "navigation/voice/play_job.h"
#include "navigation/voice/session/audio_session_manager.h"
#include "util/listener_set.h"

/// Hears when the voice starts and stops speaking, on the main thread.
class TKVx_AlertControllerListener {
 public:
  virtual ~TKVx_AlertControllerListener() = default;
  /// A job has entered the idle queue.
  virtual void alertControllerDidStartSpeaking(TKVx_AlertController& /*controller*/) {}
  /// The queue has run empty after playing something. `alert` is the last completed guidance job: it may be null, or
  /// older than the job that has just ended.
  virtual void alertControllerDidFinishSpeaking(TKVx_AlertController& /*controller*/,
                                                const TKVx_AlertPlayJob::Ptr& /*alert*/) {}
  virtual void alertControllerMuteStateChanged(TKVx_AlertController& /*controller*/, TKVNMuteState /*state*/) {}
};

/// What the voice needs of the user-event log: a record of each announcement that was not made.
class AlertInteractionLogger {
 public:
  virtual ~AlertInteractionLogger() = default;
  virtual void addUserInteraction(int32_t action, int32_t veType) = 0;
};

/// The hub of voice guidance. It turns events and prompts into jobs, plays one at a time with at most one waiting, and
/// fetches network speech ahead of need. Main thread only.
class TKVx_AlertController : public GuidanceAlertController, public std::enable_shared_from_this<TKVx_AlertController> {
 public:
  using Ptr = std::shared_ptr<TKVx_AlertController>;
  using Generator = TKVx_RoutingAlertGenerator::Ptr;
  /// Always runs, later, on the main queue. Both arguments are null when no speech could be made.
  using TextCompletion = TKVx_RoutingAlertGenerator::Completion;

  /// Must be owned by a shared pointer. Any generator and the logger may be null; without user defaults the settings
  /// are kept in memory for as long as the controller lives, and without client parameters their defaults hold.
  TKVx_AlertController(std::shared_ptr<TKVTimingClock> timingClock,
                       TKVx_XEJCAudioSessionManager::Ptr audioSessionManager, Generator networkTTSAlertGenerator,
                       Generator cannedAlertGenerator, Generator chimeAlertGenerator, Generator vibrationAlertGenerator,
                       std::shared_ptr<TKVDUserDefaults> userDefaults,
                       std::shared_ptr<TKVCoreClientParameters> clientParameters,
                       std::shared_ptr<AlertInteractionLogger> logger);

  // Playing. Those that give a job give null when there is nothing to play or it would be a repetition.
  bool triggerAlertForGuidanceEvent(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep,
                                    XEJDistanceUnit distanceUnits, bool isEyeFreeWalkingModeEnabled) override;
  bool triggerAlertForGuidanceEvent(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep,
                                    XEJDistanceUnit distanceUnits) {
    return triggerAlertForGuidanceEvent(event, metersToStep, distanceUnits, false);
  }
  TKVx_AlertPlayJob::Ptr triggerAlertWithMediaFileURL(const std::string& url);
  TKVx_AlertPlayJob::Ptr triggerAlertForNavigationMessage(const TKVx_SpeechMessage::Ptr& message);
  /// Plays even when the controller is not enabled.
  void triggerAlertForAudioSettingsChanged();
  bool isAudioPlaying() const override { return currentPlayJob_ && !currentPlayJob_->isMuted(); }

  // Preparing. A prepared text is played with `triggerAlertForNavigationMessage`.
  void generateAlertForGuidanceEvent(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep,
                                     XEJDistanceUnit distanceUnits) override;
  void generateAlertForNavPrompt(const TKVNPromptModel& prompt, TKVCoordinate coordinate,
                                 SpeechCompletion completion) override;
  void generateSearchAlongRouteSpeechConfirmationAlertForSearchQueryText(const std::string& query,
                                                                         TKVCoordinate coordinate,
                                                                         TextCompletion completion);
  void generateAlertForAdjustVolumeInstructionWithCoordinate(TKVCoordinate coordinate, TextCompletion completion);
  void generateAlertForText(const std::string& text, TKVCoordinate coordinate, bool isNavPrompt,
                            TextCompletion completion);

  // Stopping.
  void setCurrentStepSource(std::function<std::shared_ptr<const TKVDStep>()> currentStep) override {
    currentStepSource_ = std::move(currentStep);
  }
  void cancelNavigationPromptAlert(const TKVx_AlertPlayJob::Ptr& job);
  /// Drops the waiting job and all network speech.
  void cleanupPendingAlerts() override;
  /// Empties the queue. What is playing sounds on unless `mute` is set.
  void resetAndMuteIfPlaying(bool mute, bool clearLastCompletedPlayJob) override;
  void resetAndMuteIfPlaying(bool mute) { resetAndMuteIfPlaying(mute, true); }

  /// Queues what the message says, without asking whether the controller is enabled.
  TKVx_AlertPlayJob::Ptr startOrQueueMessage(const TKVx_SpeechMessage::Ptr& message);
  /// Starts the job when nothing plays, else lets it wait in place of the waiting one. Null for a repetition.
  TKVx_AlertPlayJob::Ptr startOrQueueJob(const TKVx_AlertPlayJob::Ptr& job);
  /// Makes the job current and plays it, passing over the queue.
  void startJob(TKVx_AlertPlayJob::Ptr job);
  /// There is no way yet to report a map issue by voice.
  void promptUserToDescribeMapIssue() {}

  void addListener(const std::shared_ptr<TKVx_AlertControllerListener>& listener) { listeners_.add(listener); }
  void removeListener(const TKVx_AlertControllerListener* listener) { listeners_.remove(listener); }
  void removeAllListeners() { listeners_.clear(); }
  Observation observeFinishedSpeaking(std::function<void()> callback) override {
    return finishedSpeaking_.observe(std::move(callback));
  }

  TKVNMuteState muteState() const override { return muteState_; }
  void setMuteState(TKVNMuteState state);
  /// Whether events, sound effects and prompts are accepted.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool networkTTSEnabled() const { return networkTTSEnabled_; }
  void setNetworkTTSEnabled(bool enabled) { networkTTSEnabled_ = enabled; }
  bool vibrationAllowed() const { return vibrationAllowed_; }
  void setVibrationAllowed(bool allowed) { vibrationAllowed_ = allowed; }
  // These two are kept for others to read.
  bool background() const { return background_; }
  void setBackground(bool background) { background_ = background; }
  bool chimeEnabled() const { return chimeEnabled_; }
  void setChimeEnabled(bool enabled) { chimeEnabled_ = enabled; }
  /// That of the latest message.
  const TKVx_SpeechMessage::Configuration& ttsConfiguration() const { return ttsConfiguration_; }
  void setTtsConfiguration(TKVx_SpeechMessage::Configuration configuration) {
    ttsConfiguration_ = std::move(configuration);
  }
  /// Null until one is set.
  const std::shared_ptr<TKVNAudioStatsTracker>& audioStatsTracker() const { return audioStatsTracker_; }
  void setAudioStatsTracker(std::shared_ptr<TKVNAudioStatsTracker> tracker);

  const std::string& ttsLocale() const { return ttsLocale_; }
  const std::string& ttsNetworkSynthesisURLString() const { return speechParameters_.networkSynthesisURL; }
  const TKVx_XEJCAudioSessionManager::Ptr& audioSessionManager() const { return audioSessionManager_; }
  const std::shared_ptr<TKVDUserDefaults>& userDefaults() const { return userDefaults_; }
  const Generator& networkTTSAlertGenerator() const { return networkTTSAlertGenerator_; }
  const Generator& cannedAlertGenerator() const { return cannedAlertGenerator_; }
  const Generator& chimeAlertGenerator() const { return chimeAlertGenerator_; }
  const Generator& vibrationAlertGenerator() const { return vibrationAlertGenerator_; }
  const TKVx_AlertPlayJob::Ptr& currentPlayJob() const { return currentPlayJob_; }
  const TKVx_AlertPlayJob::Ptr& nextPlayJob() const { return nextPlayJob_; }
  const TKVx_AlertPlayJob::Ptr& lastCompletedPlayJob() const { return lastCompletedPlayJob_; }
  /// The distance that each event's speech was fetched for ahead of need.
  const std::map<TKVDGuidanceEvent::Ptr, int32_t>& metersForGeneratingEvent() const {
    return metersForGeneratingEvent_;
  }
  /// Events after the approaching one whose speech has been asked for.
  const std::set<TKVDGuidanceEvent::Ptr>& prefetchedEvents() const { return prefetchedEvents_; }
  std::vector<std::shared_ptr<TKVx_AlertControllerListener>> listeners() const { return listeners_.snapshot(); }
  /// Whether a job of the current run has had an alert.
  bool alertPlayed() const { return alertPlayed_; }
  /// Whether the server lets step guidance use network speech.
  bool stepGuidanceNetworkTTSEnabled() const { return speechParameters_.stepGuidanceEnabled; }
  const std::shared_ptr<TKVTimingClock>& timingClock() const { return timingClock_; }
  const std::shared_ptr<AlertInteractionLogger>& logger() const { return logger_; }

 private:
  friend class TKVx_AlertPlayJob;

  void handlePlayJobDone(const TKVx_AlertPlayJob& job);
  void logUnspoken(int32_t veType) const;
  /// Whether the driver has passed `step`, so that an announcement of it would come too late.
  bool isBehindDriver(const std::shared_ptr<const TKVDStep>& step) const;

  /// The distance whose speech has been prefetched, if that is close enough to the real one.
  int32_t metersToSpeak(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep) const;
  bool prefetch(const TKVDGuidanceEvent::Ptr& event, int32_t meters, XEJDistanceUnit units);
  void prefetchEventsAfter(const TKVDGuidanceEvent& event, XEJDistanceUnit units);

  void loadTTSConfigurationFromClientParameters();
  bool isNetworkSynthesisAllowedForDefaultLanguage() const { return !userDefaults_->navigationVoiceGuidanceLanguage(); }
  void rebuildTTSConfiguration(TKVCoordinate coordinate, bool networkSynthesisEnabled,
                               bool isEyeFreeWalkingModeEnabled);
  void guidanceLanguageChanged();

  const std::shared_ptr<TKVTimingClock> timingClock_;
  const TKVx_XEJCAudioSessionManager::Ptr audioSessionManager_;
  const Generator networkTTSAlertGenerator_;
  const Generator cannedAlertGenerator_;
  const Generator chimeAlertGenerator_;
  const Generator vibrationAlertGenerator_;
  const std::shared_ptr<TKVDUserDefaults> userDefaults_;
  const std::shared_ptr<TKVCoreClientParameters> clientParameters_;
  const std::shared_ptr<AlertInteractionLogger> logger_;
  std::shared_ptr<TKVNAudioStatsTracker> audioStatsTracker_;

  std::function<std::shared_ptr<const TKVDStep>()> currentStepSource_;
  TKVx_AlertPlayJob::Ptr currentPlayJob_;
  TKVx_AlertPlayJob::Ptr nextPlayJob_;
  TKVx_AlertPlayJob::Ptr lastCompletedPlayJob_;  ///< The last that announced a maneuver.
  bool alertPlayed_ = false;                     ///< By any job since the queue was last idle.
  std::map<TKVDGuidanceEvent::Ptr, int32_t> metersForGeneratingEvent_;
  std::set<TKVDGuidanceEvent::Ptr> prefetchedEvents_;

  TKVTextToSpeechParameters speechParameters_;
  std::string ttsLocale_;
  TKVx_SpeechMessage::Configuration ttsConfiguration_;
  TKVNMuteState muteState_;
  bool enabled_ = true;
  bool networkTTSEnabled_ = true;
  bool vibrationAllowed_ = false;
  bool background_ = false;
  bool chimeEnabled_ = false;

  ListenerSet<TKVx_AlertControllerListener> listeners_;
  Signal<> finishedSpeaking_;
  std::vector<Observation> observations_;
};
