#include "kits/style/renderable/renderable_component.h"
#include "map_framework/services/logging_types.h"
#include "navigation/directions/model/message_accessors.h"
#include "navigation/directions/model/notices/decimal_id.h"
#include "navigation/directions/model/notices/notice.h"

namespace {

using Message = TKVx_QELVDNotice;
using Notice = TKVx_DirectionsNotice;

/// A closure that has stood longer than this is no news, and its age is not shown.
constexpr double kMaxShownClosureAgeSeconds = 12 * 60 * 60;
constexpr int32_t kRailroadCrossingMeters = 20;
constexpr int32_t kPointProblemMeters = 2;

RenderableComponents PlainComponents(const RepeatedMessages<TKVx_QELVDRenderableComponent>& messages) {
  return TKVx_XEJCRenderableComponent::renderableComponentsFromProtos(messages, nullptr, /*iconType=*/"");
}

void ReadTexts(const Message& message, Notice& notice) {
  notice.headline = message.headline();
  notice.externalSummary = message.external_summary();
  notice.externalDetails = message.external_details();
  if (notice.headline.empty()) std::swap(notice.headline, notice.externalSummary);
  notice.anchorText = message.link().anchor_text();
  notice.urlString = message.link().url();
  notice.mainTitleArray = PlainComponents(message.main_title());
  notice.shortTitleArray = PlainComponents(message.short_title());
  notice.subtitleArray = PlainComponents(message.subtitle());
  notice.shortSubtitleArray = PlainComponents(message.short_subtitle());
}

void ReadIcons(const TKVx_QELVDComponentIcon& message, const TKVx_IconDictionary* dictionary, XEJTravelMode hint,
               Notice& notice) {
  const auto icon = [&](const char* type) {
    return std::make_shared<TKVx_XEJCRenderableComponentIcon>(message, type, nullptr, dictionary, hint);
  };
  notice.calloutIcon = icon(TKVx_kIconTypeTrafficReportCallout);
  notice.calloutIconLarge = icon(TKVx_kIconTypeTrafficReportCalloutLarge);
  notice.cardIcon = icon(TKVx_kIconTypeTrafficReportCard);
}

void ReadCallout(const TKVx_QELVDDistance& ahead, const Message::LegendNamedStyles& styles, Notice& notice) {
  notice.distanceAheadString = ahead.formatted_value();
  notice.distanceAheadMeters = ahead.meters();
  notice.calloutTextStyle = styles.callout_text_style();
  notice.calloutBodyStyle = styles.callout_body_style();
}

void ReadTrafficProblem(const Message::TrafficReportProblemDetails& details, Notice& notice) {
  const auto ageText = [&](const TKVx_QELVDDuration& age) {
    const bool oldClosure =
        notice.incidentType == TKVDNoticeIncidentType::kRoadClosed && age.seconds() > kMaxShownClosureAgeSeconds;
    return oldClosure ? std::string() : age.formatted_value();
  };
  notice.ved = details.ved();
  notice.ageSeconds = details.age().seconds();
  notice.ageString = ageText(details.age());
  notice.lastUpdatedSeconds = details.last_updated().seconds();
  notice.lastUpdatedString = ageText(details.last_updated());
  notice.incidentIDArray.assign(details.incident_id().begin(), details.incident_id().end());
  if (!notice.incidentIDArray.empty()) notice.incidentID = ParseDecimalID(notice.incidentIDArray.front());
  ReadCallout(details.distance_ahead(), details.visualization().legend_named_styles(), notice);
  if (!details.is_demoted()) notice.delay = details.delay().seconds();
  if (details.has_jam_stretch())
    notice.jamStretch = {details.jam_stretch().offset_meters(), details.jam_stretch().length_meters()};
  notice.userReportsSolicitMoreVotes = details.user_reports().solicit_more_votes();
  notice.userReportsConfirmCount = details.user_reports().confirm_count();
  notice.userReportsDenyCount = details.user_reports().deny_count();
}

void ReadOnRouteProblem(const Message::OnRouteProblemDetails& details, Notice& notice) {
  ReadCallout(details.distance_ahead(), details.legend_named_styles(), notice);
  if (const TKVx_QELVDTextBox& text = details.callout_text().text_box(); text.has_text()) {
    notice.onRouteProblemText = std::make_shared<TKVx_XEJCRenderableComponentText>(text);
  }
  const bool crossing = notice.incidentType == TKVDNoticeIncidentType::kRailroadCrossing;
  notice.jamStretch = {notice.distanceAheadMeters, crossing ? kRailroadCrossingMeters : kPointProblemMeters};
}

void ReadDetails(const Message& message, const TKVx_IconDictionary* dictionary, Notice& notice) {
  switch (message.specialized_notice_details_case()) {
    case Message::kProblemDetails:
      ReadTrafficProblem(message.problem_details(), notice);
      break;
    case Message::kTransitAlertDetails:
      notice.affectedLinesRenderables = TKVx_XEJCRenderableComponent::renderableComponentsFromProtos(
          message.transit_alert_details().affected_lines(), dictionary, TKVx_kIconTypeTransitRegular);
      notice.affectedLinesString = message.transit_alert_details().affected_lines_string();
      break;
    case Message::kTrafficTrendDetails: {
      const auto& trend = message.traffic_trend_details();
      notice.ved = trend.ved();
      notice.veType = trend.has_ve_type() ? trend.ve_type() : TKVx_kDRUXTypeForLoggingNone;
      break;
    }
    case Message::kCrisisDetails:
      notice.crisisDetails = ShareMessage(message.crisis_details());
      break;
    case Message::kOnRouteProblemDetails:
      ReadOnRouteProblem(message.on_route_problem_details(), notice);
      break;
    case Message::kRouteFixtureDetails:
      notice.routeFixtureMetersAhead = message.route_fixture_details().distance_ahead().meters();
      notice.routeFixtureIconStyle = message.route_fixture_details().legend_named_styles().icon_style();
      break;
    case Message::SPECIALIZED_NOTICE_DETAILS_NOT_SET:
      break;
  }
}

}  // namespace

