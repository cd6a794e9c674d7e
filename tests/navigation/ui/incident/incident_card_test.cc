#include <gmock/gmock.h>

#include "kits/style/images/asset_images.h"
#include "kits/style/resources/assets.h"
#include "map_framework/messages/incidents.pb.h"
#include "map_framework/services/network/connection.h"
#include "navigation/ui/incident/incident_content_view.h"
#include "navigation/ui/incident/incident_header_view.h"
#include "platform/graphics/context.h"
#include "support/platform/scripted_network.h"
#include "support/views/test_window.h"

namespace {

using testing::ElementsAre;

struct Owner : TKVNavigationIncidentHeaderViewDelegate {
  void dismissIncidentHeaderView(TKVNavigationIncidentHeaderView&) override { ++dismissals; }
  void updatedSizeOfIncidentHeaderView(TKVNavigationIncidentHeaderView& card) override {
    height = card.frame().height();
  }

  int dismissals = 0;
  CGFloat height = 0;
};

TKVx_PRWTrafficIncidentsResponseProto Details(const std::string& title) {
  TKVx_PRWTrafficIncidentsResponseProto response;
  response.add_incident_details()->set_caption_text(title);
  return response;
}

class IncidentCardTest : public ViewTest {
 protected:
  IncidentCardTest() { card->setDelegate(owner); }

