#include "kits/style/environment/probes.h"
#include "kits/style/icons/icon_dictionary.h"
#include "kits/style/renderable/renderable_component.h"
#include "kits/style/resources/app_resources.h"
#include "kits/style/resources/assets.h"
#include "kits/style/text/separators.h"
#include "kits/tokens/design_system.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/directions/model/waypoints/waypoint_alert.h"
#include "navigation/guidance/prompts/prompt_model.h"
#include "platform/foundation/date.h"
#include "platform/foundation/format.h"
#include "platform/foundation/unicode.h"

namespace {

using namespace directions_strings;
using Prompt = TKVNPromptModel;
using Report = TKVx_QELVDTrafficReportPrompt;

/// The visual-element types under which prompts and their buttons are logged.
namespace ve {
constexpr int32_t kNoButton = -1;
constexpr int32_t kTrafficReport = 11138;
constexpr int32_t kTrafficReportDismiss = 11140;
constexpr int32_t kBetterRoute = 12184;
constexpr int32_t kBetterRouteAccept = 11344;
constexpr int32_t kBetterRouteDismiss = 11406;
constexpr int32_t kNavigationPopup = 14179;
constexpr int32_t kWaypointAlert = 12098;
constexpr int32_t kContinueTrip = 77693;
constexpr int32_t kEndTrip = 77694;
constexpr int32_t kRemoveStopOrExit = 19946;
constexpr int32_t kExit = 14305;
constexpr int32_t kRemoveStop = 14306;
}  // namespace ve

constexpr double kMessageSeconds = 3;
constexpr double kPopupSeconds = 10;
constexpr int64_t kPopupLifetimeMillis = 3'600'000;
constexpr int64_t kExitButtonPalette = 3;

NSAttributedString Plain(std::string text) { return NSAttributedString(std::move(text)); }

TKVNPromptButton DismissButton(ID title, int32_t veType, Prompt::Action action = {}) {
  return {TKVDLocalizedString(title), TKVNPromptIcon::dismissButtonIcon(), std::move(action), veType};
}

TKVNPromptButton AcceptButton(ID title, int32_t veType, Prompt::Action action) {
  return {TKVDLocalizedString(title), TKVNPromptIcon::acceptButtonIcon(), std::move(action), veType};
}

std::string FormatWithTime(ID format, absl::Time time, std::optional<foundation::TimeZone> zone = std::nullopt) {
  const foundation::DateFormatter formatter{.timeZone = std::move(zone),
                                            .timeStyle = foundation::DateFormatter::Style::kShort};
  return foundation::Format(TKVDLocalizedString(format), formatter.format(time));
}

std::string SpokenText(const TKVx_QELVDAudioComponent& component, double timeToDestination, bool defaultAccept,
                       const TKVTimingClock& clock) {
  using Audio = TKVx_QELVDAudioComponent;
  const Audio::SemanticEquivalent meaning = component.semantic_equivalent();
  if ((meaning == Audio::ETA || meaning == Audio::UPDATED_ETA) && timeToDestination > 0) {
    const absl::Time arrival =
        absl::FromUnixSeconds(TKVTimeMsToSecs(clock.currentTimeMillis())) + absl::Seconds(timeToDestination);
    return FormatWithTime(meaning == Audio::ETA ? kNavigationSpokenETAFormat : kNavigationSpokenUpdatedETAFormat,
                          arrival);
  }
  if (meaning != Audio::BETTER_ROUTE_INSTRUCTIONS) return component.text();
  const ID format = defaultAccept ? kNavigationSpokenBetterRouteDefaultRerouteFormat
                                  : kNavigationSpokenBetterRouteDefaultDeclineFormat;
  const ID button = defaultAccept ? kNavigationSpokenBetterRouteDefaultRerouteButton
                                  : kNavigationSpokenBetterRouteDefaultDeclineButton;
  return foundation::Format(TKVDLocalizedString(format), TKVDLocalizedString(button));
}

/// What traffic reports and offers of a better route have in common.
Prompt::Ptr ReportPrompt(const Report& report, const TKVx_IconDictionary* icons, const TKVTimingClock& clock,
                         TKVNPromptValues values) {
  const auto notice = TKVx_DirectionsNotice::create(
      TKVx_DirectionsNotice::withProto(report.notification(), icons, XEJTravelMode::kInvalid));
  if (notice->cardIcon) values.icon = {notice->cardIcon->image(), notice->cardIcon->image()};
  const Prompt::Ptr prompt = Prompt::create(notice->titleWithBulletSeparator(false),
                                            notice->subtitleWithBulletSeparator(false), std::move(values));
  if (!prompt) return nullptr;
  prompt->notice = notice;
  prompt->expirationTimeMs =
      clock.currentTimeMillis() + TKVTimeSecsToMs(report.expiration_policy().max_report_age_seconds());
  prompt->ei = report.ei();
  prompt->ved = report.ved();
  return prompt;
}

std::vector<std::string> RouteLabels(BetterRoutePromptDetails::RerouteType type) {
  if (type == BetterRoutePromptDetails::FASTER_ROUTE) {
    return {TKVDLocalizedString(kNavigationCalloutDynamicReroutingFasterRoute),
            TKVDLocalizedString(kNavigationCalloutDynamicReroutingCurrentRoute)};
  }
  if (type == BetterRoutePromptDetails::AROUND_CLOSURE) {
    return {TKVDLocalizedString(kNavigationCalloutRouteAroundClosureNewRoute),
            TKVDLocalizedString(kNavigationCalloutRouteAroundClosureClosedRoute)};
  }
  return {};
}

TKVNPromptIcon BadgeIcon(const std::string& url, const TKVx_IconDictionary* icons) {
  if (url.empty() || !icons) return {};
  const auto badge = icons->iconResourceForIconID("https:" + url, TKVx_kIconTypeBorderCrossingBadge);
  return badge ? TKVNPromptIcon{badge->image(), badge->image()} : TKVNPromptIcon();
}

TKVNPromptIcon WaypointAlertIcon(TKVDWaypointAlertType type) {
  if (type < TKVDWaypointAlertType::kClosedOnArrival || type > TKVDWaypointAlertType::kPermanentlyClosed) return {};
  const auto image = [](const char* name) {
    return TKVx_AppResources().imageNamed(name, {}, {}, XEJBundleForAssets());
  };
  return {image("ic_closed_place_waypoint_alert_32pt"), image("ic_closed_place_waypoint_alert_night_32pt")};
}

struct Texts {
  std::string title;
  std::string subtitle;
};

/// A car's display has the least room for the title.
Texts WaypointAlertTextsForCar(const TKVDWaypointAlert& alert) {
  Texts texts{alert.alertMicroHeadline.empty() ? alert.alertShortHeadline : alert.alertMicroHeadline,
              alert.alertMicroDescription.empty() ? alert.alertDescription : alert.alertMicroDescription};
  const bool hasMicroText = !alert.alertMicroHeadline.empty() || !alert.alertMicroDescription.empty();
  if (!hasMicroText && !texts.subtitle.empty() &&
      foundation::UTF16Length(texts.subtitle) < foundation::UTF16Length(texts.title)) {
    std::swap(texts.title, texts.subtitle);
  }
  return texts;
}

Texts WaypointAlertTexts(const TKVDWaypointAlert& alert, const TKVx_RouteState::Ptr& routeState) {
  if (TKVx_XEJIsCarPlayConnected()) return WaypointAlertTextsForCar(alert);
  Texts texts{alert.alertShortHeadline, alert.alertDescription};
  const TKVDPath::Ptr path = routeState ? routeState->selectedPathOfSelectedRoute() : nullptr;
  if (!alert.showETA || !path) return texts;
  if (!texts.subtitle.empty()) texts.subtitle += TKVx_kXEJCMiddleDotSeparator;
  texts.subtitle += FormatWithTime(kNavigationWaypointAlertEstimatedTimeOfArrivalFormat,
                                   dispatch::Now() + absl::Seconds(routeState->selectedRoute()->durationSeconds()),
                                   foundation::TimeZone::named(path->destinationTimeZone));
  return texts;
}

TKVNPromptValues MessageValues(TKVNPromptType type, TKVNPromptIcon icon, TKVx_RouteState::Ptr routeStateToDisplay,
                               int32_t veType, TKVNPromptButton dismissButton, bool audioOnly) {
  return {.promptType = type,
          .icon = std::move(icon),
          .veType = veType,
          .dismissButton = std::move(dismissButton),
          .audioOnly = audioOnly,
          .routeStateToDisplay = std::move(routeStateToDisplay)};
}

}  // namespace

