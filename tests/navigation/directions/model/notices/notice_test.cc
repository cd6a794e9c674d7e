#include "navigation/directions/model/notices/notice.h"

#include <tuple>

#include <gtest/gtest.h>

#include "kits/style/icons/icon_dictionary.h"
#include "kits/style/renderable/renderable_component.h"
#include "map_framework/messages/incidents.pb.h"
#include "map_framework/messages/notice.pb.h"
#include "map_framework/services/logging_types.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/notices/incident.h"
#include "navigation/directions/model/notices/sample_notices.h"
#include "platform/foundation/archive.h"
#include "platform/graphics/archiving.h"
#include "support/trips/trip_builder.h"

namespace {

using Notice = TKVx_DirectionsNotice;
using tkvcore::model::Rectangle2D;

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

TEST(Notice, RanksCriticalThenAlertThenWarningThenTheRest) {
  using enum TKVDNoticeSeverity;
  const std::tuple<TKVDNoticeSeverity, TKVDNoticeSeverity, bool> greater[] = {
      {kCritical, kAlert, true},
      {kAlert, kWarning, true},
      {kWarning, kInformation, true},
      {kAlert, kCritical, false},
      {kInformation, kWarning, false},
      {kInformation, TKVDNoticeSeverity{9}, false},
      {TKVDNoticeSeverity{9}, kInformation, false},
  };
  for (const auto& [a, b, expected] : greater) {
    EXPECT_EQ(TKVx_XEJDNoticeSeverityGreaterThan(a, b), expected) << static_cast<int>(a) << " " << static_cast<int>(b);
  }
  const auto of = [](TKVDNoticeSeverity severity) { return Notice::create({.severity = severity}); };
  const auto warning = of(kWarning), alert = of(kAlert), otherAlert = of(kAlert);
  EXPECT_TRUE(TKVx_XEJDNoticeCompareSeverity(alert, warning) > 0);
  EXPECT_TRUE(TKVx_XEJDNoticeCompareSeverity(alert, otherAlert) == 0);
  EXPECT_TRUE(TKVx_XEJDNoticeCompareSeverity(nullptr, of(kInformation)) < 0);
  EXPECT_EQ(TKVx_XEJDNoticeWithHighestSeverity(alert, otherAlert), alert) << "a tie keeps the first";
  EXPECT_EQ(TKVx_XEJDNoticeWithHighestSeverity(warning, alert), alert);
  EXPECT_EQ(TKVx_XEJDNoticeMostSevereNoticeFromArray({warning, alert, otherAlert}), alert);
  EXPECT_EQ(TKVx_XEJDNoticeMostSevereNoticeFromArray({}), nullptr);
}

TEST(Notice, TakesEachFieldOfItsMessage) {
  const auto message = MessageFromText<TKVx_QELVDNotice>(R"(
      severity: CRITICAL type: 18 incident_type: 5 side_of_road: LEFT travel_mode: WALK notice_id: '12' ved: 'v'
      headline: 'H' external_summary: 'S' external_details: 'D'
      main_title { type: 2 text_box { text: 'main' } } short_title { type: 2 text_box { text: 'short' } }
      subtitle { type: 2 text_box { text: 'sub' } } short_subtitle { type: 2 text_box { text: 'shortsub' } }
      link { anchor_text: 'More' url: 'https://host/more' } attribution { provider: 1 } chrome_icon { id: 'jam' }
      start_time { utc_seconds: 100 } end_time { utc_seconds: 200 }
      problem_details { ved: 'p' age { seconds: 60 formatted_value: '1 min' }
        last_updated { seconds: 30 formatted_value: 'now' } incident_id: ['5', '6']
        distance_ahead { meters: 400 formatted_value: '400 m' } delay { seconds: 90 }
        jam_stretch { offset_meters: 10 length_meters: 20 }
        visualization { legend_named_styles { callout_text_style: 3 callout_body_style: 4 } }
        user_reports { solicit_more_votes: true confirm_count: 2 deny_count: 1 } })");
  const Notice notice = Notice::withProto(message, nullptr, XEJTravelMode::kBicycling);
  EXPECT_EQ(notice.severity, TKVDNoticeSeverity::kCritical);
  EXPECT_EQ(notice.type, TKVDNoticeType::kTrafficProblem);
  EXPECT_EQ(notice.incidentType, TKVDNoticeIncidentType{5});
  EXPECT_EQ(notice.sideOfRoad, TKVDSide::kLeft);
  EXPECT_EQ(notice.travelMode, XEJTravelMode::kWalking);
  EXPECT_EQ(notice.noticeID, 12u);
  EXPECT_EQ(notice.ved, "p") << "the problem's own";
  EXPECT_EQ(std::tuple(notice.headline, notice.externalSummary, notice.externalDetails), std::tuple("H", "S", "D"));
  EXPECT_EQ(notice.titleWithBulletSeparator(true).string(), "main");
  EXPECT_EQ(notice.shortTitleWithBulletSeparator(true).string(), "short");
  EXPECT_EQ(notice.subtitleWithBulletSeparator(true).string(), "sub");
  EXPECT_EQ(notice.shortSubtitleWithBulletSeparator(true).string(), "shortsub");
  EXPECT_EQ(std::tuple(notice.anchorText, notice.urlString), std::tuple("More", "https://host/more"));
  EXPECT_EQ(notice.attribution, TKVDirectionsNoticeAttribution{1});
  ASSERT_TRUE(notice.startTime && notice.endTime);
  EXPECT_TRUE(notice.startTime->compare(TKVx_XEJTransitDate::withTimestamp(100, "UTC")) == 0);
  EXPECT_TRUE(notice.endTime->compare(TKVx_XEJTransitDate::withTimestamp(200, "UTC")) == 0);
  ASSERT_TRUE(notice.calloutIcon && notice.calloutIconLarge && notice.cardIcon);
  EXPECT_EQ(notice.calloutIcon->iconType(), TKVx_kIconTypeTrafficReportCallout);
  EXPECT_EQ(notice.calloutIconLarge->iconType(), TKVx_kIconTypeTrafficReportCalloutLarge);
  EXPECT_EQ(notice.cardIcon->iconType(), TKVx_kIconTypeTrafficReportCard);
  EXPECT_EQ(notice.cardIcon->travelMode(), XEJTravelMode::kBicycling) << "the hint";
  EXPECT_EQ(std::tuple(notice.ageSeconds, notice.ageString, notice.lastUpdatedSeconds, notice.lastUpdatedString),
            std::tuple(60, "1 min", 30, "now"));
  EXPECT_EQ(notice.incidentIDArray, (std::vector<std::string>{"5", "6"}));
  EXPECT_EQ(notice.incidentID, 5u);
  EXPECT_EQ(std::tuple(notice.distanceAheadMeters, notice.distanceAheadString), std::tuple(400, "400 m"));
  EXPECT_EQ(notice.delay, 90);
  EXPECT_EQ(notice.jamStretch, (TKVx_DirectionsNoticeJamStretch{10, 20}));
  EXPECT_EQ(std::tuple(notice.calloutTextStyle, notice.calloutBodyStyle), std::tuple(3, 4));
  EXPECT_EQ(std::tuple(notice.userReportsSolicitMoreVotes, notice.userReportsConfirmCount, notice.userReportsDenyCount),
            std::tuple(true, 2, 1));

  const Notice bare = Read("");
  EXPECT_EQ(bare.travelMode, XEJTravelMode::kInvalid);
  EXPECT_FALSE(bare.attribution || bare.startTime || bare.endTime || bare.calloutIcon || bare.jamStretch);
  EXPECT_EQ(Read("problem_details {}").ved, "") << "a problem without a ved clears the notice's";
  EXPECT_EQ(Read("ved: 'v'").ved, "v");

  RepeatedMessages<TKVx_QELVDNotice> messages;
  messages.Add()->set_headline("first");
  messages.Add()->set_headline("second");
  const auto notices = Notice::noticesWithNoticeProtos(messages, nullptr, XEJTravelMode::kDriving);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0]->headline, "first");
  EXPECT_EQ(notices[1]->headline, "second");
}

