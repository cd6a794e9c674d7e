#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/style/time/transit_date.h"
#include "kits/style/travel/travel_mode.h"
#include "navigation/directions/model/messages.h"
#include "navigation/directions/model/route_types.h"
#include "platform/foundation/value.h"
#include "platform/graphics/attributed_string.h"

class TKVx_IconDictionary;
class TKVx_QELVDNotice;
class TKVx_QELVDNotice_CrisisDetails;
class TKVx_XEJCRenderableComponent;
class TKVx_XEJCRenderableComponentIcon;
class TKVx_XEJCRenderableComponentText;

/// The icons and texts a notice is shown with, in reading order.
using RenderableComponents = std::vector<std::shared_ptr<const TKVx_XEJCRenderableComponent>>;

/// From most to least severe: critical, alert, warning, information.
enum class TKVDNoticeSeverity : int32_t { kAlert = 0, kWarning = 1, kInformation = 2, kCritical = 3 };

// The server may send values that these two do not list.

/// What a notice on a route is about.
enum class TKVDNoticeType : int32_t {
  kUnspecified = 0,
  kToll = 2,
  kPartialToll = 3,
  kRestrictedRoad = 4,
  kSeasonalClosure = 5,
  kDestinationSide = 8,
  kTrafficProblem = 18,
  kRoadClosure = 19,
  kLicensePlateRestriction = 27,
  kCrisis = 29,
  kRestrictedZone = 32,
};

/// The kind of incident behind a traffic notice.
enum class TKVDNoticeIncidentType : int32_t {
  kNone = 0,
  kRoadClosed = 1,
  kAccident = 2,
  kConstruction = 3,
  kJam = 4,
  kRailroadCrossing = 26,
  kOther = 127
};

/// Where a jam lies along the route.
struct TKVx_DirectionsNoticeJamStretch {
  int32_t offsetMeters = 0;
  int32_t lengthMeters = 0;

  TKVx_DirectionsNoticeJamStretch jamStretchAdjustedForOffsetMeters(int32_t meters) const;

  std::string description() const;
  uint64_t hash() const;
  void fields(foundation::Archive& archive);
  bool operator==(const TKVx_DirectionsNoticeJamStretch&) const = default;
};

/// Who reported a notice.
struct TKVDirectionsNoticeAttribution {
  /// A `TKVx_QELVDAttribution::Provider`.
  int32_t provider = 0;

  void fields(foundation::Archive& archive);
  bool operator==(const TKVDirectionsNoticeAttribution&) const = default;
};

/// A warning or remark on a trip, path, step group or step. A missing text is empty.
struct TKVx_DirectionsNotice {
  using Ptr = std::shared_ptr<const TKVx_DirectionsNotice>;
  using Icon = std::shared_ptr<const TKVx_XEJCRenderableComponentIcon>;

  std::string headline = {};
  std::string externalSummary = {};
  std::string externalDetails = {};
  TKVDNoticeSeverity severity = TKVDNoticeSeverity::kAlert;
  TKVDNoticeType type = TKVDNoticeType::kUnspecified;
  TKVDSide sideOfRoad = TKVDSide::kUnspecified;
  TKVDNoticeIncidentType incidentType = TKVDNoticeIncidentType::kNone;
  XEJTravelMode travelMode = XEJTravelMode::kInvalid;
  uint64_t noticeID = 0;
  /// It came with the response as a whole, not with one trip.
  bool isResponseLevel = false;

  RenderableComponents mainTitleArray = {};
  RenderableComponents shortTitleArray = {};
  RenderableComponents subtitleArray = {};
  RenderableComponents shortSubtitleArray = {};
  std::string urlString = {};
  std::string anchorText = {};
  std::optional<TKVDirectionsNoticeAttribution> attribution = {};
  std::optional<TKVx_XEJTransitDate> startTime = {};
  std::optional<TKVx_XEJTransitDate> endTime = {};

  Icon calloutIcon = {};
  Icon calloutIconLarge = {};
  Icon cardIcon = {};
  /// Entries of the map's style table.
  int32_t calloutTextStyle = 0;
  int32_t calloutBodyStyle = 0;