std::string Prompt::spokenTextForTrafficReportPrompt(const Report& report, double timeToDestination, bool defaultAccept,
                                                     const TKVTimingClock& clock) {
  std::string text;
  for (const TKVx_QELVDAudioComponent& component : report.audio_component()) {
    const std::string sentence = SpokenText(component, timeToDestination, defaultAccept, clock);
    if (!text.empty() && !sentence.empty()) text += ' ';
    text += sentence;
  }
  return text;
}

Prompt::Ptr Prompt::trafficReportPromptWithProto(const Report& report, TKVx_RouteState::Ptr routeStateToDisplay,
                                                 double timeToDestination, const TKVTimingClock& timingClock,
                                                 GuidanceAlertController* alertController, TKVCoordinate coordinate,
                                                 std::function<void()> promptDisplayedHandler) {
  const TKVDTrip::Ptr route = routeStateToDisplay ? routeStateToDisplay->selectedRoute() : nullptr;
  const Ptr prompt = ReportPrompt(report, route ? route->trafficReportIconDictionary.get() : nullptr, timingClock,
                                  {
                                      .promptType = TKVNPromptType::kTrafficReport,
                                      .veType = ve::kTrafficReport,
                                      .promptDisplayedHandler = std::move(promptDisplayedHandler),
                                      .dismissButton = DismissButton(kDismissAction, ve::kTrafficReportDismiss),
                                      .audioOnly = report.alert_method() == Report::AUDIO_ONLY,
                                      .routeStateToDisplay = std::move(routeStateToDisplay),
                                  });
  if (!prompt) return nullptr;
  const Report::CameraHints& hints = report.camera_hints();
  if (hints.has_route_portion_of_current_trip()) prompt->routePortions = {hints.route_portion_of_current_trip()};
  prompt->setNavPromptSpokenText(spokenTextForTrafficReportPrompt(report, timeToDestination, false, timingClock),
                                 alertController, coordinate);
  return prompt;
}