TEST(Notice, TakesTheDetailsOfItsKind) {
  const Notice transit = Read(
      "transit_alert_details { affected_lines { type: 2 text_box { text: 'U2' } } affected_lines_string: 'U2, U3' }");
  ASSERT_EQ(transit.affectedLinesRenderables.size(), 1u);
  EXPECT_EQ(transit.affectedLinesString, "U2, U3");
  EXPECT_TRUE(Read("crisis_details {}").crisisDetails);
  EXPECT_FALSE(Read("problem_details {}").jamStretch) << "a problem without a stretch has none";
  const Notice lines = Read("transit_alert_details { affected_lines { type: 1 icon { id: 'u2' } } }");
  ASSERT_EQ(lines.affectedLinesRenderables.size(), 1u);
  ASSERT_EQ(lines.affectedLinesRenderables[0]->classType(), RenderableClassType::kIcon);
  EXPECT_EQ(static_cast<const TKVx_XEJCRenderableComponentIcon&>(*lines.affectedLinesRenderables[0]).iconType(),
            TKVx_kIconTypeTransitRegular);
  EXPECT_FALSE(Read("").crisisDetails);

  const Notice onRoute = Read(
      "on_route_problem_details { distance_ahead { meters: 300 formatted_value: '300 m' } "
      "callout_text { text_box { text: 'Pothole' } } legend_named_styles { callout_text_style: 5 callout_body_style: 6 "
      "} }");
  EXPECT_EQ(std::tuple(onRoute.distanceAheadMeters, onRoute.distanceAheadString), std::tuple(300, "300 m"));
  ASSERT_TRUE(onRoute.onRouteProblemText);
  EXPECT_EQ(onRoute.onRouteProblemText->text(), "Pothole");
  EXPECT_EQ(std::tuple(onRoute.calloutTextStyle, onRoute.calloutBodyStyle), std::tuple(5, 6));
  EXPECT_FALSE(Read("on_route_problem_details { callout_text {} }").onRouteProblemText);
}

