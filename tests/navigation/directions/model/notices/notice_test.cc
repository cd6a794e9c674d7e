#include "navigation/directions/model/notices/notice.h"

#include <gtest/gtest.h>

#include "map_framework/messages/incidents.pb.h"
#include "navigation/directions/model/notices/incident.h"
#include "navigation/directions/model/notices/sample_notices.h"
#include "support/trips/trip_builder.h"

namespace {

using Notice = TKVx_DirectionsNotice;

Notice Read(const std::string& text) {
  return Notice::withProto(MessageFromText<TKVx_QELVDNotice>(text), nullptr, XEJTravelMode::kDriving);
}

TEST(Notice, TheEarliestOfTheMostSevereWins) {
  std::vector notices = FakeNavigationNotices();
  notices.push_back(FakeCrisisNotices()[0]);
  EXPECT_EQ(TKVx_XEJDNoticeMostSevereNoticeFromArray(notices), notices[1]);
  notices.push_back(Notice::create(Read("severity: CRITICAL")));
  EXPECT_EQ(TKVx_XEJDNoticeMostSevereNoticeFromArray(notices), notices.back());
  EXPECT_TRUE(TKVx_XEJDNoticeCompareSeverity(nullptr, notices[2]) < 0);
}

TEST(Notice, NeverRepeatsItsHeadline) {
  EXPECT_EQ(Read("external_summary: 'S'").headline, "S");
  EXPECT_EQ(Read("external_summary: 'S'").externalDescription(), "");
  EXPECT_EQ(Read("headline: 'Jam' external_summary: 'JAM' external_details: 'D'").externalDescription(), "D");
  EXPECT_EQ(Read("headline: 'Jam' external_summary: 'S' external_details: 'D'").externalDescription(), "S · D");
}

TEST(Notice, JoinsItsTitle) {
  const Notice notice = Read(
      "main_title [{ type: 2 text_box { text: 'A' } }, { type: 2 text_box { text: 'B' } }, { type: 20 }, { type: 2 "
      "text_box { text: 'C' } }]");
  EXPECT_EQ(notice.titleWithBulletSeparator(true).string(), "A B • C");
  EXPECT_EQ(notice.titleWithBulletSeparator(false).string(), "A B\nC");
}

TEST(Notice, ReadsTheDetailsOfAProblem) {
  const std::string details =
      R"( problem_details { age { seconds: 43201 formatted_value: 'old' } incident_id: ['7', '8']
      last_updated { seconds: 43200 formatted_value: 'recent' } delay { seconds: 90 } is_demoted: true })";
  const Notice closure = Read("incident_type: 1" + details);
  EXPECT_EQ(closure.ageString, "");
  EXPECT_EQ(closure.lastUpdatedString, "recent");
  EXPECT_EQ(closure.incidentID, 7u);
  EXPECT_EQ(closure.delay, 0);
  EXPECT_EQ(Read("incident_type: 2" + details).ageString, "old");

  const std::string ahead = " on_route_problem_details { distance_ahead { meters: 300 } }";
  EXPECT_EQ(Read("incident_type: 26" + ahead).jamStretch, (TKVx_DirectionsNoticeJamStretch{300, 20}));
  EXPECT_EQ(Read("incident_type: 25" + ahead).jamStretch, (TKVx_DirectionsNoticeJamStretch{300, 2}));
}

TEST(Incident, ConvertsTypes) {
  for (const auto& [notice, type] : {std::pair(0, 1), {4, 16}, {5, 4}, {12, 11}, {13, 1}, {25, 25}}) {
    EXPECT_EQ(TKVDIncidentTypeFromDirectionsNoticeIncidentType(TKVDNoticeIncidentType{notice}), TKVDIncidentType{type});
  }
  EXPECT_EQ(TKVDIncidentTypeFromServerType(12), TKVDIncidentType::kNone);
  EXPECT_EQ(TKVx_VeTypeForIncidentType(TKVDIncidentType{8}, true), 74472);
  EXPECT_EQ(TKVx_VeTypeForIncidentType(TKVDIncidentType{13}, false), 13);
}

TEST(Incident, StaysTheSameIncidentAsItIsResolvedAndCleared) {
  const auto noticed = TKVDIncident::withNotice(
      MessageFromText<TKVx_QELVDNotice>("notice_id: '42' headline: 'Crash' map_icon { variant {} }"), nullptr);
  EXPECT_EQ(noticed.poiIconURL, "");
  const auto detailed =
      TKVDIncident::withIncidentDetails(MessageFromText<TKVx_PRWTrafficIncidentDetails>(R"(incident_id: 42 type: 2
      icon_location { latitude_e6: 1000000 longitude_e6: -2000000 } map_icon_url: '//host/a.png' attribution { provider: 1 })"));
  EXPECT_EQ(detailed, noticed);
  EXPECT_EQ(detailed.type, TKVDIncidentType::kAccident);

  const TKVDIncident cleared = detailed.incidentByMarkingAsCleared();
  EXPECT_TRUE(cleared.isCleared && cleared.isFromRivo);
  EXPECT_EQ(cleared.poiIconURL, "https://host/a.png");
  EXPECT_DOUBLE_EQ(cleared.coordinate.longitude, -2);
  EXPECT_EQ(cleared.type, TKVDIncidentType::kNone);
}

}  // namespace
