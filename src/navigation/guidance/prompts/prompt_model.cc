#include "navigation/guidance/prompts/prompt_model.h"

#include <algorithm>
#include <cmath>

#include "kits/style/appearance/style.h"
#include "kits/style/images/asset_images.h"
#include "kits/style/resources/assets.h"
#include "kits/style/text/separators.h"
#include "map_framework/appearance/palettes.h"
#include "navigation/guidance/alert_controller.h"
#include "platform/views/screen.h"

namespace {

constexpr double kMinAcceptCountdownSeconds = 20;
constexpr double kSpeechPaddingSeconds = 1;
constexpr double kMinViewSeconds = 6;
constexpr double kMaxViewSeconds = 45;
/// How far past its place a pop-up is no longer worth showing.
constexpr double kPopupRangeMeters = 2000;

TKVNPromptIcon ButtonIcon(uint32_t assetID) {
  return {TKVx_XEJImageWithIDAndColor(assetID, TKVx_DRUXNonDynamicPalette::sharedInstance().grey800()),
          TKVx_XEJImageWithIDAndColor(assetID, TKVx_XEJStyleCore::nightModeTextColor())};
}

bool IsLandscape() { return UIInterfaceOrientationIsLandscape(UIScreen::main().interfaceOrientation()); }

}  // namespace

TKVNPromptIcon TKVNPromptIcon::acceptButtonIcon() { return ButtonIcon(asset_ids::kCheck); }
TKVNPromptIcon TKVNPromptIcon::dismissButtonIcon() { return ButtonIcon(asset_ids::kClose); }
TKVNPromptIcon TKVNPromptIcon::searchAlongRouteIcon() {
  return {TKVx_XEJCNavPromptSearchAlongRouteIconForNightMode(TKVx_AppResources(), false),
          TKVx_XEJCNavPromptSearchAlongRouteIconForNightMode(TKVx_AppResources(), true)};
}

TKVNPromptModel::Ptr TKVNPromptModel::create(NSAttributedString title, NSAttributedString subtitle,
                                             TKVNPromptValues values) {
  if (title.empty() && subtitle.empty() && !values.audioOnly) return nullptr;
  if (!values.dismissButton.handler) values.dismissButton.handler = [](bool) {};
  const Ptr prompt(new TKVNPromptModel(std::move(values)));
  prompt->title_ = std::move(title);
  prompt->subtitle_ = std::move(subtitle);
  return prompt;
}

NSAttributedString TKVNPromptModel::title() const {
  return notice ? notice->titleWithBulletSeparator(IsLandscape()) : title_;
}
NSAttributedString TKVNPromptModel::shortTitle() const {
  return notice ? notice->shortTitleWithBulletSeparator(IsLandscape()) : shortTitle_;
}
NSAttributedString TKVNPromptModel::subtitle() const {
  return notice ? notice->subtitleWithBulletSeparator(IsLandscape()) : subtitle_;
}
NSAttributedString TKVNPromptModel::shortSubtitle() const {
  return notice ? notice->shortSubtitleWithBulletSeparator(IsLandscape()) : shortSubtitle_;
}

std::optional<std::string> TKVNPromptModel::notificationText() const {
  if (notificationText_) return notificationText_;
  std::string text = title().string();
  if (const NSAttributedString more = subtitle(); !more.empty()) text += TKVx_kXEJCMiddleDotSeparator + more.string();
  return FieldIfPresent(!text.empty(), text);
}

void TKVNPromptModel::setNavPromptSpokenText(std::string text, GuidanceAlertController* alertController,
                                             TKVCoordinate locationCoordinate) {
  spokenText_ = std::move(text);
  readyToDisplay_ =
      spokenText_.empty() || !alertController ||
      !GuidanceAlertController::shouldPlayAlertForMuteState(alertController->muteState(), /*isTrafficAlert=*/true);
  if (readyToDisplay_) return;
  alertController->generateAlertForNavPrompt(
      *this, locationCoordinate,
      [weak = weak_from_this()](std::shared_ptr<const TKVx_SpeechMessage> message, double seconds) {
        const Ptr self = weak.lock();
        if (!self) return;
        if (message && seconds > 0) {
          self->speechMessage = std::move(message);
          self->speechDuration_ = seconds + kSpeechPaddingSeconds;
        }
        self->readyToDisplay_ = true;
      });
}

void TKVNPromptModel::addAcceptButton(TKVNPromptButton button, bool isDefault) {
  acceptButton = std::move(button);
  countdownInterval_ = std::max(countdownInterval_, kMinAcceptCountdownSeconds);
  if (isDefault) defaultButton = TKVNPromptDefaultButton::kAccept;
}

void TKVNPromptModel::setRouteStateForDisplay(TKVx_RouteState::Ptr routeState, std::vector<RoutePortion> portions) {
  routeStateToDisplay = std::move(routeState);
  routePortions = std::move(portions);
}

double TKVNPromptModel::countdownInterval() const {
  return speechDuration_ > 0 ? std::max(countdownInterval_, speechDuration_ + kSpeechPaddingSeconds)
                             : countdownInterval_;
}

double TKVNPromptModel::promptViewTimeoutInterval() const {
  if (promptType == TKVNPromptType::kCarPlayRouteCompleted || promptType == TKVNPromptType::kRemoveStopOrExit) return 0;
  const double seconds = speechMessage && countdownInterval_ > 0 ? countdownInterval_ : silentCountdownInterval;
  return std::clamp(seconds, kMinViewSeconds, kMaxViewSeconds);
}

bool TKVNavIsPromptReadyToDisplay(const TKVNPromptModel& prompt, const TKVNavGuidanceState& state) {
  return prompt.readyToDisplay() && (prompt.promptType != TKVNPromptType::kNavigationPopup ||
                                     MetersFromPathStartForNavGuidanceState(state) >= prompt.displayAtDistance);
}

bool TKVNavIsPromptObsolete(const TKVNPromptModel& prompt, const TKVNavGuidanceState& state, int64_t timeMs) {
  return prompt.isExpiredForTimeMs(timeMs) ||
         (prompt.promptType == TKVNPromptType::kNavigationPopup &&
          MetersFromPathStartForNavGuidanceState(state) - prompt.displayAtDistance >= kPopupRangeMeters);
}

bool TKVNavIsPromptDisplayedAtNavStart(const TKVNPromptModel& prompt) {
  return prompt.promptType == TKVNPromptType::kWaypointAlert ||
         prompt.promptType == TKVNPromptType::kStartOfNavigationNotice;
}

TKVNPromptButtonWidths TKVNLayoutNavPromptButtonsInRow(TKVNPromptButtonWidths natural, double standardWidth,
                                                       double rowWidth) {
  const bool firstIsWide = natural.first > standardWidth;
  const bool secondIsWide = natural.second > standardWidth;
  if (firstIsWide == secondIsWide) {
    const double width = firstIsWide ? std::floor(rowWidth / 2) : standardWidth;
    return {width, width};
  }
  // The wide button keeps its width when both fit, and otherwise the narrow one does.
  const bool bothFit = rowWidth > natural.first + natural.second;
  if (firstIsWide == bothFit) return {natural.first, rowWidth - natural.first};
  return {rowWidth - natural.second, natural.second};
}
