#include "navigation/api/navigator/parts.h"
#include "navigation/api/services.h"
#include "navigation/api/usage_events.h"
#include "navigation/api/values/conversions.h"
#include "navigation/guidance/prompts/prompt_model.h"
#include "navigation/telemetry/session/navigation_event_logger.h"
#include "platform/foundation/application.h"
#include "platform/foundation/exceptions.h"

namespace {

TKVNMuteState MuteStateFor(TKVNavigationVoiceGuidance guidance) {
  switch (guidance) {
    case TKVNavigationVoiceGuidance::kAlertsAndGuidance:
      return TKVNMuteState::kUnmuted;
    case TKVNavigationVoiceGuidance::kAlertsOnly:
      return TKVNMuteState::kTrafficAlertsOnly;
    default:
      return TKVNMuteState::kMuted;
  }
}

/// A faster route is not offered to someone who asked for another kind.
bool ShouldPresentPrompt(TKVNPromptType type, const std::optional<TKVNavigationRoutingOptions>& options) {
  if (type == TKVNPromptType::kBetterRoute)
    return !options || options->routingStrategy == TKVNavigationRoutingStrategy::kDefaultBest;
  return type == TKVNPromptType::kTrafficReport || type == TKVNPromptType::kIncident;
}

}  // namespace

void TKVNavigator::setStopGuidanceAtArrival(bool stop) {
  if (stop == stopGuidanceAtArrival_) return;
  logCall(usage_events::kSetStopGuidanceAtArrival, stop);
  stopGuidanceAtArrival_ = stop;
  parts_->guidanceManager->setStopGuidanceAtArrival(stop);
}

void TKVNavigator::setVoiceGuidance(TKVNavigationVoiceGuidance guidance) {
  logCall(usage_events::kSetVoiceGuidance);
  voiceGuidance_ = guidance;
  parts_->alertController->setMuteState(MuteStateFor(guidance));
}

void TKVNavigator::setAudioDeviceType(TKVVoiceGuidanceAudioDeviceType type) {
  logCall(usage_events::kSetAudioDeviceType);
  audioDeviceType_ = type;
  const bool builtIn = type == TKVVoiceGuidanceAudioDeviceType::kBuiltInOnly;
  parts_->audioSessionManager->setPlaybackDevice(builtIn ? XEJCAudioPlaybackDevice::kSpeaker
                                                         : XEJCAudioPlaybackDevice::kA2DP);
}

bool TKVNavigator::isVibrationEnabled() const {
  TKVCheckMainThread();
  return parts_->alertController->vibrationAllowed();
}

void TKVNavigator::setVibrationEnabled(bool enabled) {
  logCall(usage_events::kSetVibrationEnabled);
  parts_->alertController->setVibrationAllowed(enabled);
}

bool TKVNavigator::isNetworkTTSEnabled() const { return parts_->alertController->networkTTSEnabled(); }
void TKVNavigator::setNetworkTTSEnabled(bool enabled) { parts_->alertController->setNetworkTTSEnabled(enabled); }

bool TKVNavigator::sendsBackgroundNotifications() const { return parts_->notifications.isEnabled(); }

void TKVNavigator::setSendsBackgroundNotifications(bool sends) {
  logCall(usage_events::kSetSendsBackgroundNotifications);
  parts_->notifications.setEnabled(sends);
}

void TKVNavigator::setSpeedAlertOptions(std::optional<TKVNavigationSpeedAlertOptions> options) {
  speedAlertOptions_ = options;
  const TKVNavigationSpeedAlertOptions values = options.value_or(TKVNavigationSpeedAlertOptions());
  TKVNSpeedLimitController& controller = *parts_->speedLimitController;
  for (const auto severity : {TKVNavigationSpeedAlertSeverity::kMinor, TKVNavigationSpeedAlertSeverity::kMajor}) {
    controller.setSpeedingThresholdPercentage(values.thresholdPercentageForSpeedAlertSeverity(severity),
                                              TKVNSpeedingTypeFromTKVNavigationSpeedAlertSeverity(severity));
  }
  controller.setSeverityUpgradeDurationSeconds(values.severityUpgradeDurationSeconds());
  // Otherwise only the map's speed-limit sign switches it on, and a host without a map would never learn a limit.
  if (options) controller.setEnabled(true);
}

void TKVNavigator::setTransactionIDs(const std::vector<std::string>& transactionIDs,
                                     std::function<void(const foundation::Error&)> errorHandler) {
  TKVCheckMainThread();
  std::optional<foundation::Error> error;
  if (auto verified = TKVNavigationVerifyTransactionIDs(transactionIDs, /*allowEmpty=*/true,
                                                        "com.vorbel.maps.TKVNavigator", &error)) {
    logCall(usage_events::kSetTransactionIDs);
    parts_->sessionEventLogger->logUpdatedTransactionIDs(*std::move(verified));
  } else if (errorHandler && error) {
    dispatch::MainQueue().async([errorHandler = std::move(errorHandler), error] { errorHandler(*error); });
  }
}

void TKVNavigator::setShouldDisplayPrompts(bool display) {
  logCall(usage_events::kSetShouldDisplayPrompts);
  if (!display) dismissNavPrompt();
  shouldDisplayPrompts_ = display;
}

void TKVNavigator::setLightingMode(TKVNavigationLightingMode mode) {
  lightingMode_ = mode;
  if (shownPrompt_) shownPrompt_->setNightMode(mode == TKVNavigationLightingMode::kLowLight);
}

void TKVNavigator::didReceiveNavPrompt(const std::shared_ptr<TKVNPromptModel>& prompt) {
  const auto host = promptHost_.lock();
  if (!prompt || !host || !shouldDisplayPrompts_ ||
      !ShouldPresentPrompt(prompt->promptType, stateDispatcher_->routingOptions()))
    return;
  dismissNavPrompt();
  shownPrompt_ = host->showPrompt({.prompt = prompt,
                                   .clock = services_->clock(),
                                   .alertController = parts_->alertController,
                                   .logger = services_->ue3Logger(),
                                   .nightMode = lightingMode_ == TKVNavigationLightingMode::kLowLight,
                                   .isBackground = !foundation::Application::shared().isActive()});
  // A prompt its host turned away has no card to answer it, so there is nothing to call the driver back to.
  if (!shownPrompt_) return;
  if (auto text = prompt->notificationText()) parts_->notifications.show({.alertBody = *std::move(text)});
}

void TKVNavigator::dismissNavPrompt() {
  if (const auto prompt = std::exchange(shownPrompt_, nullptr)) prompt->dismiss();
}
