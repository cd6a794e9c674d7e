#include "navigation/voice/play_job.h"

#include "navigation/directions/model/steps/step.h"
#include "navigation/voice/alert_controller.h"
#include "navigation/voice/alerts/composite_alert.h"
#include "navigation/voice/alerts/media_alert.h"
#include "util/saturating_cast.h"

namespace {

using EventType = TKVDGuidanceEventType;
using Tracker = TKVNAudioStatsTracker;

constexpr double kNetworkSpeechTimeoutSeconds = 2;
constexpr int64_t kOverdueMillis = 1000;

void Count(const TKVx_AlertController& controller, void (Tracker::*increment)()) {
  if (controller.audioStatsTracker()) std::invoke(increment, controller.audioStatsTracker());
}

TKVx_RoutingAlert::Ptr AlertFrom(const TKVx_RoutingAlertGenerator::Ptr& generator,
                                 const TKVx_SpeechMessage::Ptr& message) {
  return generator ? generator->alertForSpeechMessage(message) : nullptr;
}

/// Steps of different routes can be the same maneuver, and any two departures are.
bool IsSameManeuver(const TKVDStep::Ptr& a, const TKVDStep::Ptr& b) {
  if (!a || !b) return a == b;
  const bool bothDepart = a->maneuverType == TKVDManeuverType::kDepart && b->maneuverType == TKVDManeuverType::kDepart;
  return bothDepart || TKVCoordinatesAreEqual(a->coordinate, b->coordinate);
}

}  // namespace

TKVx_AlertPlayJob::Ptr TKVx_AlertPlayJob::playJobForSpeechMessage(TKVx_SpeechMessage::Ptr message,
                                                                  std::weak_ptr<TKVx_AlertController> owningController,
                                                                  std::shared_ptr<TKVTimingClock> timingClock) {
  Ptr job(new TKVx_AlertPlayJob(std::move(owningController), std::move(timingClock)));
  job->speechMessage_ = std::move(message);
  return job;
}

TKVx_AlertPlayJob::Ptr TKVx_AlertPlayJob::playJobForSoundEffect(std::string url,
                                                                std::weak_ptr<TKVx_AlertController> owningController,
                                                                std::shared_ptr<TKVTimingClock> timingClock) {
  Ptr job = playJobForSpeechMessage(nullptr, std::move(owningController), std::move(timingClock));
  job->soundEffectURL_ = std::move(url);
  return job;
}

TKVx_AlertPlayJob::~TKVx_AlertPlayJob() {
  if (alert_) alert_->cleanup();
}

void TKVx_AlertPlayJob::playOrDefer() {
  const auto controller = controller_.lock();
  if (!controller || isGenerating()) return;
  if (isOvertaken(*controller) || createAlert(*controller, /*final=*/false)) return playAlert(controller);
  timeout_ = clock_->scheduleTaskAfterTimeInterval(kNetworkSpeechTimeoutSeconds,
                                                   [self = shared_from_this()] { self->finishGenerating(nullptr); });
}

bool TKVx_AlertPlayJob::createAlert(TKVx_AlertController& controller, bool final) {
  if (alert_) return true;
  if (!controller.shouldPlayAlertForMuteState(controller.muteState(),
                                              !speechMessage_ || speechMessage_->isTrafficAlert())) {
    Count(controller, &Tracker::incrementSkippedAlertGenerationDueToMuteStateCount);
    return true;
  }
  if (!speechMessage_) {
    adopt(TKVx_MediaRoutingAlert::alertForFileURL(soundEffectURL_, controller.audioSessionManager(),
                                                  controller.userDefaults()),
          Source::kSoundEffect);
    return true;
  }
  Count(controller, &Tracker::incrementGeneratedAudioAlertsCount);
  if (shouldTryNetworkSpeech(controller)) {
    TKVx_RoutingAlertGenerator& network = *controller.networkTTSAlertGenerator();
    if (adopt(network.alertForSpeechMessage(speechMessage_), Source::kNetwork)) return true;
    if (!final) {
      network.generateAlertForSpeechMessage(speechMessage_, [weak = weak_from_this()](const auto&, const auto& alert) {
        if (const Ptr self = weak.lock()) self->finishGenerating(alert);
      });
      return false;
    }
  }
  createOfflineAlert(controller);
  return true;
}

bool TKVx_AlertPlayJob::shouldTryNetworkSpeech(const TKVx_AlertController& controller) const {
  const auto& configuration = speechMessage_->ttsConfiguration;
  if (!controller.networkTTSAlertGenerator() || !controller.networkTTSEnabled() || !configuration) return false;
  if (configuration->networkSynthesisEnabled) return true;
  // Someone who walks without looking at the screen needs the road and distance that the recorded "continue" lacks.
  const TKVDStep::Ptr& step = speechMessage_->step;
  return configuration->isEyeFreeWalkingModeEnabled && step && step->travelMode == XEJTravelMode::kWalking &&
         guidanceEvent() && guidanceEvent()->eventType == EventType::kSuccess &&
         controller.isNetworkSynthesisAllowedForDefaultLanguage();
}

bool TKVx_AlertPlayJob::adopt(TKVx_RoutingAlert::Ptr alert, Source source) {
  if (!alert) return false;
  alert_ = std::move(alert);
  source_ = source;
  return true;
}

