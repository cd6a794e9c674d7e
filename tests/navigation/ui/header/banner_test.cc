#include "header_fixture.h"
#include "map_framework/services/analytics.h"
#include "navigation/ui/style/navigation_metrics.h"

namespace {

using testing::ElementsAre;
using Banner = HeaderTest;

/// The second turn comes that long after the first.
TKVDTrip::Ptr TwoTurns(double meters, double seconds, const std::string& firstTurn = "") {
  TripBuilder trip;
  trip.depart("High Street").drive(6000).turnRight("Mill Lane").with(firstTurn);
  return trip.drive(meters, seconds).turnLeft("Quay").drive(100).arrive().build();
}

TEST_F(Banner, ShowsPictureAndDistanceOnlyWithinReachOfTheManeuver) {
  const auto picture = [&] { return FindViews<UIImageView>(*header->currentPageView()).back(); };
  approach(TwoTurns(900, 90), 1, 4900);
  EXPECT_THAT(texts(), ElementsAre("Mill Lane", "4.9km"));
  EXPECT_FALSE(picture()->isHidden());
  EXPECT_EQ(screen.frameOf(*picture()).size, (CGSize{40, 40}));
  EXPECT_EQ(header->contentHeight(), 88);

  approach(TwoTurns(900, 90), 1, 4901);
  EXPECT_THAT(texts(), ElementsAre("Stay on High Street \n4.9km to \uFFFC Mill Lane"));
  EXPECT_TRUE(picture()->isHidden());
  approach(TwoTurns(900, 90), 1, 0);
  EXPECT_THAT(texts(), ElementsAre("Mill Lane")) << "no distance at the maneuver";
}

TEST_F(Banner, ChangesFormAsTheDriverCrossesTheLongDistanceThreshold) {
  const auto trip = TwoTurns(900, 90);
  for (const int meters : {4960, 4901}) approach(trip, 1, meters);
  EXPECT_THAT(texts(), ElementsAre("Stay on High Street \n4.9km to \uFFFC Mill Lane"));
  approach(trip, 1, 4900);
  EXPECT_THAT(texts(), ElementsAre("Mill Lane", "4.9km")) << "the same distance text, but the other form";
}

TEST_F(Banner, IsLowerInTheCompactLayoutAndTallerByItsInsets) {
  using enum TKVNavHeaderViewLayout;
  const struct {
    TKVNavHeaderViewLayout layout;
    CGFloat content;
  } cases[] = {{kUnspecified, 88}, {kRegular, 88}, {kVerticallyCompact, 48}};
  const auto banner = MakeView<TKVNavHeaderBannerView>(*TKVx_InjectTKVClientParameters(), defaults);
  banner->setContentInsets({.top = 5, .left = 7, .bottom = 3, .right = 9});
  for (const auto& [layout, content] : cases) {
    banner->setHeaderViewLayout(layout);
    EXPECT_EQ(banner->contentHeightForHeaderViewLayout(layout), content);
    EXPECT_EQ(banner->contentHeight(), content);
    EXPECT_EQ(banner->backgroundViewHeight(), content + 8);
  }
}

TEST_F(Banner, CountsAMissingShieldOnce) {
  const auto trip = TwoTurns(900, 90, R"(step_cue { name: "A9" icon { variant { url: "https://x/a9" } } })");
  for (const int meters : {800, 790, 600}) approach(trip, 1, meters);
  EXPECT_THAT(texts(), ElementsAre("Mill Lane\nA9", "600m"));
  EXPECT_THAT(TKVx_InjectTKVAnalyticsLogging()->histogram(1821), ElementsAre(testing::Pair(0, 1)));
}

TEST_F(Banner, HintsAtAManeuverThatFollowsClosely) {
  const struct {
    double meters, seconds;
    int step, metersToStep;
    bool shown;
  } cases[] = {{500, 61, 1, 300, true},
               {501, 61, 1, 300, false},
               {900, 60, 1, 4900, true},
               {100, 10, 1, 4901, false},
               {100, 10, 2, 50, false}};
  for (const auto& [meters, seconds, step, metersToStep, shown] : cases) {
    approach(TwoTurns(meters, seconds), step, metersToStep);
    EXPECT_EQ(showsThen(), shown) << meters << " m, " << seconds << " s, step " << step;
  }
}

TEST_F(Banner, KeepsTheHintAsWishedAcrossReloads) {
  approach(TwoTurns(100, 10), 1, 300);
  header->reloadStepData();
  EXPECT_TRUE(showsThen()) << "with the same guidance state";
  EXPECT_EQ(header->extraViewBounds().origin, (CGPoint{8, 96}));

  header->setNextStepHintHidden(true, /*animated=*/true);
  EXPECT_TRUE(showsThen()) << "while it slides away";
  settle();
  EXPECT_FALSE(showsThen());
  header->reloadStepData();
  EXPECT_FALSE(showsThen());
  for (const bool minimize : {true, false}) header->minimizeHeader(minimize, /*animated=*/false);
  EXPECT_FALSE(showsThen());
}

TEST_F(Banner, LanesTakeTheHintsPlaceOnceGuidancePreparesForTheStep) {
  const auto trip = TwoTurns(100, 10, kTwoLanes);
  const int prepare = trip->allSteps()[1]->guidanceEvents.front()->guidanceIndex;
  approach(trip, 1, 800, prepare - 1);
  EXPECT_TRUE(showsThen() && !showsLanes());
  approach(trip, 1, 400, prepare);
  EXPECT_TRUE(showsLanes() && !showsThen());
  EXPECT_EQ(header->extraViewBounds(), CGRect(8, 96, 374, 52));
  EXPECT_EQ(header->contentHeight(), 88 + 52);

  header->minimizeHeader(true, /*animated=*/true);
  settle();
  EXPECT_FALSE(showsLanes() || showsThen());
  header->minimizeHeader(false, /*animated=*/true);
  settle();
  EXPECT_TRUE(showsLanes() && !showsThen());

  approach(trip, 0, 0);
  header->setSelectedPageIndex(1, /*animated=*/false);
  EXPECT_TRUE(showsLanes()) << "a step that is looked at ahead always shows them";
}

TEST_F(Banner, IsSquareWhereAStripJoinsItInEitherDirection) {
  const uint32_t card = TKVNavigationColorService()->turnByTurnSurface().components().argb();
  const auto squareCorners = [&] {
    return std::string(screen.pixel({9, 95}) == card ? "left" : "") + (screen.pixel({381, 95}) == card ? "right" : "");
  };
  approach(TwoTurns(900, 90), 1, 300);
  EXPECT_EQ(squareCorners(), "");
  EXPECT_EQ(screen.pixel({1, 1}), TKVx_InjectWEFColor()->onConstantDarkVariant().components().argb())
      << "the band behind the pages shows beside the card";
  approach(TwoTurns(900, 90, kTwoLanes), 1, 300, /*guidanceIndex=*/9);
  EXPECT_EQ(squareCorners(), "leftright");
  approach(TwoTurns(100, 10), 1, 300);
  EXPECT_EQ(squareCorners(), "left");
  screen.setRightToLeft(true);
  EXPECT_EQ(squareCorners(), "right");
  EXPECT_EQ(header->extraViewBounds().maxX(), 382);
}

TEST_F(Banner, OnlyTheCurrentPageTakesTheApplicationsColours) {
  approach(TwoTurns(100, 10), 1, 300);
  const CGPoint card = {200, 12}, strip = {14, 102};
  header->setPrimaryBackgroundColor(UIColor::redColor());
  header->setSecondaryBackgroundColor(UIColor::greenColor());
  header->setPrimaryBackgroundColorForNightMode(UIColor::blueColor());
  EXPECT_EQ(screen.pixel(card), 0xFFFF0000);
  header->setNightMode(true);
  EXPECT_EQ(screen.pixel(card), 0xFF0000FF);
  EXPECT_EQ(screen.pixel(strip), 0xFF00FF00);

  header->setSelectedPageIndex(1, /*animated=*/false);
  EXPECT_EQ(screen.pixel(card), TKVNavigationColorService()->turnByTurnSwipeSurface().components().argb());
  header->setBackgroundAlpha(-0.2);
  EXPECT_EQ(header->backgroundAlpha(), 0);
  EXPECT_EQ(screen.pixel({370, 30}), 0xFFFFFFFF);
}

TEST_F(Banner, FarFromTheManeuverItsStripsWaitWhereTheyWere) {
  const auto trip = TwoTurns(900, 90, kTwoLanes);
  approach(trip, 1, 4901, /*guidanceIndex=*/9);
  const auto page = header->currentPageView();
  const CGRect waiting = page->laneGuidanceView()->frame();
  header->setFrame({0, 0, 320, header->frame().height()});
  header->layoutIfNeeded();
  page->layoutIfNeeded();
  ASSERT_EQ(page->bounds().width(), 320);
  EXPECT_EQ(page->laneGuidanceView()->frame(), waiting) << "not laid out while hidden";
  approach(trip, 1, 300, /*guidanceIndex=*/9);
  EXPECT_TRUE(showsLanes());
  EXPECT_LT(header->currentPageView()->laneGuidanceView()->frame().maxX(), 320);
}

TEST_F(Banner, ANightColourStoredAloneWaitsForTheNextRedraw) {
  approach(TwoTurns(100, 10), 1, 300);
  header->setNightMode(true);
  TKVNavHeaderBannerView& page = *header->currentPageView();
  const CGPoint card = {200, 12}, strip = {14, 102};
  const uint32_t surface = screen.pixel(card), stripSurface = screen.pixel(strip);
  page.setPrimaryBackgroundColorForNightMode(UIColor::redColor());
  page.setSecondaryBackgroundColorForNightMode(UIColor::greenColor());
  EXPECT_EQ(page.primaryBackgroundColorForNightMode(), UIColor::redColor());
  EXPECT_EQ(screen.pixel(card), surface);
  EXPECT_EQ(screen.pixel(strip), stripSurface);
  page.setPrimaryBackgroundColorNightMode(UIColor::blueColor());
  EXPECT_EQ(screen.pixel(card), 0xFF0000FF);
  EXPECT_EQ(screen.pixel(strip), 0xFF00FF00) << "the stored strip colour comes with the redraw";
  page.setSecondaryBackgroundColorNightMode(UIColor::redColor());
  EXPECT_EQ(screen.pixel(strip), 0xFFFF0000);
}

TEST_F(Banner, TheClassicArrowsFitTheirImagesFromTheStart) {
  makeHeader<TKVNavHeaderView>(/*kv8=*/false);
  const auto banner = MakeView<TKVNavHeaderBannerView>(*TKVx_InjectTKVClientParameters(), defaults);
  for (const auto& arrow : {banner->arrowLeftButton(), banner->arrowRightButton()}) {
    const UIImage image = arrow->imageForState(UIControlStateNormal);
    ASSERT_TRUE(image);
    EXPECT_EQ(arrow->frame().size, (CGSize{image.size().width + 10, image.size().height})) << "the image and padding";
    EXPECT_EQ(arrow->autoresizingMask(), 44u) << "kept to the top left as the banner grows";
  }
  EXPECT_EQ(banner->arrowRightButton()->frame().maxX(), banner->bounds().width());
}

TEST_F(Banner, PutsTheInstructionOnOneLineWhenCompact) {
  makeHeader<TKVNavHeaderView>(/*kv8=*/false, TKVNavHeaderViewLayout::kVerticallyCompact);
  approach(TwoTurns(900, 90, R"(step_cue { type: TOWARD_NAME name: "Town" })"), 1, 300);
  EXPECT_THAT(texts(), ElementsAre("Mill Lane  Town", "300m"));
  EXPECT_EQ(header->contentHeight(), 48);
  EXPECT_EQ(header->actionViewHeight(), 96);
  header->minimizeHeader(true, /*animated=*/false);
  EXPECT_EQ(header->actionViewHeight(), 48);
}

}  // namespace
