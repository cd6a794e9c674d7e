#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/messages/step.pb.h"
#include "map_framework/messages/traffic.pb.h"
#include "map_framework/services/logging_types.h"
#include "navigation/guidance/guidance_state.h"

class GuidanceAlertController;
class TKVTimingClock;
class TKVx_SpeechMessage;
struct TKVDWaypointAlert;

using BetterRoutePromptDetails = TKVx_QELVDTripUpdateAction::BetterRoutePromptDetails;

/// Callers of the message factories may use further values.
enum class TKVNPromptType : int32_t {
  kTrafficReport = 0,
  kBetterRoute = 1,
  kNavigationPopup = 2,
  kSearchResult = 3,
  kIncident = 6,
  kCarPlayRouteCompleted = 11,
  kRemoveStopOrExit = 13,
  kReportConfirmation = 14,
  kWaypointAlert = 15,
  kStartOfNavigationNotice = 16,
};

/// The button a prompt's countdown presses when it runs out.
enum class TKVNPromptDefaultButton : int32_t { kDismiss = 0, kAccept = 1, kNone = 2 };

/// Either picture may be absent.
struct TKVNPromptIcon {
  UIImage dayIcon = {};
  UIImage nightIcon = {};

  static TKVNPromptIcon acceptButtonIcon();
  static TKVNPromptIcon dismissButtonIcon();
  static TKVNPromptIcon searchAlongRouteIcon();

  explicit operator bool() const { return dayIcon || nightIcon; }
};

/// A prompt has the button when it has a title.
struct TKVNPromptButton {
  /// The view's flag says how the button was set off; the library's own actions ignore it.
  using Action = std::function<void(bool)>;

  std::string title = {};
  TKVNPromptIcon icon = {};
  Action handler = {};
  int32_t veType = TKVx_kDRUXTypeForLoggingNone;
};

/// What a prompt is made from.
struct TKVNPromptValues {
  TKVNPromptType promptType = TKVNPromptType::kTrafficReport;
  TKVNPromptIcon icon = {};
  /// For a pop-up, the metres from the path's start at which it may be shown.
  double displayAtDistance = 0;
  std::optional<TKVx_QELVDStep::NavigationPopup::ThrottlePolicy> throttlePolicy = {};
  int32_t veType = TKVx_kDRUXTypeForLoggingNone;
  /// For the view to run when it shows the prompt. May be unset.
  std::function<void()> promptDisplayedHandler = {};
  /// Its handler is always set once the prompt is made.
  TKVNPromptButton dismissButton = {};
  /// Heard, but never shown.
  bool audioOnly = false;
  TKVx_RouteState::Ptr routeStateToDisplay = {};
};

/// A card that is shown over the map for a while, and perhaps spoken. Main thread only. Every factory gives null for
/// a visible prompt without any text, and takes a null alert controller to mean that nothing is spoken.
class TKVNPromptModel : public TKVNPromptValues, public std::enable_shared_from_this<TKVNPromptModel> {
 public:
  using Ptr = std::shared_ptr<TKVNPromptModel>;
  using Action = TKVNPromptButton::Action;
  using RoutePortion = TKVx_QELVDTrafficReportPrompt::CameraHints::RoutePortion;

  static constexpr uint64_t kAllSurfaces = 3;

  static Ptr create(NSAttributedString title, NSAttributedString subtitle, TKVNPromptValues values);