void TKVx_AlertPlayJob::createOfflineAlert(TKVx_AlertController& controller) {
  if (adopt(AlertFrom(controller.cannedAlertGenerator(), speechMessage_), Source::kCanned)) {
    Count(controller, &Tracker::incrementGeneratedCannedAudioAlertsCount);
  } else if (speechMessage_->cannedMessage &&
             adopt(AlertFrom(controller.chimeAlertGenerator(), speechMessage_), Source::kChime)) {
    Count(controller, &Tracker::incrementGeneratedChimeAlertsCount);
  }
}

void TKVx_AlertPlayJob::finishGenerating(const TKVx_RoutingAlert::Ptr& networkAlert) {
  const Ptr self = shared_from_this();
  cancelTimeout();
  if (cancelled_ && networkAlert) networkAlert->cleanup();
  const auto controller = controller_.lock();
  if (cancelled_ || hasPlayed_ || !controller) return;
  if (!adopt(networkAlert, Source::kNetwork)) createAlert(*controller, /*final=*/true);
  playAlert(controller);
}

void TKVx_AlertPlayJob::cancelTimeout() { clock_->cancelTask(std::exchange(timeout_, {})); }

void TKVx_AlertPlayJob::playAlert(const std::shared_ptr<TKVx_AlertController>& controller) {
  if (hasPlayed_ || cancelled_) return;
  hasPlayed_ = true;
  if (isOvertaken(*controller)) {
    if (const TKVx_RoutingAlert::Ptr alert = std::exchange(alert_, nullptr)) alert->cleanup();
    return controller->handlePlayJobDone(*this);
  }
  Count(*controller, &Tracker::incrementAttemptedPlayCount);
  if (!alert_) return controller->handlePlayJobDone(*this);

  addVibration(*controller);
  setMuted(muted_);
  if (!muted_ && controller->audioStatsTracker()) countPlay(*controller->audioStatsTracker());
  expectedEndMs_ =
      util::SaturatingCast<int64_t>(static_cast<double>(clock_->currentTimeMillis()) + alert_->duration() * 1000);
  alert_->playWithDoneCallback([self = shared_from_this(), controller](const auto&, bool) {
    self->alert_->cleanup();
    controller->handlePlayJobDone(*self);
  });
}

bool TKVx_AlertPlayJob::isOvertaken(const TKVx_AlertController& controller) const {
  if (!speechMessage_) return false;
  TKVDStep::Ptr step = speechMessage_->step;
  // "Continue" is said just past its step's maneuver, of the way to the next step: only passing that makes it late.
  if (step && guidanceEvent() && guidanceEvent()->eventType == EventType::kSuccess) step = step->nextStep();
  return controller.isBehindDriver(step);
}

void TKVx_AlertPlayJob::addVibration(const TKVx_AlertController& controller) {
  if (!controller.vibrationAllowed()) return;
  if (const auto vibration = AlertFrom(controller.vibrationAlertGenerator(), speechMessage_)) {
    alert_ =
        std::make_shared<TKVx_CompositeRoutingAlert>(controller.audioSessionManager(), std::vector{alert_, vibration});
  }
}

void TKVx_AlertPlayJob::countPlay(Tracker& tracker) const {
  tracker.incrementSuccessfulPlayCount();
  if (source_ == Source::kNetwork) tracker.incrementNetworkAlertCount();
  if (source_ == Source::kCanned) tracker.incrementCannedAlertCount();
  if (source_ == Source::kChime) tracker.incrementChimeAlertCount();
  if (source_ == Source::kSoundEffect) tracker.incrementSoundEffectURLCount();

  const TKVDGuidanceEvent::Ptr event = guidanceEvent();
  if (!event) return;
  if (event->eventType == EventType::kPrepare) tracker.incrementPrepareAlertTypeCount();
  if (event->eventType == EventType::kAct) tracker.incrementActAlertTypeCount();
  if (event->eventType == EventType::kSuccess) tracker.incrementSuccessAlertTypeCount();
  if (event->eventType == EventType::kNote) tracker.incrementNoteAlertTypeCount();
}

bool TKVx_AlertPlayJob::canPlayAfter(const TKVx_AlertPlayJob* other) const {
  if (!other || !guidanceEvent() || !other->guidanceEvent()) return true;
  const TKVx_SpeechMessage& mine = *speechMessage_;
  const TKVx_SpeechMessage& theirs = *other->speechMessage_;
  return mine.guidanceEvent->eventType == EventType::kSuccess ||
         mine.guidanceEvent->eventType != theirs.guidanceEvent->eventType ||
         mine.spokenText.text != theirs.spokenText.text || !IsSameManeuver(mine.step, theirs.step);
}

bool TKVx_AlertPlayJob::shouldHaveFinished() const {
  return clock_->currentTimeMillis() - kOverdueMillis > expectedEndMs_;
}

void TKVx_AlertPlayJob::cancelAndMute(bool mute) {
  const Ptr self = shared_from_this();  // The timeout may be its last owner.
  cancelled_ = true;
  if (mute || !hasPlayed_) setMuted(true);
  cancelTimeout();
}

void TKVx_AlertPlayJob::muteAccordingToMuteState(TKVNMuteState state) {
  if (cancelled_ && muted_) return;  // What was cancelled into silence is not brought back by a change of setting.
  setMuted(
      !GuidanceAlertController::shouldPlayAlertForMuteState(state, speechMessage_ && speechMessage_->isTrafficAlert()));
}

void TKVx_AlertPlayJob::setMuted(bool muted) {
  muted_ = muted;
  if (alert_) muted ? alert_->mute() : alert_->unmute();
}
