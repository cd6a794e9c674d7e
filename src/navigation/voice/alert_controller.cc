#include "navigation/voice/alert_controller.h"

#include "map_framework/services/error_reporter.h"
#include "navigation/directions/model/steps/step.h"

namespace {

using Job = TKVx_AlertPlayJob;
using Listener = TKVx_AlertControllerListener;

constexpr int32_t kAutomatedAction = 8;
constexpr int32_t kVETypePrepareWithoutMessage = 48857;
constexpr int32_t kVETypeActWithoutMessage = 48858;
constexpr int32_t kVETypeRepetitionRefused = 48859;

std::shared_ptr<TKVDUserDefaults> OrInMemory(std::shared_ptr<TKVDUserDefaults> userDefaults) {
  return userDefaults ? std::move(userDefaults)
                      : std::make_shared<TKVDUserDefaults>(foundation::UserDefaults::create());
}

}  // namespace

TKVx_AlertController::TKVx_AlertController(std::shared_ptr<TKVTimingClock> timingClock,
                                           TKVx_XEJCAudioSessionManager::Ptr audioSessionManager,
                                           Generator networkTTSAlertGenerator, Generator cannedAlertGenerator,
                                           Generator chimeAlertGenerator, Generator vibrationAlertGenerator,
                                           std::shared_ptr<TKVDUserDefaults> userDefaults,
                                           std::shared_ptr<TKVCoreClientParameters> clientParameters,
                                           std::shared_ptr<AlertInteractionLogger> logger)
    : timingClock_(std::move(timingClock)),
      audioSessionManager_(std::move(audioSessionManager)),
      networkTTSAlertGenerator_(std::move(networkTTSAlertGenerator)),
      cannedAlertGenerator_(std::move(cannedAlertGenerator)),
      chimeAlertGenerator_(std::move(chimeAlertGenerator)),
      vibrationAlertGenerator_(std::move(vibrationAlertGenerator)),
      userDefaults_(OrInMemory(std::move(userDefaults))),
      clientParameters_(std::move(clientParameters)),
      logger_(std::move(logger)),
      muteState_(static_cast<TKVNMuteState>(userDefaults_->muteState())) {
  loadTTSConfigurationFromClientParameters();
  auto& center = foundation::NotificationCenter::defaultCenter();
  observations_.push_back(
      center.observe(kTKVClientParametersUpdated, clientParameters_.get(), [this](const auto& note) {
        if (TKVClientParametersGroupTypeUpdated(note, TKVClientParametersGroupType::kTextToSpeech))
          loadTTSConfigurationFromClientParameters();
      }));
  observations_.push_back(
      center.observe(TKVx_kGuidanceLanguageChangedNotification, [this](const auto&) { guidanceLanguageChanged(); }));
}

bool TKVx_AlertController::triggerAlertForGuidanceEvent(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep,
                                                        XEJDistanceUnit distanceUnits,
                                                        bool isEyeFreeWalkingModeEnabled) {
  const TKVDStep::Ptr step = event ? event->step() : nullptr;
  rebuildTTSConfiguration(step ? step->coordinate : TKVCoordinate(), speechParameters_.stepGuidanceEnabled,
                          isEyeFreeWalkingModeEnabled);
  if (!event) TKVReportErrorInternal("Triggering alert for nil guidance event.");
  if (!event || !enabled_) return false;

  const auto message = TKVx_SpeechMessage::speechMessageForEvent(event, metersToSpeak(event, metersToStep),
                                                                 distanceUnits, ttsConfiguration_);
  if (message) {
    startOrQueueMessage(message);
  } else if (event->eventType == TKVDGuidanceEventType::kAct) {
    logUnspoken(kVETypeActWithoutMessage);
  } else if (event->eventType == TKVDGuidanceEventType::kPrepare) {
    logUnspoken(kVETypePrepareWithoutMessage);
  }
  return message != nullptr;
}

Job::Ptr TKVx_AlertController::triggerAlertWithMediaFileURL(const std::string& url) {
  if (url.empty()) TKVReportErrorInternal("Triggering alert for nil mediaURL.");
  if (url.empty() || !enabled_) return nullptr;
  return startOrQueueJob(Job::playJobForSoundEffect(url, weak_from_this(), timingClock_));
}

Job::Ptr TKVx_AlertController::triggerAlertForNavigationMessage(const TKVx_SpeechMessage::Ptr& message) {
  return enabled_ && message ? startOrQueueMessage(message) : nullptr;
}

void TKVx_AlertController::triggerAlertForAudioSettingsChanged() {
  startOrQueueMessage(TKVx_SpeechMessage::speechMessageForAudioSettingChangedWithTTSConfiguration(ttsConfiguration_));
}