TEST(Notice, WarnsInPlainWordsOrOfALicencePlateRule) {
  const Notice warning = Notice::warningNoticeWithString("Ferry ahead");
  EXPECT_EQ(std::tuple(warning.headline, warning.severity, warning.sideOfRoad),
            std::tuple("Ferry ahead", TKVDNoticeSeverity::kWarning, TKVDSide::kNeither));
  const auto icon = std::make_shared<TKVx_XEJCRenderableComponentIcon>(XEJTravelMode::kDriving, "");
  const Notice plate = Notice::licensePlateNoticeWithString("Even plates today", icon);
  EXPECT_EQ(std::tuple(plate.headline, plate.severity, plate.type, plate.sideOfRoad, plate.calloutIcon),
            std::tuple("Even plates today", TKVDNoticeSeverity::kWarning, TKVDNoticeType::kLicensePlateRestriction,
                       TKVDSide::kNeither, Notice::Icon(icon)));
}

TEST(Notice, ComesBackFromAnArchiveWithItsTitlesAndDetails) {
  TKVDRegisterArchiveClasses();
  Notice notice = Read(R"(severity: CRITICAL type: 18 notice_id: '12' headline: 'H' chrome_icon { id: 'jam' }
      start_time { utc_seconds: 100 } main_title { type: 2 text_box { text: 'main' } } crisis_details {})");
  notice.isResponseLevel = true;
  notice.attribution = TKVDirectionsNoticeAttribution{1};
  notice.ved = "v";
  notice.jamStretch = {{10, 20}};
  notice.delay = 90;
  notice.incidentIDArray = {"5"};
  notice.affectedLinesRenderables = notice.mainTitleArray;
  const auto restored = foundation::UnarchiveObject<Notice>(foundation::ArchiveObject(notice));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ(*restored, notice);
  EXPECT_EQ(restored->type, TKVDNoticeType::kTrafficProblem);
  EXPECT_TRUE(restored->isResponseLevel);
  EXPECT_EQ(restored->attribution, notice.attribution);
  EXPECT_EQ(restored->ved, "v");
  EXPECT_EQ(restored->jamStretch, notice.jamStretch);
  EXPECT_EQ(restored->delay, 90);
  EXPECT_EQ(restored->incidentIDArray, notice.incidentIDArray);
  EXPECT_TRUE(restored->crisisDetails);
  ASSERT_TRUE(restored->calloutIcon && restored->startTime);
  EXPECT_EQ(restored->calloutIcon->iconType(), TKVx_kIconTypeTrafficReportCallout);
  EXPECT_EQ(restored->titleWithBulletSeparator(true).string(), "main");
  EXPECT_EQ(restored->affectedLinesRenderables.size(), 1u);
}

