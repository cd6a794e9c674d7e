#include "navigation/directions/model/notices/sample_notices.h"

#include "map_framework/messages/notice.pb.h"

namespace {

using Notice = TKVx_DirectionsNotice;
using enum TKVDNoticeSeverity;

Notice::Ptr NavigationNotice(const std::string& number, TKVDNoticeSeverity severity, TKVDNoticeType type) {
  return TestNoticeWithHeadline("Test headline " + number, "Test external summary " + number,
                                "Test external details " + number, severity, type, TKVDSide::kRight);
}

TKVx_DirectionsNoticeJamStretch JamStretch(uint32_t offsetMeters, uint32_t lengthMeters) {
  return {.offsetMeters = static_cast<int32_t>(offsetMeters), .lengthMeters = static_cast<int32_t>(lengthMeters)};
}

Notice::Ptr CrisisNotice(const std::string& headline, bool withLink) {
  TKVx_QELVDNotice message;
  message.set_severity(TKVx_QELVDNotice::ALERT);
  message.set_type(TKVx_QELVDNotice::CRISIS);
  message.set_headline(headline);
  message.set_external_summary("Test summary");
  if (withLink) {
    message.mutable_link()->set_anchor_text("Text link anchor text");
    message.mutable_link()->set_url("https://example.com/crisis");
  }
  return Notice::create(Notice::withProto(message, nullptr, XEJTravelMode::kDriving));
}

}  // namespace

std::vector<Notice::Ptr> FakeTransitNotices() {
  return {
      TestNoticeWithHeadline("The lifts at Harbour Station are out of service until further notice",
                             "There is no step-free access to the northbound platforms",
                             "Stay on to Market Square and take the replacement bus, which leaves every ten minutes.",
                             kInformation, TKVDNoticeType::kUnspecified, TKVDSide::kNeither),
      TestNoticeWithHeadline("No trains run between Market Square and the airport this weekend",
                             "The line is closed while the signals are replaced",
                             "Tickets are accepted on local buses. Allow an extra forty minutes for your journey.",
                             kAlert, TKVDNoticeType::kUnspecified, TKVDSide::kNeither),
  };
}

std::vector<Notice::Ptr> FakeNavigationNotices() {
  return {NavigationNotice("1", kWarning, TKVDNoticeType::kSeasonalClosure),
          NavigationNotice("2", kAlert, TKVDNoticeType::kPartialToll),
          NavigationNotice("3", kInformation, TKVDNoticeType::kDestinationSide)};
}

std::vector<Notice::Ptr> FakeCrisisNotices() {
  return {CrisisNotice("Crisis with URL Link", true), CrisisNotice("Crisis without URL Link", false)};
}

Notice::Ptr TestNoticeWithHeadline(std::string headline, TKVDNoticeSeverity severity, TKVDNoticeType type,
                                   TKVDSide sideOfRoad, Notice::Icon calloutIcon, Notice::Icon cardIcon, double delay) {
  return Notice::create({.headline = std::move(headline),
                         .severity = severity,
                         .type = type,
                         .sideOfRoad = sideOfRoad,
                         .calloutIcon = std::move(calloutIcon),
                         .cardIcon = std::move(cardIcon),
                         .delay = delay});
}

Notice::Ptr TestNoticeWithHeadline(std::string headline, std::string externalSummary, std::string externalDetails,
                                   TKVDNoticeSeverity severity, TKVDNoticeType type, TKVDSide sideOfRoad) {
  return Notice::create({.headline = std::move(headline),
                         .externalSummary = std::move(externalSummary),
                         .externalDetails = std::move(externalDetails),
                         .severity = severity,
                         .type = type,
                         .sideOfRoad = sideOfRoad});
}

Notice::Ptr TestNoticeWithSeverity(TKVDNoticeSeverity severity, const DirectionsNoticeOptions& options) {
  Notice notice{.headline = options.headline,
                .externalSummary = options.externalSummary,
                .severity = severity,
                .type = options.type,
                .urlString = options.urlString,
                .calloutIcon = options.calloutIcon,
                .cardIcon = options.cardIcon,
                .calloutTextStyle = options.calloutTextStyle,
                .calloutBodyStyle = options.calloutBodyStyle,
                .delay = options.delay,
                .userReportsSolicitMoreVotes = options.userReportsSolicitMoreVotes,
                .userReportsConfirmCount = options.userReportsConfirmCount};
  if (options.hasJamStretch) notice.jamStretch = JamStretch(options.jamOffsetMeters, options.jamLengthMeters);
  return Notice::create(std::move(notice));
}

Notice::Ptr TestNoticeForTrafficJamCallout(double delay, Notice::Icon icon, int32_t userReportsConfirmCount,
                                           bool userReportsSolicitMoreVotes) {
  return Notice::create({.incidentType = TKVDNoticeIncidentType::kJam,
                         .calloutIcon = std::move(icon),
                         .delay = delay,
                         .userReportsSolicitMoreVotes = userReportsSolicitMoreVotes,
                         .userReportsConfirmCount = userReportsConfirmCount});
}

Notice::Ptr TestNoticeWithURLString(std::string headline, TKVDNoticeSeverity severity, TKVDNoticeType type,
                                    std::string urlString) {
  return Notice::create(
      {.headline = std::move(headline), .severity = severity, .type = type, .urlString = std::move(urlString)});
}

Notice::Ptr TestNoticeWithPlaceBusyness(std::string headline, TKVDNoticeSeverity severity, TKVDNoticeType type,
                                        foundation::Value placeBusyness) {
  return Notice::create(
      {.headline = std::move(headline), .severity = severity, .type = type, .placeBusyness = std::move(placeBusyness)});
}

Notice::Ptr TestNoticeWithHeadline(std::string headline, TKVDNoticeType type, Notice::Icon calloutIcon) {
  return Notice::create({.headline = std::move(headline), .type = type, .calloutIcon = std::move(calloutIcon)});
}

Notice::Ptr TestNoticeWithIncidentID(uint64_t incidentID, int32_t userReportsConfirmCount, int32_t userReportsDenyCount,
                                     TKVDNoticeIncidentType incidentType) {
  return Notice::create({.incidentType = incidentType,
                         .incidentID = incidentID,
                         .userReportsConfirmCount = userReportsConfirmCount,
                         .userReportsDenyCount = userReportsDenyCount});
}

Notice::Ptr TestNoticeWithIncidentID(uint64_t incidentID, int32_t userReportsConfirmCount, int32_t userReportsDenyCount,
                                     bool userReportsSolicitMoreVotes, uint32_t jamStretchOffsetMeters,
                                     uint32_t jamStretchLengthMeters, TKVDNoticeIncidentType incidentType) {
  return Notice::create({.incidentType = incidentType,
                         .jamStretch = JamStretch(jamStretchOffsetMeters, jamStretchLengthMeters),
                         .incidentID = incidentID,
                         .userReportsSolicitMoreVotes = userReportsSolicitMoreVotes,
                         .userReportsConfirmCount = userReportsConfirmCount,
                         .userReportsDenyCount = userReportsDenyCount});
}