  static Ptr trafficReportPromptWithProto(const TKVx_QELVDTrafficReportPrompt& report,
                                          TKVx_RouteState::Ptr routeStateToDisplay, double timeToDestination,
                                          const TKVTimingClock& timingClock, GuidanceAlertController* alertController,
                                          TKVCoordinate coordinate, std::function<void()> promptDisplayedHandler);
  static Ptr betterRoutePromptWithDetails(const BetterRoutePromptDetails& details,
                                          TKVx_RouteState::Ptr routeStateToDisplay, double countdownInterval,
                                          const TKVTimingClock& timingClock, GuidanceAlertController* alertController,
                                          TKVCoordinate coordinate, Action acceptHandler, Action rejectHandler,
                                          const TKVx_IconDictionary* iconDictionary);
  static Ptr navigationPopupPromptWithProto(const TKVx_QELVDStep::NavigationPopup& popup,
                                            double metersFromCurrentPathStartToCurrentStep,
                                            TKVx_RouteState::Ptr routeStateToDisplay, const TKVTimingClock& timingClock,
                                            GuidanceAlertController* alertController, TKVCoordinate coordinate,
                                            const TKVx_IconDictionary* iconDictionary);
  static Ptr searchResultPromptWithTitle(NSAttributedString title, NSAttributedString subtitle, TKVNPromptIcon icon,
                                         TKVx_RouteState::Ptr routeStateToDisplay, int32_t promptVEType,
                                         int32_t dismissButtonVEType, int32_t acceptButtonVEType,
                                         Action dismissButtonAction, Action acceptButtonAction);
  static Ptr waypointAlertPromptWithAlert(const TKVDWaypointAlert& alert, GuidanceAlertController* alertController,
                                          TKVCoordinate coordinate, TKVx_RouteState::Ptr routeStateToDisplay);
  static Ptr reportConfirmationPromptWithIncidentIcon(const UIImage& incidentIcon, std::string incidentTitle,
                                                      TKVx_RouteState::Ptr routeStateToDisplay);
  static Ptr carPlayRouteCompletedPromptWithDestinationName(std::string destinationName, bool shouldShowContinueButton,
                                                            Action continueButtonAction, Action doneButtonAction);
  static Ptr removeStopOrExitPromptWithExitAction(Action exitAction, Action removeStopAction);
  /// A short message with a plain dismiss button.
  static Ptr messagePromptWithType(TKVNPromptType type, std::string title, std::string subtitle, TKVNPromptIcon icon,
                                   TKVx_RouteState::Ptr routeStateToDisplay, int32_t veType,
                                   int32_t dismissButtonVeType);
  /// A message with its own countdown and dismiss button, in the kit's fonts.
  static Ptr messagePromptWithType(TKVNPromptType type, std::string title, std::string subtitle, TKVNPromptIcon icon,
                                   double countdownInterval, TKVx_RouteState::Ptr routeStateToDisplay, int32_t veType,
                                   std::string dismissButtonTitle, TKVNPromptIcon dismissButtonIcon,
                                   Action dismissButtonAction, int32_t dismissButtonVeType, bool audioOnly);
  /// As above, with texts that are already styled.
  static Ptr messagePromptWithType(TKVNPromptType type, NSAttributedString titleAttrString,
                                   NSAttributedString subtitleAttrString, TKVNPromptIcon icon, double countdownInterval,
                                   TKVx_RouteState::Ptr routeStateToDisplay, int32_t veType,
                                   std::string dismissButtonTitle, TKVNPromptIcon dismissButtonIcon,
                                   Action dismissButtonAction, int32_t dismissButtonVeType, bool audioOnly);
  static Ptr messagePrompt(std::string title, std::string subtitle, double countdownInterval, TKVNPromptValues values);
  static Ptr messagePrompt(NSAttributedString title, NSAttributedString subtitle, double countdownInterval,
                           TKVNPromptValues values);
  static Ptr audioOnlyPromptWithType(TKVNPromptType type, std::string audioURL, double validDistance, int32_t veType,
                                     std::function<void()> promptDisplayedHandler);

  static std::string spokenTextForTrafficReportPrompt(const TKVx_QELVDTrafficReportPrompt& report,
                                                      double timeToDestination, bool defaultAccept,
                                                      const TKVTimingClock& clock);

  TKVNPromptButton acceptButton;
  TKVNPromptDefaultButton defaultButton = TKVNPromptDefaultButton::kDismiss;
  /// When present, the four texts come from it.
  TKVx_DirectionsNotice::Ptr notice;
  TKVDIncidentType incidentType = TKVDIncidentType::kNone;
  bool useDefaultSubtitleTextColor = true;
  bool allowTruncationOnTitle = true;
  bool allowTruncationOnSubtitle = true;
  uint64_t supportedSurface = kAllSurfaces;

  /// Seconds on screen when there is no spoken countdown.
  double silentCountdownInterval = 10;
  /// Shown when the countdown runs out.
  std::string countdownConfirmationDescription;
  int64_t countdownButtonColorPaletteOverride = 0;
  /// Wall time.
  int64_t expirationTimeMs = std::numeric_limits<int64_t>::max();