TEST(Notice, SamplesCarryWhatTheyAreGivenAndNothingElse) {
  const TKVx_DirectionsNotice::Icon icon =
      std::make_shared<TKVx_XEJCRenderableComponentIcon>(XEJTravelMode::kDriving, "");
  DirectionsNoticeOptions options{.headline = "H",
                                  .urlString = "https://example.com",
                                  .delay = 90,
                                  .cardIcon = icon,
                                  .calloutBodyStyle = 7,
                                  .jamOffsetMeters = 100,
                                  .jamLengthMeters = 40,
                                  .userReportsConfirmCount = 3,
                                  .type = TKVDNoticeType::kTrafficProblem};
  const Notice::Ptr withoutJam = TestNoticeWithSeverity(TKVDNoticeSeverity::kWarning, options);
  EXPECT_EQ(withoutJam->jamStretch, std::nullopt);
  EXPECT_EQ(withoutJam->severity, TKVDNoticeSeverity::kWarning);
  EXPECT_EQ(withoutJam->type, TKVDNoticeType::kTrafficProblem);
  EXPECT_EQ(withoutJam->urlString, "https://example.com");
  EXPECT_EQ(withoutJam->cardIcon, icon);
  EXPECT_EQ(withoutJam->calloutIcon, nullptr);
  EXPECT_EQ(withoutJam->calloutBodyStyle, 7);
  EXPECT_EQ(withoutJam->userReportsConfirmCount, 3);
  EXPECT_EQ(withoutJam->travelMode, XEJTravelMode::kInvalid);
  options.hasJamStretch = true;
  EXPECT_EQ(TestNoticeWithSeverity(TKVDNoticeSeverity::kWarning, options)->jamStretch,
            (TKVx_DirectionsNoticeJamStretch{100, 40}));

  const Notice::Ptr jam = TestNoticeForTrafficJamCallout(120, icon, 5, true);
  EXPECT_EQ(jam->incidentType, TKVDNoticeIncidentType::kJam);
  EXPECT_EQ(jam->calloutIcon, icon);
  EXPECT_EQ(std::tuple(jam->delay, jam->userReportsConfirmCount, jam->userReportsSolicitMoreVotes),
            std::tuple(120, 5, true));
  EXPECT_EQ(jam->headline, "");

  const Notice::Ptr reported = TestNoticeWithIncidentID(77, 4, 2, TKVDNoticeIncidentType::kAccident);
  EXPECT_EQ(std::tuple(reported->incidentID, reported->userReportsConfirmCount, reported->userReportsDenyCount),
            std::tuple(77u, 4, 2));
  EXPECT_EQ(reported->jamStretch, std::nullopt);
  const Notice::Ptr voted = TestNoticeWithIncidentID(77, 4, 2, true, 300, 50, TKVDNoticeIncidentType::kJam);
  EXPECT_EQ(voted->jamStretch, (TKVx_DirectionsNoticeJamStretch{300, 50}));
  EXPECT_TRUE(voted->userReportsSolicitMoreVotes);
  EXPECT_EQ(voted->incidentType, TKVDNoticeIncidentType::kJam);

  EXPECT_EQ(TestNoticeWithPlaceBusyness("Busy", TKVDNoticeSeverity::kInformation, TKVDNoticeType::kUnspecified, 3)
                ->placeBusyness,
            foundation::Value(3));
  const Notice::Ptr sided = TestNoticeWithHeadline("Toll", TKVDNoticeSeverity::kAlert, TKVDNoticeType::kToll,
                                                   TKVDSide::kLeft, icon, nullptr, 30);
  EXPECT_EQ(std::tuple(sided->sideOfRoad, sided->calloutIcon, sided->delay), std::tuple(TKVDSide::kLeft, icon, 30));
  EXPECT_EQ(TestNoticeWithHeadline("Zone", TKVDNoticeType::kRestrictedZone, icon)->severity,
            TKVDNoticeSeverity::kAlert);
  EXPECT_EQ(FakeNavigationNotices()[2]->externalDetails, "Test external details 3");
}

TEST(Notice, NeverRepeatsItsHeadline) {
  EXPECT_EQ(Read("external_summary: 'S'").headline, "S");
  EXPECT_EQ(Read("external_summary: 'S'").externalSummary, "") << "the summary moves to the headline";
  EXPECT_EQ(Read("headline: 'H' external_details: 'D'").externalDescription(), "D");
  EXPECT_EQ(Read("headline: 'Jam' external_summary: 'S'").externalDescription(), "S");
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
  EXPECT_EQ(Read("incident_type: 1 problem_details { last_updated { seconds: 43201 formatted_value: 'old' } }")
                .lastUpdatedString,
            "")
      << "an old update of a closure goes unmentioned too";

  const std::string ahead = " on_route_problem_details { distance_ahead { meters: 300 } }";
  EXPECT_EQ(Read("incident_type: 26" + ahead).jamStretch, (TKVx_DirectionsNoticeJamStretch{300, 20}));
  EXPECT_EQ(Read("incident_type: 25" + ahead).jamStretch, (TKVx_DirectionsNoticeJamStretch{300, 2}));
}

TEST(Notice, SpacesOnlyTextsThatFollowEachOther) {
  const Notice notice = Read(
      "main_title [{ type: 2 text_box { text: 'A' } }, { type: 5 icon { id: 'bus' } }, { type: 2 text_box { text: "
      "'B' } }]");
  EXPECT_EQ(notice.titleWithBulletSeparator(true).string(), "AB");
  EXPECT_EQ(Read("").titleWithBulletSeparator(true).string(), "");
}