Prompt::Ptr Prompt::betterRoutePromptWithDetails(const BetterRoutePromptDetails& details,
                                                 TKVx_RouteState::Ptr routeStateToDisplay, double countdownInterval,
                                                 const TKVTimingClock& timingClock,
                                                 GuidanceAlertController* alertController, TKVCoordinate coordinate,
                                                 Action acceptHandler, Action rejectHandler,
                                                 const TKVx_IconDictionary* iconDictionary) {
  const Report& report = details.traffic_report_prompt();
  const bool forced = details.default_value() == BetterRoutePromptDetails::FORCE_ACCEPT;
  const bool defaultAccept = forced || details.default_value() == BetterRoutePromptDetails::ACCEPT;
  const Ptr prompt =
      ReportPrompt(report, iconDictionary, timingClock,
                   {
                       .promptType = TKVNPromptType::kBetterRoute,
                       .veType = ve::kBetterRoute,
                       .dismissButton = forced ? TKVNPromptButton{.veType = ve::kNoButton}
                                               : DismissButton(kNavigationSpokenBetterRouteDefaultRerouteButton,
                                                               ve::kBetterRouteDismiss, std::move(rejectHandler)),
                       .routeStateToDisplay = std::move(routeStateToDisplay),
                   });
  if (!prompt) return nullptr;
  prompt->addAcceptButton(AcceptButton(kAcceptAction, ve::kBetterRouteAccept, std::move(acceptHandler)), defaultAccept);
  if (countdownInterval > 0) prompt->setCountdownInterval(countdownInterval);
  prompt->countdownConfirmationDescription = TKVDLocalizedString(kReroutingToastLabel);
  const Report::CameraHints& hints = report.camera_hints();
  if (hints.has_route_portion_of_better_trip() && hints.has_route_portion_of_current_trip()) {
    prompt->routePortions = {hints.route_portion_of_better_trip(), hints.route_portion_of_current_trip()};
  }
  prompt->routeLabels = RouteLabels(details.reroute_type());
  prompt->setNavPromptSpokenText(spokenTextForTrafficReportPrompt(report, 0, defaultAccept, timingClock),
                                 alertController, coordinate);
  return prompt;
}

Prompt::Ptr Prompt::navigationPopupPromptWithProto(const TKVx_QELVDStep::NavigationPopup& popup,
                                                   double metersFromCurrentPathStartToCurrentStep,
                                                   TKVx_RouteState::Ptr routeStateToDisplay,
                                                   const TKVTimingClock& timingClock,
                                                   GuidanceAlertController* alertController, TKVCoordinate coordinate,
                                                   const TKVx_IconDictionary* iconDictionary) {
  const std::string welcome = TKVDLocalizedString(kNavigationBorderPromptWelcomeLabel);
  const Ptr prompt =
      create(Plain(foundation::Uppercase(welcome, foundation::Locale::current())), Plain(popup.headline()),
             {
                 .promptType = TKVNPromptType::kNavigationPopup,
                 .icon = BadgeIcon(popup.badge_svg_url(), iconDictionary),
                 .displayAtDistance = popup.step_offset_meters() + metersFromCurrentPathStartToCurrentStep,
                 .throttlePolicy = FieldIfPresent(popup.has_throttle_policy(), popup.throttle_policy()),
                 .veType = ve::kNavigationPopup,
                 .routeStateToDisplay = std::move(routeStateToDisplay),
             });
  if (!prompt) return nullptr;
  prompt->setNotificationText(welcome + " " + popup.headline());
  prompt->setCountdownInterval(kPopupSeconds);
  prompt->expirationTimeMs = timingClock.currentTimeMillis() + kPopupLifetimeMillis;
  std::string spoken;
  for (const TKVx_QELVDAudioComponent& component : popup.audio_component()) spoken += component.text() + " ";
  prompt->setNavPromptSpokenText(std::move(spoken), alertController, coordinate);
  return prompt;
}

