// The alert controller's dealings with network speech: its configuration, and fetching it ahead of need.

#include <algorithm>

#include "map_framework/services/error_reporter.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/directions/model/steps/step.h"
#include "navigation/guidance/prompts/prompt_model.h"
#include "navigation/voice/alert_controller.h"
#include "platform/foundation/format.h"
#include "util/saturating_cast.h"

namespace {

constexpr size_t kEventsToPrefetch = 7;

/// Up to `count` events that follow `event`, in the order of the route.
std::vector<TKVDGuidanceEvent::Ptr> EventsAfter(const TKVDGuidanceEvent& event, size_t count) {
  std::vector<TKVDGuidanceEvent::Ptr> events;
  bool found = false;
  for (TKVDStep::Ptr step = event.step(); step && events.size() < count; step = step->nextStep()) {
    for (const TKVDGuidanceEvent::Ptr& each : step->guidanceEvents) {
      if (found && events.size() < count) events.push_back(each);
      found |= each.get() == &event;
    }
    if (!found) break;
  }
  if (!found) TKVReportErrorInternal("Guidance event not found in its own step?");
  return events;
}

/// How far before its step the event will fall due at the expected speed. Negative when that is unknown.
double DistanceEstimateForPrepareEvent(const TKVDGuidanceEvent& event) {
  const TKVDStep::Ptr step = event.step();
  if (!step || step->timeFromPrevStepSeconds == 0) return -1;
  const double meters = step->distanceFromPrevStepMeters;
  const double speed = meters / step->timeFromPrevStepSeconds;
  const double lead = std::max(speed * event.minRelevanceSeconds, event.minRelevanceDistance);
  return std::min(meters, lead - std::min(event.relevanceRangeEnd, 0.0));
}

}  // namespace

void TKVx_AlertController::loadTTSConfigurationFromClientParameters() {
  ttsLocale_ = foundation::Locale::current().identifier();
  speechParameters_ = clientParameters_ ? clientParameters_->textToSpeechParameters() : TKVTextToSpeechParameters();
  networkTTSEnabled_ = speechParameters_.synthesisMode != 0;
}

void TKVx_AlertController::rebuildTTSConfiguration(TKVCoordinate coordinate, bool networkSynthesisEnabled,
                                                   bool isEyeFreeWalkingModeEnabled) {
  ttsConfiguration_ = {speechParameters_.networkSynthesisURL, ttsLocale_, coordinate,
                       networkSynthesisEnabled && isNetworkSynthesisAllowedForDefaultLanguage(),
                       isEyeFreeWalkingModeEnabled};
}

void TKVx_AlertController::guidanceLanguageChanged() {
  const bool allowed = isNetworkSynthesisAllowedForDefaultLanguage();
  if (ttsConfiguration_ && ttsConfiguration_->networkSynthesisEnabled != allowed) {
    ttsConfiguration_->networkSynthesisEnabled = allowed;
    ttsConfiguration_->isEyeFreeWalkingModeEnabled = false;
  }
  prefetchedEvents_.clear();
}

int32_t TKVx_AlertController::metersToSpeak(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep) const {
  constexpr float kMostShorter = 0.2f;
  constexpr float kMostLonger = 0.4f;
  const auto prefetched = metersForGeneratingEvent_.find(event);
  if (prefetched == metersForGeneratingEvent_.end()) return metersToStep;
  const auto meters = static_cast<float>(prefetched->second);
  const auto excess = static_cast<float>(int64_t{metersToStep} - prefetched->second);
  return excess >= -kMostShorter * meters && excess <= kMostLonger * meters ? prefetched->second : metersToStep;
}