TEST(Notice, ATrendIsLoggedUnderItsOwnElementType) {
  const Notice bare = Read("ved: 'notice' traffic_trend_details {}");
  EXPECT_EQ(bare.ved, "");
  EXPECT_EQ(bare.veType, TKVx_kDRUXTypeForLoggingNone);
  const Notice trend = Read("ved: 'notice' traffic_trend_details { ved: 'trend' ve_type: 12 }");
  EXPECT_EQ(trend.ved, "trend");
  EXPECT_EQ(trend.veType, 12);
  EXPECT_EQ(Read("ved: 'notice'").ved, "notice");
}

TEST(Notice, MovesItsJamAndFixtureAlongTheRoute) {
  Notice jam = Read("problem_details { jam_stretch { offset_meters: 50 length_meters: 20 } }");
  jam.adjustJamStretchForOffsetMeters(100);
  EXPECT_EQ(jam.jamStretch, (TKVx_DirectionsNoticeJamStretch{150, 20}));
  EXPECT_TRUE(jam.jamStretch->description().ends_with("from 150 to 170"));
  EXPECT_EQ((TKVx_DirectionsNoticeJamStretch{10, 5}).hash(), 220u);

  Notice fixture =
      Read("route_fixture_details { distance_ahead { meters: 30 } legend_named_styles { icon_style: 4 } }");
  fixture.adjustRouteFixtureForOffsetMeters(100);
  EXPECT_EQ(fixture.routeFixtureMetersAhead, 130);
  EXPECT_EQ(fixture.routeFixtureIconStyle, 4);
  EXPECT_FALSE(fixture.jamStretch);
  fixture.adjustJamStretchForOffsetMeters(100);
  EXPECT_FALSE(fixture.jamStretch);
}

TEST(Notice, ShowsTheIconInACalloutOnlyForTrafficAndClosures) {
  for (const auto& [type, shown] : {std::pair(18, true), {19, true}, {17, false}, {27, false}}) {
    EXPECT_EQ((Notice{.type = TKVDNoticeType{type}}).iconShouldAppearInCallout(), shown) << type;
  }
}

TEST(Notice, IsTheSameNoticeWhateverItsLoggingIds) {
  const Notice notice = Read("notice_id: '3' headline: 'Toll' severity: WARNING ved: 'a'");
  EXPECT_EQ(notice, Read("notice_id: '3' headline: 'Toll' severity: WARNING ved: 'b'"));
  EXPECT_EQ(notice.hash(), Read("notice_id: '3' headline: 'Toll' severity: WARNING ved: 'b'").hash());
  EXPECT_NE(notice, Read("notice_id: '4' headline: 'Toll' severity: WARNING"));
  for (const char* other :
       {"notice_id: '3' headline: 'Toll' severity: ALERT", "notice_id: '3' headline: 'Tolls' severity: WARNING",
        "notice_id: '3' headline: 'Toll' severity: WARNING external_summary: 'S'",
        "notice_id: '3' headline: 'Toll' severity: WARNING external_details: 'D'"}) {
    EXPECT_NE(notice, Read(other)) << other;
  }
}

TEST(Notice, KeepsTheColoursOfItsTexts) {
  const Notice notice =
      Read("main_title { type: 2 text_box { text: 'Jam' text_color: '#ff0000' background_color: '#0000ff' } }");
  const NSAttributedString title = notice.titleWithBulletSeparator(true);
  EXPECT_EQ(title.attributesAt(0).foregroundColor, UIColor::fromRGB(0xff0000));
  EXPECT_EQ(title.attributesAt(0).backgroundColor, UIColor::fromRGB(0x0000ff));
}