  // Of a problem on the road.
  double delay = 0;  ///< Seconds.
  std::optional<TKVx_DirectionsNoticeJamStretch> jamStretch = {};
  int32_t distanceAheadMeters = 0;
  std::string distanceAheadString = {};
  std::vector<std::string> incidentIDArray = {};
  uint64_t incidentID = 0;  ///< The first of those.
  double ageSeconds = 0;
  std::string ageString = {};
  double lastUpdatedSeconds = 0;
  std::string lastUpdatedString = {};
  /// Drivers should be asked to confirm or deny it.
  bool userReportsSolicitMoreVotes = false;
  int32_t userReportsConfirmCount = 0;
  int32_t userReportsDenyCount = 0;
  std::shared_ptr<const TKVx_XEJCRenderableComponentText> onRouteProblemText = {};

  // Of a fixture such as a traffic light.
  int32_t routeFixtureMetersAhead = 0;
  int32_t routeFixtureIconStyle = 0;

  // Of a transit alert, a crisis and a busy place.
  RenderableComponents affectedLinesRenderables = {};
  std::string affectedLinesString = {};
  MessagePtr<TKVx_QELVDNotice_CrisisDetails> crisisDetails = {};
  foundation::Value placeBusyness = {};
  int32_t placeTimezoneOffsetMins = 0;

  // For logging.
  int32_t veType = 0;
  std::string ei = {};
  std::string ved = {};

  static Ptr create(TKVx_DirectionsNotice notice) { return std::make_shared<TKVx_DirectionsNotice>(std::move(notice)); }
  /// `iconDictionary` may be null.
  static TKVx_DirectionsNotice withProto(const TKVx_QELVDNotice& message, const TKVx_IconDictionary* iconDictionary,
                                         XEJTravelMode chromeIconTravelModeHint);
  static std::vector<Ptr> noticesWithNoticeProtos(const RepeatedMessages<TKVx_QELVDNotice>& messages,
                                                  const TKVx_IconDictionary* iconDictionary,
                                                  XEJTravelMode chromeIconTravelModeHint);
  static TKVx_DirectionsNotice warningNoticeWithString(std::string text);
  static TKVx_DirectionsNotice licensePlateNoticeWithString(std::string text, Icon calloutIcon);

  /// The texts of the components, with a bullet or a line feed wherever a line may break.
  static NSAttributedString stringFromRenderableComponentArray(const RenderableComponents& components,
                                                               bool useBulletSeparator);
  NSAttributedString titleWithBulletSeparator(bool bullet) const {
    return stringFromRenderableComponentArray(mainTitleArray, bullet);
  }
  NSAttributedString shortTitleWithBulletSeparator(bool bullet) const {
    return stringFromRenderableComponentArray(shortTitleArray, bullet);
  }
  NSAttributedString subtitleWithBulletSeparator(bool bullet) const {
    return stringFromRenderableComponentArray(subtitleArray, bullet);
  }
  NSAttributedString shortSubtitleWithBulletSeparator(bool bullet) const {
    return stringFromRenderableComponentArray(shortSubtitleArray, bullet);
  }

  /// The summary, unless it repeats the headline, and the details.
  std::string externalDescription() const;
  bool iconShouldAppearInCallout() const {
    return type == TKVDNoticeType::kTrafficProblem || type == TKVDNoticeType::kRoadClosure;
  }

  void adjustJamStretchForOffsetMeters(int32_t meters);
  void adjustRouteFixtureForOffsetMeters(int32_t meters);

  uint64_t hash() const;
  void fields(foundation::Archive& archive);
  /// Compares the severity, the id and the three plain texts.
  bool operator==(const TKVx_DirectionsNotice& other) const;
};

bool TKVx_XEJDNoticeSeverityGreaterThan(TKVDNoticeSeverity a, TKVDNoticeSeverity b);

// In these a null notice is the least severe, and the earlier wins a tie.
std::strong_ordering TKVx_XEJDNoticeCompareSeverity(const TKVx_DirectionsNotice::Ptr& a,
                                                    const TKVx_DirectionsNotice::Ptr& b);
TKVx_DirectionsNotice::Ptr TKVx_XEJDNoticeWithHighestSeverity(const TKVx_DirectionsNotice::Ptr& a,
                                                              const TKVx_DirectionsNotice::Ptr& b);
TKVx_DirectionsNotice::Ptr TKVx_XEJDNoticeMostSevereNoticeFromArray(
    const std::vector<TKVx_DirectionsNotice::Ptr>& notices);
