#include "navigation/directions/model/notices/incident.h"

#include <algorithm>

#include <absl/strings/str_format.h>

#include "kits/style/renderable/renderable_component.h"
#include "map_framework/messages/geometry_conversions.h"
#include "map_framework/messages/incidents.pb.h"
#include "map_framework/services/logging_types.h"
#include "map_framework/services/url_helpers.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/notices/decimal_id.h"
#include "platform/graphics/archiving.h"

using tkvcore::model::Rectangle2D;

namespace {

/// Every type of incident, with its number in notices and its two element types for logging.
struct IncidentKind {
  int32_t type;
  int32_t noticeType;
  int32_t veType;
  int32_t alternateVeType;
};

constexpr IncidentKind kIncidentKinds[] = {
    {1, 1, 5680, 6083},     {2, 2, 5679, 6080},     {3, 3, 5678, 6081},     {4, 5, 52647, 52649},
    {5, 6, 52646, 52648},   {6, 7, 5427, 6082},     {7, 8, 5427, 6082},     {8, 9, 74473, 74472},
    {9, 10, 74113, 73715},  {10, 11, 74116, 73716}, {11, 12, 74114, 73717}, {16, 4, 5427, 6082},
    {22, 22, 74112, 73718}, {23, 23, 74115, 73719}, {24, 24, 74111, 73720}, {25, 25, 74110, 73721},
    {127, 127, 5427, 6082},
};

/// Unlisted types in this range are logged under their own number.
constexpr int32_t kFirstReservedType = 12;
constexpr int32_t kLastReservedType = 21;

const IncidentKind* FindKind(int32_t IncidentKind::* numbering, int32_t number) {
  const IncidentKind* kind = std::ranges::find(kIncidentKinds, number, numbering);
  return kind == std::end(kIncidentKinds) ? nullptr : kind;
}

std::string QualifiedURL(const std::string& url) {
  return url.empty() ? "" : TKVAddHTTPSIfUnqualifiedURLString(url).value_or("");
}

}  // namespace

TKVDIncidentType TKVDIncidentTypeFromDirectionsNoticeIncidentType(TKVDNoticeIncidentType type) {
  const IncidentKind* kind = FindKind(&IncidentKind::noticeType, static_cast<int32_t>(type));
  return kind ? static_cast<TKVDIncidentType>(kind->type) : TKVDIncidentType::kRoadClosed;
}

TKVDIncidentType TKVDIncidentTypeFromServerType(int32_t type) {
  return FindKind(&IncidentKind::type, type) ? static_cast<TKVDIncidentType>(type) : TKVDIncidentType::kNone;
}

int32_t TKVx_VeTypeForIncidentType(TKVDIncidentType type, bool alternate) {
  if (type == TKVDIncidentType::kNone) return TKVx_kDRUXTypeForLoggingNone;
  const auto number = static_cast<int32_t>(type);
  if (const IncidentKind* kind = FindKind(&IncidentKind::type, number))
    return alternate ? kind->alternateVeType : kind->veType;
  return number >= kFirstReservedType && number <= kLastReservedType ? number : 0;
}

TKVDIncident TKVDIncident::withNotice(const TKVx_QELVDNotice& message, const TKVx_IconDictionary* iconDictionary) {
  const auto& incidentIDs = message.problem_details().incident_id();
  TKVDIncident incident{
      .title = message.headline(),
      .subtitle = message.external_details(),
      .urlString = message.link().url(),
      .coordinate = TKVCoordinateFromLatLngProto(message.icon_location()),
      .incidentID = ParseDecimalID(incidentIDs.empty() ? message.notice_id() : incidentIDs[0]),
      .detailsResolved = true,
  };
  if (const auto& variants = message.map_icon().variant(); !variants.empty())
    incident.poiIconURL = QualifiedURL(variants[0].url());
  const auto icon =
      iconDictionary ? iconDictionary->iconResourceForIconID(message.chrome_icon().id(), TKVx_kIconTypeTrafficIncident)
                     : nullptr;
  if (icon) incident.cardIcon = icon->image();
  if (message.has_along_the_route_icon_location()) {
    incident.alongTheRouteCoordinate = TKVCoordinateFromLatLngProto(message.along_the_route_icon_location());
  }
  incident.populateWithAttribution(message.attribution());
  return incident;
}

TKVDIncident TKVDIncident::withIncidentDetails(const TKVx_PRWTrafficIncidentDetails& details) {
  TKVDIncident incident{
      .title = details.caption_text(),
      .subtitle = details.freetext(),
      .schedule = details.schedule_text(),
      .reportAProblem = details.report_problem_button_text(),
      .reportAProblemSent = details.report_problem_sent_text(),
      .coordinate = TKVCoordinateFromMapPointProto(details.icon_location()),
      .poiIconURL = QualifiedURL(details.map_icon_url()),
      .incidentID = details.incident_id(),
      .cardIconURL = QualifiedURL(details.info_sheet_icon_url()),
      .detailsResolved = true,
      .type = TKVDIncidentTypeFromServerType(details.type()),
  };
  if (details.has_along_the_route_icon_location()) {
    incident.alongTheRouteCoordinate = TKVCoordinateFromMapPointProto(details.along_the_route_icon_location());
  }
  incident.populateWithAttribution(details.attribution());
  return incident;
}