TEST(Incident, ConvertsTypes) {
  for (const auto& [notice, type] : {std::pair(0, 1), {1, 1},   {2, 2},   {3, 3},   {4, 16},  {5, 4},   {6, 5},
                                     {7, 6},          {8, 7},   {9, 8},   {10, 9},  {11, 10}, {12, 11}, {13, 1},
                                     {21, 1},         {22, 22}, {23, 23}, {24, 24}, {25, 25}, {26, 1},  {127, 127}}) {
    EXPECT_EQ(TKVDIncidentTypeFromDirectionsNoticeIncidentType(TKVDNoticeIncidentType{notice}), TKVDIncidentType{type})
        << notice;
  }
  for (const auto& [server, type] : {std::pair(0, 0),
                                     {1, 1},
                                     {11, 11},
                                     {12, 0},
                                     {15, 0},
                                     {16, 16},
                                     {17, 0},
                                     {21, 0},
                                     {22, 22},
                                     {25, 25},
                                     {26, 0},
                                     {127, 127},
                                     {-1, 0}}) {
    EXPECT_EQ(TKVDIncidentTypeFromServerType(server), TKVDIncidentType{type}) << server;
  }
  // Each type is logged under one element type, or another where the caller asks for it.
  const std::tuple<int, int, int> logged[] = {
      {0, TKVx_kDRUXTypeForLoggingNone, TKVx_kDRUXTypeForLoggingNone},
      {1, 5680, 6083},
      {2, 5679, 6080},
      {3, 5678, 6081},
      {4, 52647, 52649},
      {5, 52646, 52648},
      {6, 5427, 6082},
      {7, 5427, 6082},
      {8, 74473, 74472},
      {9, 74113, 73715},
      {10, 74116, 73716},
      {11, 74114, 73717},
      {12, 12, 12},
      {13, 13, 13},
      {15, 15, 15},
      {16, 5427, 6082},
      {17, 17, 17},
      {21, 21, 21},
      {22, 74112, 73718},
      {23, 74115, 73719},
      {24, 74111, 73720},
      {25, 74110, 73721},
      {26, 0, 0},
      {30, 0, 0},
      {127, 5427, 6082},
  };
  for (const auto& [type, veType, alternate] : logged) {
    EXPECT_EQ(TKVx_VeTypeForIncidentType(TKVDIncidentType{type}, false), veType) << type;
    EXPECT_EQ(TKVx_VeTypeForIncidentType(TKVDIncidentType{type}, true), alternate) << type;
  }
}

