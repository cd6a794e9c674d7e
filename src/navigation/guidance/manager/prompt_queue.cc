// Holding prompts back until they do not collide with spoken guidance.

#include <algorithm>

#include "map_framework/services/timing_clock.h"
#include "navigation/guidance/guidance_manager.h"
#include "navigation/guidance/prompts/prompt_model.h"

namespace {

constexpr double kRetrySeconds = 1;
/// The least time that a prompt needs before the next instruction.
constexpr double kMinSecondsBeforeGuidance = 20;
constexpr int64_t kPauseAfterSpeechMillis = 3000;
/// A driver who has come this far is under way, however poor the fix.
constexpr double kUnderWayMeters = 20;

bool HaveSameDedupToken(const TKVNPromptModel& a, const TKVNPromptModel& b) {
  return a.throttlePolicy && b.throttlePolicy && !a.throttlePolicy->dedup_token().empty() &&
         a.throttlePolicy->dedup_token() == b.throttlePolicy->dedup_token();
}

bool IsSurelyOnRoad(const TKVDLocation::Ptr& location) {
  return location && location->accuracyConfidence == TKVDAccuracyConfidence::kHigh &&
         location->roadSnappingStatus == TKVDRoadSnappingStatus::kOnRoad;
}

}  // namespace

void TKVNavGuidanceManager::setPromptPresenter(std::weak_ptr<TKVNavPromptPresenter> presenter) {
  promptPresenter_ = std::move(presenter);
  showQueuedNavPromptIfAppropriate();
}

void TKVNavGuidanceManager::enqueueNavPrompt(TKVNPromptModel::Ptr prompt, TKVNavPromptQueuePolicy queuePolicy) {
  if (!prompt) return;
  const auto presenter = promptPresenter();
  const TKVNPromptModel::Ptr shown = presenter ? presenter->currentlyPresentedNavPrompt() : nullptr;
  if ((shown && shown->promptType == prompt->promptType) || !applyQueuePolicy(*prompt, queuePolicy)) return;
  pendingNavPrompts_.push_back(std::move(prompt));
  showQueuedNavPromptIfAppropriate();
}

bool TKVNavGuidanceManager::applyQueuePolicy(const TKVNPromptModel& prompt, TKVNavPromptQueuePolicy policy) {
  const auto isSameType = [&](const TKVNPromptModel::Ptr& queued) { return queued->promptType == prompt.promptType; };
  switch (policy) {
    case TKVNavPromptQueuePolicy::kAppend:
      break;
    case TKVNavPromptQueuePolicy::kReplace:
      std::erase_if(pendingNavPrompts_, isSameType);
      break;
    case TKVNavPromptQueuePolicy::kToggle:
      return std::erase_if(pendingNavPrompts_, isSameType) == 0;
    case TKVNavPromptQueuePolicy::kDeduplicate:
      return std::ranges::none_of(pendingNavPrompts_, [&](const auto& queued) {
        return isSameType(queued) && HaveSameDedupToken(*queued, prompt);
      });
  }
  return true;
}

void TKVNavGuidanceManager::enumerateQueuedPromptsWithBlock(const PromptVisitor& block) const {
  const auto prompts = pendingNavPrompts_;
  bool stop = false;
  for (size_t i = 0; i < prompts.size() && !stop; ++i) block(prompts[i], i, stop);
}

void TKVNavGuidanceManager::showQueuedNavPromptIfAppropriate() {
  const auto presenter = promptPresenter();
  if (!providingGuidance_ || !presenter) return;
  const auto self = shared_from_this();
  const TKVNavGuidanceState::Ptr state = navGuidanceState();
  for (const TKVNPromptModel::Ptr& prompt : std::vector(pendingNavPrompts_)) {
    if (TKVNavIsPromptObsolete(*prompt, *state, timingClock_->currentTimeMillis()) ||
        presenter->shouldExpireQueuedPrompt(*prompt)) {
      std::erase(pendingNavPrompts_, prompt);
    }
  }
  if (pendingNavPrompts_.empty()) return;

  const auto ready = std::ranges::find_if(
      pendingNavPrompts_, [&](const auto& prompt) { return TKVNavIsPromptReadyToDisplay(*prompt, *state); });
  const TKVNPromptModel::Ptr prompt = ready == pendingNavPrompts_.end() ? nullptr : *ready;
  if (const std::optional<double> delay = prompt ? secondsToPostponePrompt(*prompt, *presenter) : kRetrySeconds) {
    timingClock_->scheduleTaskAfterTimeInterval(*delay,
                                                weakly(&TKVNavGuidanceManager::showQueuedNavPromptIfAppropriate));
    return;
  }
  std::erase(pendingNavPrompts_, prompt);
  presenter->presentNavPrompt(prompt);
}

std::optional<double> TKVNavGuidanceManager::secondsToPostponePrompt(const TKVNPromptModel& prompt,
                                                                     TKVNavPromptPresenter& presenter) const {
  if (presenter.currentlyPresentedNavPrompt() || alertController_->isAudioPlaying() ||
      !presenter.shouldDisplayQueuedPrompt(prompt)) {
    return kRetrySeconds;
  }
  if (TKVNavIsPromptDisplayedAtNavStart(prompt)) return std::nullopt;

  const double untilGuidance = expectedSecondsUntilNextGuidance();
  if (GuidanceAlertController::shouldPlayAlertForMuteState(alertController_->muteState(), /*isTrafficAlert=*/false) &&
      untilGuidance < std::max(kMinSecondsBeforeGuidance, prompt.countdownInterval())) {
    return std::max(untilGuidance + TKVTimeMsToTimeInterval(kPauseAfterSpeechMillis), kRetrySeconds);
  }
  if (lastSpeakingFinishedTime_) {
    const int64_t pauseLeft = *lastSpeakingFinishedTime_ + kPauseAfterSpeechMillis - timingClock_->relativeTimeMillis();
    if (pauseLeft > 0) return TKVTimeMsToTimeInterval(pauseLeft);
  }
  const bool underWay =
      IsSurelyOnRoad(locationPipeline_->userLocation()) || navGuidanceState()->metersFromStart() >= kUnderWayMeters;
  return underWay ? std::nullopt : std::optional(kRetrySeconds);
}