Prompt::Ptr Prompt::searchResultPromptWithTitle(NSAttributedString title, NSAttributedString subtitle,
                                                TKVNPromptIcon icon, TKVx_RouteState::Ptr routeStateToDisplay,
                                                int32_t promptVEType, int32_t dismissButtonVEType,
                                                int32_t acceptButtonVEType, Action dismissButtonAction,
                                                Action acceptButtonAction) {
  const Ptr prompt =
      create(std::move(title), std::move(subtitle),
             {
                 .promptType = TKVNPromptType::kSearchResult,
                 .icon = icon ? std::move(icon) : TKVNPromptIcon::searchAlongRouteIcon(),
                 .veType = promptVEType,
                 .dismissButton = DismissButton(kCancelAction, dismissButtonVEType, std::move(dismissButtonAction)),
                 .routeStateToDisplay = std::move(routeStateToDisplay),
             });
  if (prompt)
    prompt->addAcceptButton(AcceptButton(kSearchAlongRouteAddStop, acceptButtonVEType, std::move(acceptButtonAction)),
                            /*isDefault=*/true);
  return prompt;
}

Prompt::Ptr Prompt::waypointAlertPromptWithAlert(const TKVDWaypointAlert& alert,
                                                 GuidanceAlertController* alertController, TKVCoordinate coordinate,
                                                 TKVx_RouteState::Ptr routeStateToDisplay) {
  const Texts texts = WaypointAlertTexts(alert, routeStateToDisplay);
  const Ptr prompt =
      messagePromptWithType(TKVNPromptType::kWaypointAlert, texts.title, texts.subtitle, WaypointAlertIcon(alert.type),
                            std::move(routeStateToDisplay), ve::kWaypointAlert, TKVx_kDRUXTypeForLoggingNone);
  if (prompt) prompt->setNavPromptSpokenText(alert.alertHeadline, alertController, coordinate);
  return prompt;
}

Prompt::Ptr Prompt::reportConfirmationPromptWithIncidentIcon(const UIImage& incidentIcon, std::string incidentTitle,
                                                             TKVx_RouteState::Ptr routeStateToDisplay) {
  return messagePromptWithType(TKVNPromptType::kReportConfirmation, std::move(incidentTitle),
                               TKVDLocalizedString(kIncidentReportCalloutPromptSubtitle), {incidentIcon, incidentIcon},
                               std::move(routeStateToDisplay), TKVx_kDRUXTypeForLoggingNone,
                               TKVx_kDRUXTypeForLoggingNone);
}

Prompt::Ptr Prompt::carPlayRouteCompletedPromptWithDestinationName(std::string destinationName,
                                                                   bool shouldShowContinueButton,
                                                                   Action continueButtonAction,
                                                                   Action doneButtonAction) {
  const Ptr prompt =
      create(Plain(TKVDLocalizedString(kDaDestinationReached)), Plain(std::move(destinationName)),
             {
                 .promptType = TKVNPromptType::kCarPlayRouteCompleted,
                 .dismissButton = {TKVDLocalizedString(kCarPlayEndTrip), {}, std::move(doneButtonAction), ve::kEndTrip},
             });
  if (prompt && shouldShowContinueButton && continueButtonAction) {
    prompt->addAcceptButton(
        {TKVDLocalizedString(kContinueAction), {}, std::move(continueButtonAction), ve::kContinueTrip},
        /*isDefault=*/true);
  }
  return prompt;
}

