#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "navigation/directions/model/notices/notice.h"
#include "platform/foundation/value.h"

// Notices for trying out the views that show them.

/// Two with texts long enough to wrap.
std::vector<TKVx_DirectionsNotice::Ptr> FakeTransitNotices();
/// A warning, an alert and a piece of information.
std::vector<TKVx_DirectionsNotice::Ptr> FakeNavigationNotices();
/// One with a link and one without.
std::vector<TKVx_DirectionsNotice::Ptr> FakeCrisisNotices();

/// The choices of `TestNoticeWithSeverity`.
struct DirectionsNoticeOptions {
  std::string headline = {};
  std::string externalSummary = {};
  std::string urlString = {};
  double delay = 0;  ///< Seconds.
  TKVx_DirectionsNotice::Icon calloutIcon = {};
  TKVx_DirectionsNotice::Icon cardIcon = {};
  int32_t calloutTextStyle = 0;
  int32_t calloutBodyStyle = 0;
  bool hasJamStretch = false;
  uint32_t jamOffsetMeters = 0;
  uint32_t jamLengthMeters = 0;
  bool userReportsSolicitMoreVotes = false;
  int32_t userReportsConfirmCount = 0;
  TKVDNoticeType type = TKVDNoticeType::kUnspecified;
};

// Each of these sets only the fields it is given; the others are those of an empty notice.

TKVx_DirectionsNotice::Ptr TestNoticeWithHeadline(std::string headline, TKVDNoticeSeverity severity,
                                                  TKVDNoticeType type, TKVDSide sideOfRoad,
                                                  TKVx_DirectionsNotice::Icon calloutIcon,
                                                  TKVx_DirectionsNotice::Icon cardIcon, double delay);
TKVx_DirectionsNotice::Ptr TestNoticeWithHeadline(std::string headline, std::string externalSummary,
                                                  std::string externalDetails, TKVDNoticeSeverity severity,
                                                  TKVDNoticeType type, TKVDSide sideOfRoad);
/// With a jam stretch only when `options` asks for one.
TKVx_DirectionsNotice::Ptr TestNoticeWithSeverity(TKVDNoticeSeverity severity, const DirectionsNoticeOptions& options);
/// A jam.
TKVx_DirectionsNotice::Ptr TestNoticeForTrafficJamCallout(double delay, TKVx_DirectionsNotice::Icon icon,
                                                          int32_t userReportsConfirmCount,
                                                          bool userReportsSolicitMoreVotes);
TKVx_DirectionsNotice::Ptr TestNoticeWithURLString(std::string headline, TKVDNoticeSeverity severity,
                                                   TKVDNoticeType type, std::string urlString);
TKVx_DirectionsNotice::Ptr TestNoticeWithPlaceBusyness(std::string headline, TKVDNoticeSeverity severity,
                                                       TKVDNoticeType type, foundation::Value placeBusyness);
TKVx_DirectionsNotice::Ptr TestNoticeWithHeadline(std::string headline, TKVDNoticeType type,
                                                  TKVx_DirectionsNotice::Icon calloutIcon);
TKVx_DirectionsNotice::Ptr TestNoticeWithIncidentID(uint64_t incidentID, int32_t userReportsConfirmCount,
                                                    int32_t userReportsDenyCount, TKVDNoticeIncidentType incidentType);
TKVx_DirectionsNotice::Ptr TestNoticeWithIncidentID(uint64_t incidentID, int32_t userReportsConfirmCount,
                                                    int32_t userReportsDenyCount, bool userReportsSolicitMoreVotes,
                                                    uint32_t jamStretchOffsetMeters, uint32_t jamStretchLengthMeters,
                                                    TKVDNoticeIncidentType incidentType);