  std::shared_ptr<const TKVx_SpeechMessage> speechMessage;
  std::string audioURL;

  /// What to frame of the routes on display, and what to call them.
  std::vector<RoutePortion> routePortions;
  std::vector<std::string> routeLabels;

  TKVNPromptIcon accessoryIcon;
  NSAttributedString accessoryLabel;
  std::function<void()> accessoryActionHandler;
  std::string accessoryIconAccessibilityLabel;
  int32_t accessoryActionVeType = TKVx_kDRUXTypeForLoggingNone;

  /// The server's ids, for logging.
  std::string ei;
  std::string ved;

  NSAttributedString title() const;
  NSAttributedString shortTitle() const;
  NSAttributedString subtitle() const;
  NSAttributedString shortSubtitle() const;
  void setTitle(NSAttributedString text) { title_ = std::move(text); }
  void setShortTitle(NSAttributedString text) { shortTitle_ = std::move(text); }
  void setSubtitle(NSAttributedString text) { subtitle_ = std::move(text); }
  void setShortSubtitle(NSAttributedString text) { shortSubtitle_ = std::move(text); }

  /// Unless one was set, the title and the subtitle.
  std::optional<std::string> notificationText() const;
  void setNotificationText(std::optional<std::string> text) { notificationText_ = std::move(text); }

  /// Also has the speech prepared, until when the prompt is not ready to display.
  void setNavPromptSpokenText(std::string text, GuidanceAlertController* alertController,
                              TKVCoordinate locationCoordinate);
  const std::string& spokenText() const { return spokenText_; }
  bool readyToDisplay() const { return readyToDisplay_; }
  double speechDuration() const { return speechDuration_; }

  /// Lengthens the countdown, so that there is time to decide.
  void addAcceptButton(TKVNPromptButton button, bool isDefault);
  void addAcceptButtonWithTitle(std::string title, TKVNPromptIcon icon, Action action, int32_t veType, bool isDefault) {
    addAcceptButton({std::move(title), std::move(icon), std::move(action), veType}, isDefault);
  }
  void setRouteStateForDisplay(TKVx_RouteState::Ptr routeState, std::vector<RoutePortion> portions);

  /// Seconds until the default button acts; never shorter than the speech.
  double countdownInterval() const;
  void setCountdownInterval(double seconds) { countdownInterval_ = seconds; }
  /// Seconds that the view stays; 0 for until it is answered.
  double promptViewTimeoutInterval() const;
  bool isExpiredForTimeMs(int64_t timeMs) const { return expirationTimeMs < timeMs; }

 private:
  explicit TKVNPromptModel(TKVNPromptValues values) : TKVNPromptValues(std::move(values)) {}

  NSAttributedString title_;
  NSAttributedString shortTitle_;
  NSAttributedString subtitle_;
  NSAttributedString shortSubtitle_;
  std::optional<std::string> notificationText_;
  std::string spokenText_;
  bool readyToDisplay_ = true;
  double speechDuration_ = 0;
  double countdownInterval_ = 0;
};

/// Metres driven on the current path.
inline double MetersFromPathStartForNavGuidanceState(const TKVNavGuidanceState& state) {
  return state.metersFromStart();
}

/// A popup waits until the driver reaches its distance along the path; it is obsolete once expired or 2 km past it.
bool TKVNavIsPromptReadyToDisplay(const TKVNPromptModel& prompt, const TKVNavGuidanceState& state);
bool TKVNavIsPromptObsolete(const TKVNPromptModel& prompt, const TKVNavGuidanceState& state, int64_t timeMs);
bool TKVNavIsPromptDisplayedAtNavStart(const TKVNPromptModel& prompt);

/// The widths, in points, of a prompt's two buttons side by side.
struct TKVNPromptButtonWidths {
  double first = 0;
  double second = 0;

  bool operator==(const TKVNPromptButtonWidths&) const = default;
};
/// Fits two buttons into a row: both standard when neither is wider, halves when both are, and otherwise the wide one
/// keeps its width if both fit, or the narrow one does.
TKVNPromptButtonWidths TKVNLayoutNavPromptButtonsInRow(TKVNPromptButtonWidths natural, double standardWidth,
                                                       double rowWidth);