void TKVx_AlertController::generateAlertForGuidanceEvent(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep,
                                                         XEJDistanceUnit distanceUnits) {
  if (!event) return TKVReportErrorInternal("Generating alert for nil guidance event.");
  if (!networkTTSAlertGenerator_ || !networkTTSEnabled_ || !ttsConfiguration_ ||
      !ttsConfiguration_->networkSynthesisEnabled)
    return;
  if (!shouldPlayAlertForMuteState(muteState_, /*isTrafficAlert=*/false)) {
    if (audioStatsTracker_) audioStatsTracker_->incrementSkippedAlertGenerationDueToMuteStateCount();
    return;
  }
  if (prefetch(event, metersToStep, distanceUnits)) metersForGeneratingEvent_[event] = metersToStep;
  prefetchEventsAfter(*event, distanceUnits);
}

bool TKVx_AlertController::prefetch(const TKVDGuidanceEvent::Ptr& event, int32_t meters, XEJDistanceUnit units) {
  const auto message = TKVx_SpeechMessage::speechMessageForEvent(event, meters, units, ttsConfiguration_);
  if (message) networkTTSAlertGenerator_->generateAlertForSpeechMessage(message, nullptr);
  return message != nullptr;
}

void TKVx_AlertController::prefetchEventsAfter(const TKVDGuidanceEvent& event, XEJDistanceUnit units) {
  for (const TKVDGuidanceEvent::Ptr& next : EventsAfter(event, kEventsToPrefetch)) {
    if (prefetchedEvents_.contains(next)) continue;
    const bool prepares = next->eventType == TKVDGuidanceEventType::kPrepare;
    const int32_t meters = prepares ? util::SaturatingCast<int32_t>(DistanceEstimateForPrepareEvent(*next)) : 0;
    if (meters >= 0 && prefetch(next, meters, units)) prefetchedEvents_.insert(next);
  }
}

void TKVx_AlertController::generateAlertForNavPrompt(const TKVNPromptModel& prompt, TKVCoordinate coordinate,
                                                     SpeechCompletion completion) {
  generateAlertForText(prompt.spokenText(), coordinate, /*isNavPrompt=*/true,
                       [completion = std::move(completion)](const auto& message, const auto& alert) {
                         if (completion) completion(message, alert ? alert->duration() : 0);
                       });
}

void TKVx_AlertController::generateSearchAlongRouteSpeechConfirmationAlertForSearchQueryText(
    const std::string& query, TKVCoordinate coordinate, TextCompletion completion) {
  const std::string format = TKVDLocalizedString(directions_strings::kSearchAlongRouteSpeechConfirmation);
  generateAlertForText(foundation::Format(format, query), coordinate, /*isNavPrompt=*/true, std::move(completion));
}

void TKVx_AlertController::generateAlertForAdjustVolumeInstructionWithCoordinate(TKVCoordinate coordinate,
                                                                                 TextCompletion completion) {
  generateAlertForText(TKVDLocalizedString(directions_strings::kCarPlayAdjustAudioInstructionTextSpoken), coordinate,
                       /*isNavPrompt=*/false, std::move(completion));
}

void TKVx_AlertController::generateAlertForText(const std::string& text, TKVCoordinate coordinate, bool isNavPrompt,
                                                TextCompletion completion) {
  rebuildTTSConfiguration(coordinate, networkTTSEnabled_, /*isEyeFreeWalkingModeEnabled=*/false);
  const TextCompletion finish = [completion = std::move(completion)](const auto& message, const auto& alert) {
    if (completion) completion(alert ? message : nullptr, alert);
  };
  if (text.empty()) TKVReportErrorInternal("Generating alert for empty navigation prompt.");
  if (text.empty() || !networkTTSAlertGenerator_ || !ttsConfiguration_->networkSynthesisEnabled) {
    return dispatch::MainQueue().async([finish] { finish(nullptr, nullptr); });
  }
  const auto message = isNavPrompt ? TKVx_SpeechMessage::speechMessageForNavigationPrompt({text}, ttsConfiguration_)
                                   : TKVx_SpeechMessage::speechMessageForText({text}, ttsConfiguration_);
  networkTTSAlertGenerator_->generateAlertForSpeechMessage(message, finish);
}