Job::Ptr TKVx_AlertController::startOrQueueMessage(const TKVx_SpeechMessage::Ptr& message) {
  if (!message) return nullptr;
  return startOrQueueJob(Job::playJobForSpeechMessage(message, weak_from_this(), timingClock_));
}

Job::Ptr TKVx_AlertController::startOrQueueJob(const Job::Ptr& job) {
  if (!job) return nullptr;
  const bool isAnnouncing = currentPlayJob_ && currentPlayJob_->guidanceEvent();
  if (!job->canPlayAfter((isAnnouncing ? currentPlayJob_ : lastCompletedPlayJob_).get())) {
    logUnspoken(kVETypeRepetitionRefused);
    return nullptr;
  }
  if (currentPlayJob_ && !currentPlayJob_->shouldHaveFinished()) {
    nextPlayJob_ = job;
    return job;
  }
  if (currentPlayJob_) currentPlayJob_->cancelAndMute(true);
  nextPlayJob_ = nullptr;  // It is older than the new job, and would be spoken after it.
  const Ptr self = shared_from_this();
  startJob(job);
  listeners_.notify(&Listener::alertControllerDidStartSpeaking, *this);
  return job;
}

void TKVx_AlertController::startJob(Job::Ptr job) {
  if (!job) return;
  currentPlayJob_ = job;
  job->playOrDefer();
}

void TKVx_AlertController::handlePlayJobDone(const Job& job) {
  if (&job != currentPlayJob_.get()) return;
  const Job::Ptr done = std::exchange(currentPlayJob_, nullptr);
  if (done->guidanceEvent() && done->guidanceEvent()->eventType != TKVDGuidanceEventType::kSuccess)
    lastCompletedPlayJob_ = done;
  if (done->alert()) alertPlayed_ = true;

  if (nextPlayJob_) {
    startJob(std::exchange(nextPlayJob_, nullptr));
  } else if (std::exchange(alertPlayed_, false)) {
    const Job::Ptr lastCompleted = lastCompletedPlayJob_;  // A listener may reset the controller.
    finishedSpeaking_.emit();
    listeners_.notify(&Listener::alertControllerDidFinishSpeaking, *this, lastCompleted);
  }
}

void TKVx_AlertController::logUnspoken(int32_t veType) const {
  if (logger_) logger_->addUserInteraction(kAutomatedAction, veType);
}

bool TKVx_AlertController::isBehindDriver(const TKVDStep::Ptr& step) const {
  const TKVDStep::Ptr current = step && currentStepSource_ ? currentStepSource_() : nullptr;
  for (TKVDStep::Ptr passed = current ? current->prevStep() : nullptr; passed; passed = passed->prevStep()) {
    if (passed == step) return true;
  }
  return false;  // Nor is a step of another trip: it has no place on this one.
}

void TKVx_AlertController::cancelNavigationPromptAlert(const Job::Ptr& job) {
  if (job) job->cancelAndMute(true);
}

void TKVx_AlertController::cleanupPendingAlerts() {
  nextPlayJob_ = nullptr;
  if (networkTTSAlertGenerator_) networkTTSAlertGenerator_->reset();
}

void TKVx_AlertController::resetAndMuteIfPlaying(bool mute, bool clearLastCompletedPlayJob) {
  if (const Job::Ptr job = std::exchange(currentPlayJob_, nullptr)) job->cancelAndMute(mute);
  if (clearLastCompletedPlayJob) lastCompletedPlayJob_ = nullptr;
  metersForGeneratingEvent_.clear();
  if (const Job::Ptr job = std::exchange(nextPlayJob_, nullptr)) job->cancelAndMute(mute);
  for (const Generator& generator : {cannedAlertGenerator_, chimeAlertGenerator_, networkTTSAlertGenerator_}) {
    if (generator) generator->reset();
  }
  prefetchedEvents_.clear();
}

void TKVx_AlertController::setMuteState(TKVNMuteState state) {
  if (std::exchange(muteState_, state) == state) return;
  userDefaults_->setMuteState(static_cast<int64_t>(state));
  for (const Job::Ptr& job : {currentPlayJob_, nextPlayJob_}) {
    if (job) job->muteAccordingToMuteState(state);
  }
  const Ptr self = shared_from_this();
  listeners_.notify(&Listener::alertControllerMuteStateChanged, *this, state);
}

void TKVx_AlertController::setAudioStatsTracker(std::shared_ptr<TKVNAudioStatsTracker> tracker) {
  audioStatsTracker_ = std::move(tracker);
  if (networkTTSAlertGenerator_) networkTTSAlertGenerator_->setRequestLogger(audioStatsTracker_);
}