TKVDIncident TKVDIncident::withPointOfInterest(const TKVx_PRWRenderOpInfo& renderOpInfo, TKVPoint2D location) {
  const auto& metadata = renderOpInfo.feature_metadata().incident_metadata();
  return {.title = metadata.caption_text(),
          .coordinate = TKVPoint2DToCoordinate(location),
          .incidentID = metadata.incident_id(),
          .type = static_cast<TKVDIncidentType>(metadata.incident_type())};
}

TKVDIncident TKVDIncident::withDirectionsNotice(const TKVx_DirectionsNotice& notice, const Rectangle2D& bounds,
                                                bool reportedIncident) {
  return {
      .title = notice.titleWithBulletSeparator(false).string(),
      .subtitle = reportedIncident ? notice.ageString : notice.subtitleWithBulletSeparator(false).string(),
      .urlString = notice.urlString,
      .incidentID = notice.incidentID != 0 ? notice.incidentID : notice.noticeID,
      .cardIcon = notice.cardIcon ? notice.cardIcon->image() : UIImage(),
      .detailsResolved = true,
      .type = TKVDIncidentType::kJam,
      .noticeType = notice.type,
      .userReportsConfirmCount = notice.userReportsConfirmCount,
      .userReportsDenyCount = notice.userReportsDenyCount,
      .lastUpdatedString = reportedIncident ? notice.lastUpdatedString : "",
      .bounds = bounds,
  };
}

TKVDIncident TKVDIncident::withRestrictedZone(const TKVx_QELVDRestrictedZone& zone, UIImage cardIcon) {
  const auto corner = [](const TKVx_QELVLatLng& position) {
    return TKVPoint2D::MakeWithLatLong(position.lat(), position.lng());
  };
  return {
      .title = zone.name(),
      .subtitle = zone.description(),
      .urlString = zone.url(),
      .cardIcon = std::move(cardIcon),
      .detailsResolved = true,
      .noticeType = TKVDNoticeType::kRestrictedZone,
      .urlContextString = zone.link_description(),
      .featureIdString = TKVFeatureIDToString(TKVFeatureIDMakeFromProto(zone.feature_id())),
      .bounds = zone.has_bound() ? Rectangle2D::MakeWithPoints(corner(zone.bound().lo()), corner(zone.bound().hi()))
                                 : Rectangle2D(),
  };
}

void TKVDIncident::populateWithAttribution(const TKVx_QELVDAttribution& attribution) {
  isFromRivo = attribution.provider() == TKVx_QELVDAttribution::RIVO;
  const auto& intent = attribution.provider_intent().ios_intent();
  if (isFromRivo && intent.has_url()) rivoAttributionURL = intent.url();
}

TKVDIncident TKVDIncident::copy() const {
  return {title,      subtitle,           spokenText, schedule, urlString,   reportAProblem,  reportAProblemSent,
          coordinate, poiIconURL,         incidentID, cardIcon, cardIconURL, detailsResolved, alongTheRouteCoordinate,
          isFromRivo, rivoAttributionURL, isCleared};
}

TKVDIncident TKVDIncident::incidentByMarkingAsCleared() const {
  TKVDIncident cleared = copy();
  cleared.isCleared = true;
  return cleared;
}

std::string TKVDIncident::description() const {
  return absl::StrFormat("TKVDIncident {title:%s subtitle:%s id:%u}", title, subtitle, incidentID);
}

void TKVDIncident::fields(foundation::Archive& archive) {
  archive("title", title);
  archive("subtitle", subtitle);
  archive("spokenText", spokenText);
  archive("schedule", schedule);
  archive("urlString", urlString);
  archive("reportAProblem", reportAProblem);
  archive("reportAProblemSent", reportAProblemSent);
  archive("poiIconURL", poiIconURL);
  archive("incidentID", incidentID);
  archive("cardIconURL", cardIconURL);
  archive("detailsResolved", detailsResolved);
  archive("isFromRivo", isFromRivo);
  archive("rivoAttributionURL", rivoAttributionURL);
  archive("isCleared", isCleared);
  archive("type", type);
  archive("noticeType", noticeType);
  archive("userReportsConfirmCount", userReportsConfirmCount);
  archive("userReportsDenyCount", userReportsDenyCount);
  archive("urlContextString", urlContextString);
  archive("featureIdString", featureIdString);
  archive("lastUpdatedString", lastUpdatedString);
  archive("_coordinate", coordinate);
  archive("_alongTheRouteCoordinate", alongTheRouteCoordinate);
  archive("_cardIcon", cardIcon);
}