  std::shared_ptr<ScriptedTransport> server = ScriptedTransport::install();
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  std::shared_ptr<TKVNavigationIncidentHeaderView> card =
      screen.show(MakeView<TKVNavigationIncidentHeaderView>(std::make_shared<TKVDASHConnection>()), {0, 0, 390, 0});
};

TEST_F(IncidentCardTest, WaitsForDetailsAndGoesWhenTheyFail) {
  card->setIncident({.title = "Unresolved", .incidentID = 1});
  EXPECT_THAT(VisibleTexts(*card), ElementsAre());
  EXPECT_EQ(owner->height, 96);
  server->calls().back().respond(Details("Crash"));
  EXPECT_THAT(VisibleTexts(*card), ElementsAre("Crash"));
  EXPECT_EQ(owner->height, 57);

  card->setIncident({.incidentID = 2});
  server->calls().back().respond(TKVx_PRWTrafficIncidentsResponseProto());
  EXPECT_THAT(VisibleTexts(*card), ElementsAre("This incident has been cleared"));

  card->setIncident({.incidentID = 3});
  server->calls().back().fail();
  EXPECT_EQ(owner->dismissals, 1);

  card->setIncident({.incidentID = 4, .isCleared = true});
  EXPECT_THAT(VisibleTexts(*card), ElementsAre("This incident has been cleared")) << "without waiting for details";
}

TEST_F(IncidentCardTest, LateAnswersAboutEarlierIncidentsAreIgnored) {
  card->setIncident({.incidentID = 1});
  const auto first = server->calls().back();
  card->setIncident({.incidentID = 2});
  const auto second = server->calls().back();
  card->setIncident({.title = "Roadworks", .incidentID = 3, .detailsResolved = true});
  first.respond(Details("Crash"));
  second.fail();
  EXPECT_THAT(VisibleTexts(*card), ElementsAre("Roadworks"));
  EXPECT_EQ(owner->dismissals, 0);
}

TEST_F(IncidentCardTest, StacksEveryLineInsideTheCardAndTakesOneReport) {
  card->setIncident({.title = "Road closed",
                     .subtitle = "Bridge repairs",
                     .schedule = "Until Friday",
                     .reportAProblem = "Road is open",
                     .cardIcon = RenderImage({40, 10}, 1, [](CGContext&) {}),
                     .detailsResolved = true,
                     .isFromRivo = true,
                     .type = TKVDIncidentType::kRoadClosed,
                     .lastUpdatedString = "5 min ago"});
  card->layoutIfNeeded();
  EXPECT_THAT(VisibleTexts(*card), ElementsAre("Road closed", "Bridge repairs\nUntil Friday", "5 min ago",
                                               "Reported by Rivo drivers", "ROAD IS OPEN"));
  EXPECT_EQ(FindViews<TKVx_OBRNetworkImageView>(*card).front()->frame().size, (CGSize{33, 24}));
  const auto report = FindViews<UILabel>(*card)[4];
  EXPECT_LT(report->frame().maxY(), card->frame().height());

  int reports = 0;
  const auto observation =
      FindViews<TKVNIncidentContentView>(*card).front()->didTapReportAProblem.observe([&] { ++reports; });
  screen.tap(*report);
  screen.tap(*report);
  EXPECT_EQ(reports, 1);
}

TEST_F(IncidentCardTest, AZoneHasASmallIconAndTheAttributionIsALinkOnlyWhenNotNavigating) {
  const auto view = screen.show(MakeView<TKVNIncidentContentView>(), {0, 0, 390, 200});
  int attributionTaps = 0;
  const auto observation = view->didTapAttribution.observe([&] { ++attributionTaps; });
  for (const bool navigating : {true, false}) {
    const auto object = std::make_shared<TKVNIncidentContentViewObject>();
    object->incident = {.title = "Low emission zone",
                        .cardIcon = RenderImage({40, 10}, 1, [](CGContext&) {}),
                        .detailsResolved = true,
                        .isFromRivo = true,
                        .noticeType = TKVDNoticeType::kRestrictedZone};
    object->navigating = navigating;
    view->updateViewWithObject(object);
    view->layoutIfNeeded();
    EXPECT_EQ(FindViews<TKVx_OBRNetworkImageView>(*view).front()->frame().size, (CGSize{23.33f, 23.33f}));
    EXPECT_EQ(view->contentStyle(), 1);
    const auto attribution = FindViews<LinkLabel>(*view).front();
    ASSERT_EQ(attribution->links().size(), navigating ? 0 : 1) << navigating;
    if (!navigating) screen.tap(*attribution);
  }
  EXPECT_EQ(attributionTaps, 1);
}

TEST_F(IncidentCardTest, KeepsRoomForALinkThatItDoesNotShow) {
  TKVDIncident incident{.title = "Roadworks", .detailsResolved = true};
  incident.urlString = "https://roads.example/works/1";
  card->setIncident(incident);
  EXPECT_EQ(owner->height, 41 + 16 + 60);
  EXPECT_THAT(VisibleTexts(*card), ElementsAre("Roadworks"));
}

TEST_F(IncidentCardTest, ItsMeasuresAddUpToTheHeightOfTheCard) {
  using View = TKVNIncidentContentView;
  EXPECT_EQ(View::contentLeftForStyle(1), 51);
  EXPECT_EQ(View::contentLeftForStyle(0), View::contentLeft());
  const CGFloat width = 390;
  const std::string title = "Roadworks on the long bridge over the river Elbe";
  const CGFloat titleHeight =
      View::titleSizeForText(title, width - View::contentLeft() - View::cancelButtonWidth()).height;
  const CGFloat bodyWidth = width - View::contentLeft() - 8;
  ASSERT_GT(titleHeight, 33) << "two lines";

  const auto object = std::make_shared<TKVNIncidentContentViewObject>();
  object->incident = {.title = title, .detailsResolved = true, .lastUpdatedString = "Updated 5 min ago"};
  EXPECT_EQ(View::heightForObject(*object, width),
            titleHeight + 8 + View::detailsSizeForText("Updated 5 min ago", bodyWidth).height + 16);
  object->incident->lastUpdatedString = "";
  object->incident->isFromRivo = true;
  EXPECT_EQ(View::heightForObject(*object, width), titleHeight + 16 + TKVx_XEJImageSize(asset_ids::kDivider).height +
                                                       View::heightForAttributionConstrainedToWidth(width) + 16);
}

TEST_F(IncidentCardTest, ItsContainerIsMeasuredFromTextsAlone) {
  using View = TKVNIncidentContentView;
  const CGFloat width = 390;
  const auto height = [&](const std::string& report, const std::string& url, const std::string& urlContext,
                          bool loading = false, unsigned style = 0, const std::string& title = "Works") {
    return View::containerViewHeightForTitle(title, "", "", report, url, false, loading, width, urlContext, style);
  };
  const CGFloat bodyWidth = width - View::contentLeft() - 8;
  EXPECT_EQ(height("", "", "", /*loading=*/true), 80);
  EXPECT_EQ(height("", "", ""), 41) << "a short card";
  EXPECT_EQ(height("", "https://roads.example", ""), 41 + 60);
  EXPECT_EQ(height("", "", "Only a caption"), 41) << "no caption without a link";
  EXPECT_EQ(height("", "https://roads.example", "More online"),
            41 + 60 + 25 + View::linkContextSizeForText("More online", bodyWidth).height);
  EXPECT_EQ(height("ROAD IS OPEN", "", ""), 41 + 16 + View::subtitleSizeForText("ROAD IS OPEN", bodyWidth).height);
  const std::string longTitle = "Roadworks on the long bridge over the river Elbe and the roads that lead onto it";
  EXPECT_EQ(height("", "", "", false, 1, longTitle),
            View::titleSizeForText(longTitle, width - 51 - View::cancelButtonWidth()).height);

  const auto object = std::make_shared<TKVNIncidentContentViewObject>();
  object->incident = {.title = "Road closed",
                      .subtitle = "Bridge repairs",
                      .reportAProblem = "Road is open",
                      .detailsResolved = true,
                      .isFromRivo = true,
                      .type = TKVDIncidentType::kRoadClosed,
                      .lastUpdatedString = "5 min ago"};
  EXPECT_EQ(View::heightForObject(*object, width),
            View::containerViewHeightForTitle("Road closed", "Bridge repairs", "5 min ago", "ROAD IS OPEN", "", true,
                                              false, width, "", 0) +
                16);
}

TEST_F(IncidentCardTest, ClosesOnlyForATouchThatEndsOnTheButton) {
  card->setIncident({.title = "Roadworks", .detailsResolved = true});
  const auto button = FindViews<TKVx_FLXButton>(*card).front();
  card->layoutIfNeeded();
  screen.drag(screen.centerOf(*button), {screen.frameOf(*button).minX() - 5, 20});
  EXPECT_EQ(owner->dismissals, 0);
  screen.tap(*button);
  EXPECT_EQ(owner->dismissals, 1);
}

}  // namespace