Notice TKVx_DirectionsNotice::withProto(const Message& message, const TKVx_IconDictionary* iconDictionary,
                                        XEJTravelMode chromeIconTravelModeHint) {
  Notice notice{
      .severity = tkv_severity(message),
      .type = static_cast<TKVDNoticeType>(message.type()),
      .sideOfRoad = static_cast<TKVDSide>(message.side_of_road()),
      .incidentType = static_cast<TKVDNoticeIncidentType>(message.incident_type()),
      .noticeID = ParseDecimalID(message.notice_id()),
      .ved = message.ved(),
  };
  if (message.has_travel_mode()) notice.travelMode = TKVx_XEJCTravelModeFromFerrowTravelMode(message.travel_mode());
  if (message.has_attribution()) notice.attribution = TKVDirectionsNoticeAttribution{message.attribution().provider()};
  if (message.has_start_time()) notice.startTime = TKVx_XEJTransitDate::withProto(message.start_time());
  if (message.has_end_time()) notice.endTime = TKVx_XEJTransitDate::withProto(message.end_time());
  if (message.has_chrome_icon()) ReadIcons(message.chrome_icon(), iconDictionary, chromeIconTravelModeHint, notice);
  ReadTexts(message, notice);
  ReadDetails(message, iconDictionary, notice);
  return notice;
}

std::vector<Notice::Ptr> TKVx_DirectionsNotice::noticesWithNoticeProtos(const RepeatedMessages<Message>& messages,
                                                                        const TKVx_IconDictionary* iconDictionary,
                                                                        XEJTravelMode chromeIconTravelModeHint) {
  std::vector<Ptr> notices;
  for (const Message& message : messages)
    notices.push_back(create(withProto(message, iconDictionary, chromeIconTravelModeHint)));
  return notices;
}