TEST(Incident, TakesEachFieldOfANoticeOrOfItsDetails) {
  TKVx_IconDictionary icons;
  const auto jam = TKVx_IconResource::create(UIImage(Bitmap::create(3, 2), 1), "jam", TKVx_kIconTypeTrafficIncident,
                                             IconUIContext::kDefault);
  icons.setIconResource(jam, jam->key());
  const auto noticed = TKVDIncident::withNotice(MessageFromText<TKVx_QELVDNotice>(R"(
      notice_id: '42' headline: 'Crash' external_details: 'Two lanes' link { url: 'https://host/crash' }
      problem_details { incident_id: ['7', '8'] } icon_location { lat: 1.5 lng: 2.5 }
      map_icon { variant { url: '//host/p.png' } variant { url: '//host/q.png' } } chrome_icon { id: 'jam' }
      along_the_route_icon_location { lat: 3.5 lng: 4.5 }
      attribution { provider: 1 provider_intent { ios_intent { url: 'partner://open' } } })"),
                                                &icons);
  EXPECT_EQ(noticed.incidentID, 7u) << "the first incident, before the notice";
  EXPECT_EQ(noticed.title, "Crash");
  EXPECT_EQ(noticed.subtitle, "Two lanes");
  EXPECT_EQ(noticed.urlString, "https://host/crash");
  EXPECT_EQ(noticed.coordinate, (TKVCoordinate{1.5, 2.5}));
  EXPECT_EQ(noticed.alongTheRouteCoordinate, (TKVCoordinate{3.5, 4.5}));
  EXPECT_EQ(noticed.poiIconURL, "https://host/p.png");
  EXPECT_EQ(noticed.cardIcon.size(), (CGSize{3, 2}));
  EXPECT_TRUE(noticed.detailsResolved && noticed.isFromRivo);
  EXPECT_EQ(noticed.rivoAttributionURL, "partner://open");
  EXPECT_EQ(noticed.type, TKVDIncidentType::kNone);
  const auto bare = TKVDIncident::withNotice(MessageFromText<TKVx_QELVDNotice>("chrome_icon { id: 'jam' }"), nullptr);
  EXPECT_EQ(bare.incidentID, 0u);
  EXPECT_FALSE(TKVCoordinateIsValid(bare.alongTheRouteCoordinate));
  EXPECT_EQ(bare.cardIcon.size(), (CGSize{0, 0}));
  EXPECT_EQ(
      TKVDIncident::withNotice(MessageFromText<TKVx_QELVDNotice>("chrome_icon { id: 'bus' }"), &icons).cardIcon.size(),
      (CGSize{0, 0}))
      << "only the traffic-incident icon of that id";

  const auto detailed = TKVDIncident::withIncidentDetails(MessageFromText<TKVx_PRWTrafficIncidentDetails>(R"(
      incident_id: 42 type: 12 caption_text: 'Works' freetext: 'Lane closed' schedule_text: 'Nights'
      report_problem_button_text: 'Report' report_problem_sent_text: 'Thanks'
      icon_location { latitude_e6: 1000000 longitude_e6: -2000000 } map_icon_url: 'https://host/a.png'
      info_sheet_icon_url: '//host/b.png' along_the_route_icon_location { latitude_e6: 500000 longitude_e6: 250000 }
      attribution { provider: 2 })"));
  EXPECT_EQ(detailed.incidentID, 42u);
  EXPECT_EQ(detailed.type, TKVDIncidentType::kNone);
  EXPECT_EQ(std::tuple(detailed.title, detailed.subtitle, detailed.schedule, detailed.reportAProblem,
                       detailed.reportAProblemSent),
            std::tuple("Works", "Lane closed", "Nights", "Report", "Thanks"));
  EXPECT_EQ(detailed.coordinate, (TKVCoordinate{1, -2}));
  EXPECT_EQ(detailed.alongTheRouteCoordinate, (TKVCoordinate{0.5, 0.25}));
  EXPECT_EQ(detailed.poiIconURL, "https://host/a.png");
  EXPECT_EQ(detailed.cardIconURL, "https://host/b.png");
  EXPECT_TRUE(detailed.detailsResolved);
  EXPECT_FALSE(detailed.isFromRivo);
  EXPECT_EQ(detailed.description(), "TKVDIncident {title:Works subtitle:Lane closed id:42}");
  EXPECT_FALSE(TKVCoordinateIsValid(
      TKVDIncident::withIncidentDetails(MessageFromText<TKVx_PRWTrafficIncidentDetails>("incident_id: 1"))
          .alongTheRouteCoordinate));
}

TEST(Incident, FromAPointOnTheMapOrARestrictedZone) {
  const auto tapped = TKVDIncident::withPointOfInterest(
      MessageFromText<TKVx_PRWRenderOpInfo>(
          "feature_metadata { incident_metadata { incident_id: 9 incident_type: 13 caption_text: 'Jam' } }"),
      TKVPoint2D::MakeWithLatLong(10, 20));
  EXPECT_EQ(tapped.incidentID, 9u);
  EXPECT_EQ(tapped.title, "Jam");
  EXPECT_EQ(tapped.type, TKVDIncidentType{13}) << "as the map has it";
  EXPECT_NEAR(tapped.coordinate.latitude, 10, 1e-6);
  EXPECT_NEAR(tapped.coordinate.longitude, 20, 1e-6);
  EXPECT_FALSE(tapped.detailsResolved);

  const auto zone = TKVDIncident::withRestrictedZone(
      MessageFromText<TKVx_QELVDRestrictedZone>(R"(feature_id { cell_id: 1 fprint: 2 } name: 'Low emissions'
          description: 'Old diesels pay' url: 'https://host/zone' link_description: 'Rules'
          bound { lo { lat: 1 lng: 2 } hi { lat: 3 lng: 4 } })"),
      UIImage(Bitmap::create(3, 2), 1));
  EXPECT_EQ(std::tuple(zone.title, zone.subtitle, zone.urlString, zone.urlContextString),
            std::tuple("Low emissions", "Old diesels pay", "https://host/zone", "Rules"));
  EXPECT_EQ(zone.noticeType, TKVDNoticeType::kRestrictedZone);
  EXPECT_EQ(zone.featureIdString, TKVFeatureIDToString(TKVFeatureIDMake(1, 2)));
  EXPECT_EQ(zone.cardIcon.size(), (CGSize{3, 2}));
  EXPECT_TRUE(zone.detailsResolved);
  EXPECT_EQ(zone.bounds,
            Rectangle2D::MakeWithPoints(TKVPoint2D::MakeWithLatLong(1, 2), TKVPoint2D::MakeWithLatLong(3, 4)));
  EXPECT_FALSE(TKVDIncident::withRestrictedZone({}, {}).bounds.IsValid());

  const TKVDIncident copy = zone.copy();
  EXPECT_EQ(copy.title, "Low emissions");
  EXPECT_EQ(copy.noticeType, TKVDNoticeType::kUnspecified);
  EXPECT_EQ(copy.urlContextString, "");
  EXPECT_EQ(copy.featureIdString, "");
  EXPECT_FALSE(copy.bounds.IsValid());
  EXPECT_TRUE(copy.detailsResolved);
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

TEST(Incident, FromATrafficReportLetsDriversVoteOnlyOnceSomeHave) {
  const std::string report =
      "notice_id: '9' type: 18 main_title [{ type: 2 text_box { text: 'Jam' } }, { type: 20 }, { type: 2 text_box { "
      "text: 'ahead' } }] chrome_icon { id: 'jam' } subtitle { type: 2 text_box { "
      "text: '2 km' } } link { url: 'https://host/jam' } problem_details { age { formatted_value: '5 min ago' } "
      "last_updated { formatted_value: 'now' } incident_id: '77' ";
  const Rectangle2D bounds = Rectangle2D::MakeWithPoints({1, 1}, {9, 9});
  const TKVDIncident incident = TKVDIncident::withDirectionsNotice(Read(report + "user_reports { deny_count: 1 } }"),
                                                                   bounds, /*reportedIncident=*/false);
  EXPECT_EQ(incident.incidentID, 77u);
  EXPECT_EQ(incident.title, "Jam\nahead") << "without bullets";
  EXPECT_NE(incident.cardIcon.size(), (CGSize{0, 0})) << "the notice's card icon";
  EXPECT_EQ(incident.subtitle, "2 km");
  EXPECT_EQ(incident.urlString, "https://host/jam");
  EXPECT_EQ(incident.lastUpdatedString, "");
  EXPECT_EQ(incident.type, TKVDIncidentType::kJam);
  EXPECT_EQ(incident.noticeType, TKVDNoticeType::kTrafficProblem);
  EXPECT_EQ(incident.bounds, bounds);
  EXPECT_FALSE(TKVCoordinateIsValid(incident.coordinate));
  EXPECT_TRUE(incident.detailsResolved);
  EXPECT_TRUE(incident.isUserModerationEnabled());

  const TKVDIncident reported = TKVDIncident::withDirectionsNotice(Read(report + "}"), bounds, true);
  EXPECT_EQ(reported.subtitle, "5 min ago");
  EXPECT_EQ(reported.lastUpdatedString, "now");
  EXPECT_FALSE(reported.isUserModerationEnabled());
  const TKVDIncident confirmed =
      TKVDIncident::withDirectionsNotice(Read(report + "user_reports { confirm_count: 2 } }"), bounds, false);
  EXPECT_EQ(confirmed.userReportsConfirmCount, 2);
  EXPECT_TRUE(confirmed.isUserModerationEnabled());
  EXPECT_EQ(TKVDIncident::withDirectionsNotice(Read("notice_id: '9'"), bounds, false).incidentID, 9u);
}

TEST(Incident, CreditsThePartnerOnlyForItsOwnReports) {
  const struct {
    const char* attribution;
    bool fromPartner;
    const char* url;
  } cases[] = {
      {"provider: 1 provider_intent { ios_intent { url: 'partner://open' } }", true, "partner://open"},
      {"provider: 1 provider_intent {}", true, ""},
      {"provider: 2 provider_intent { ios_intent { url: 'other://open' } }", false, ""},
  };
  for (const auto& [attribution, fromPartner, url] : cases) {
    TKVDIncident incident;
    incident.populateWithAttribution(MessageFromText<TKVx_QELVDAttribution>(attribution));
    EXPECT_EQ(incident.isFromRivo, fromPartner) << attribution;
    EXPECT_EQ(incident.rivoAttributionURL, url) << attribution;
  }
}

TEST(Incident, ComesBackFromAnArchiveWithoutItsBounds) {
  const TKVDIncident incident{.title = "Works",
                              .coordinate = {1, 2},
                              .incidentID = 5,
                              .cardIcon = UIImage(Bitmap::create(3, 2), 2),
                              .alongTheRouteCoordinate = {3, 4},
                              .isFromRivo = true,
                              .isCleared = true,
                              .type = TKVDIncidentType::kConstruction,
                              .noticeType = TKVDNoticeType::kRestrictedZone,
                              .userReportsDenyCount = 1,
                              .urlContextString = "Rules",
                              .lastUpdatedString = "now",
                              .bounds = Rectangle2D::MakeWithPoints({1, 1}, {9, 9})};
  const auto restored = foundation::UnarchiveObject<TKVDIncident>(foundation::ArchiveObject(incident));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ(restored->title, "Works");
  EXPECT_EQ(restored->coordinate, (TKVCoordinate{1, 2}));
  EXPECT_EQ(restored->alongTheRouteCoordinate, (TKVCoordinate{3, 4}));
  EXPECT_EQ(restored->cardIcon.size(), (CGSize{1.5, 1}));
  EXPECT_EQ(restored->type, TKVDIncidentType::kConstruction);
  EXPECT_TRUE(restored->isUserModerationEnabled());
  EXPECT_EQ(restored->incidentID, 5u);
  EXPECT_TRUE(restored->isFromRivo && restored->isCleared);
  EXPECT_EQ(restored->noticeType, TKVDNoticeType::kRestrictedZone);
  EXPECT_EQ(std::tuple(restored->urlContextString, restored->lastUpdatedString), std::tuple("Rules", "now"));
  EXPECT_TRUE(restored->copy().isCleared) << "a copy stays cleared";
  EXPECT_FALSE(restored->bounds.IsValid());
}

}  // namespace