Prompt::Ptr Prompt::removeStopOrExitPromptWithExitAction(Action exitAction, Action removeStopAction) {
  const Ptr prompt =
      create(Plain(TKVDLocalizedString(kNavigationExitRemoveStopPromptTitle)), {},
             {
                 .promptType = TKVNPromptType::kRemoveStopOrExit,
                 .veType = ve::kRemoveStopOrExit,
                 .dismissButton = {TKVDLocalizedString(kNavigationExitRemoveStopPromptRemoveStopButtonLabel),
                                   {},
                                   std::move(removeStopAction),
                                   ve::kRemoveStop},
             });
  if (!prompt) return nullptr;
  prompt->addAcceptButton({TKVDLocalizedString(kNavigationFooterExitLabel), {}, std::move(exitAction), ve::kExit},
                          /*isDefault=*/true);
  prompt->countdownButtonColorPaletteOverride = kExitButtonPalette;
  return prompt;
}

Prompt::Ptr Prompt::messagePromptWithType(TKVNPromptType type, std::string title, std::string subtitle,
                                          TKVNPromptIcon icon, TKVx_RouteState::Ptr routeStateToDisplay, int32_t veType,
                                          int32_t dismissButtonVeType) {
  return messagePrompt(std::move(title), std::move(subtitle), kMessageSeconds,
                       MessageValues(type, std::move(icon), std::move(routeStateToDisplay), veType,
                                     DismissButton(kDismissAction, dismissButtonVeType), /*audioOnly=*/false));
}

Prompt::Ptr Prompt::messagePromptWithType(TKVNPromptType type, std::string title, std::string subtitle,
                                          TKVNPromptIcon icon, double countdownInterval,
                                          TKVx_RouteState::Ptr routeStateToDisplay, int32_t veType,
                                          std::string dismissButtonTitle, TKVNPromptIcon dismissButtonIcon,
                                          Action dismissButtonAction, int32_t dismissButtonVeType, bool audioOnly) {
  return messagePrompt(std::move(title), std::move(subtitle), countdownInterval,
                       MessageValues(type, std::move(icon), std::move(routeStateToDisplay), veType,
                                     {std::move(dismissButtonTitle), std::move(dismissButtonIcon),
                                      std::move(dismissButtonAction), dismissButtonVeType},
                                     audioOnly));
}

Prompt::Ptr Prompt::messagePromptWithType(TKVNPromptType type, NSAttributedString titleAttrString,
                                          NSAttributedString subtitleAttrString, TKVNPromptIcon icon,
                                          double countdownInterval, TKVx_RouteState::Ptr routeStateToDisplay,
                                          int32_t veType, std::string dismissButtonTitle,
                                          TKVNPromptIcon dismissButtonIcon, Action dismissButtonAction,
                                          int32_t dismissButtonVeType, bool audioOnly) {
  return messagePrompt(std::move(titleAttrString), std::move(subtitleAttrString), countdownInterval,
                       MessageValues(type, std::move(icon), std::move(routeStateToDisplay), veType,
                                     {std::move(dismissButtonTitle), std::move(dismissButtonIcon),
                                      std::move(dismissButtonAction), dismissButtonVeType},
                                     audioOnly));
}

Prompt::Ptr Prompt::messagePrompt(std::string title, std::string subtitle, double countdownInterval,
                                  TKVNPromptValues values) {
  const auto fonts = TKVx_InjectWEFFont();
  return messagePrompt(NSAttributedString(std::move(title), {.font = fonts->titleLarge()}),
                       NSAttributedString(std::move(subtitle), {.font = fonts->bodyLarge()}), countdownInterval,
                       std::move(values));
}

Prompt::Ptr Prompt::messagePrompt(NSAttributedString title, NSAttributedString subtitle, double countdownInterval,
                                  TKVNPromptValues values) {
  const Ptr prompt = create(std::move(title), std::move(subtitle), std::move(values));
  if (!prompt) return nullptr;
  prompt->setCountdownInterval(countdownInterval);
  prompt->silentCountdownInterval = countdownInterval;
  prompt->allowTruncationOnTitle = prompt->allowTruncationOnSubtitle = false;
  return prompt;
}

Prompt::Ptr Prompt::audioOnlyPromptWithType(TKVNPromptType type, std::string audioURL, double validDistance,
                                            int32_t veType, std::function<void()> promptDisplayedHandler) {
  // Not a message prompt: it keeps the silent countdown and the truncation of one that is shown.
  const Ptr prompt = create({}, {},
                            {
                                .promptType = type,
                                .displayAtDistance = validDistance,
                                .veType = veType,
                                .promptDisplayedHandler = std::move(promptDisplayedHandler),
                                .audioOnly = true,
                                .routeStateToDisplay = TKVx_RouteState::stateWithRoutes({}),
                            });
  prompt->audioURL = std::move(audioURL);
  return prompt;
}
