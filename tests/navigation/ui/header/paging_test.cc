#include "header_fixture.h"
#include "kits/style/appearance/style.h"
#include "map_framework/services/services.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "navigation/telemetry/usage/user_event_logger.h"
#include "navigation/ui/style/navigation_metrics.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Header = HeaderTest;

TEST_F(Header, ReportsASwipeButNotItsOwnersMoves) {
  for (const bool rightToLeft : {false, true}) {
    screen.setRightToLeft(rightToLeft);
    owner->selections.clear();
    const auto trip = TownTrip().build();
    approach(trip, 1, 120);
    header->setSelectedStep(trip->allSteps()[3], /*animated=*/true);
    settle();
    header->setSelectedStep(trip->allSteps()[0], /*animated=*/false);
    EXPECT_EQ(header->selectedStep(), trip->allSteps()[3]) << "a step behind the driver has no page";
    header->setSelectedPageIndex(0, /*animated=*/false);
    EXPECT_THAT(owner->selections, IsEmpty());

    screen.pan({rightToLeft ? 60.0 : 330.0, 50}, {rightToLeft ? 330.0 : 60.0, 50});
    settle();
    EXPECT_THAT(owner->selections, ElementsAre("Turn left onto Quay"));
    EXPECT_THAT(texts(), ElementsAre("Quay", "300m"));
  }
}

TEST_F(Header, AnotherPagingViewTakesThePlaceOfTheFirst) {
  const auto trip = TownTrip().build();
  approach(trip, 1, 120);
  header->setPrimaryBackgroundColor(UIColor::redColor());
  const auto shown = texts();
  const auto first = header->scrollView();
  const auto second = MakeView<TKVNavStepPagingScrollView>(TKVNavHeaderViewLayout::kRegular, /*navKV8Enabled=*/true);
  header->setScrollView(nullptr);
  EXPECT_EQ(header->scrollView(), first);
  header->setScrollView(second);
  EXPECT_EQ(header->scrollView(), second);
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(second->superview(), header.get());
  EXPECT_EQ(header->primaryBackgroundColor(), UIColor::redColor()) << "the header's look goes with it";
  settle();
  EXPECT_EQ(texts(), shown);

  screen.pan({330, 50}, {60, 50});
  settle();
  EXPECT_THAT(owner->selections, ElementsAre("Turn left onto Quay")) << "heard from the new view";
}

TEST_F(Header, ASwipeSurvivesTheReloadsOfAMovingCar) {
  approach(TownTrip().build(), 1, 120);
  screen.touch(UITouchPhase::kBegan, {350, 50});
  for (int x = 320; x >= 50; x -= 30) {
    dispatch::RunFor(0.05);
    screen.touch(UITouchPhase::kMoved, {static_cast<CGFloat>(x), 50});
    header->stepDataSource()->setMetersToFirstStep(x / 3);
    header->reloadStepData();
  }
  screen.touch(UITouchPhase::kEnded, {50, 50});
  header->reloadStepData();
  settle();
  EXPECT_THAT(owner->selections, ElementsAre("Turn left onto Quay"));
  EXPECT_EQ(screen.frameOf(*header->currentPageView()).minX(), 0);
}

TEST_F(Header, PagesFollowTheCurrentStepAndTheRoute) {
  const auto trip = TownTrip().build(), other = TownTrip().build();
  auto& source = *header->stepDataSource();
  source.setRoute(trip, trip->allSteps()[2], nullptr);
  source.setRoute(trip->tripWithUpdatedTime(1), other->allSteps()[1], nullptr);
  EXPECT_EQ(source.pageIndexOfStep(trip->allSteps()[2]), 0);
  source.setRoute(other, trip->allSteps()[2], nullptr);
  EXPECT_EQ(source.pageIndexOfStep(other->allSteps()[2]), 2);
}

TEST_F(Header, EachArrivalNamesItsOwnStop) {
  const auto trip = TripBuilder().depart("A").drive(100).arrive("Shop").depart("B").drive(200).arrive("Home").build();
  approach(trip, 1, 100);
  EXPECT_THAT(texts(), ElementsAre("Shop", "100m"));
  header->setSelectedPageIndex(2, /*animated=*/false);
  EXPECT_THAT(texts(), ElementsAre("Home", "200m"));

  TKVDStepValues beyond = *trip->allSteps().back();
  beyond.pointIndex = 99;
  header->stepDataSource()->setSteps({TKVDStep::create(beyond)}, nullptr);
  header->reloadStepData();
  EXPECT_THAT(texts(), ElementsAre("100m"));
}

TEST_F(Header, ClassicArrowsTurnThePageAndAreLogged) {
  makeHeader(/*kv8=*/false);
  const auto services = TKVServices::sharedServicesSync();
  const auto transport = TKVCreateUserEvent3Transport(services->connection(), services->clock());
  header->setUe3Logger(std::make_shared<TKVUserEvent3Logger>(
      services->clock(), defaults, TKVUserEventLogger::create(services->clock(), defaults, transport), transport));
  const auto arrows = [&] {
    const auto shown = [](const auto& button) { return !button->isHidden() && button->alpha() > 0; };
    const auto page = header->currentPageView();
    return std::string(shown(page->arrowLeftButton()) ? "<" : "") + (shown(page->arrowRightButton()) ? ">" : "");
  };
  approach(TownTrip().build(), 1, 120);
  EXPECT_EQ(arrows(), "");
  screen.pan({330, 50}, {60, 50});
  settle();
  EXPECT_EQ(arrows(), "<>");
  header->reloadStepData();
  screen.tap({380, 40});
  settle();
  EXPECT_EQ(arrows(), "<");
  screen.tap({10, 40});
  settle();
  EXPECT_EQ(header->scrollView()->centerPageIndex(), 1);
  EXPECT_EQ(owner->selections.size(), 3);
  EXPECT_EQ(transport->queuedEventCount(), 3);
}

TEST_F(Header, APreviewShowsNeitherStripsNorArrows) {
  for (const bool kv8 : {false, true}) {
    makeHeader<TKVNavHeaderView>(kv8);
    header->scrollView()->setStyle(TKVNavHeaderBannerStyle::kDirectionsPreview);
    TripBuilder trip;
    trip.depart("High Street").drive(600).turnRight("Mill Lane").with(kTwoLanes).drive(100, 10).turnLeft("Quay");
    approach(trip.drive(100).arrive().build(), 1, 300, /*guidanceIndex=*/9);
    EXPECT_FALSE(showsLanes() || showsThen()) << kv8;
    header->setSelectedPageIndex(1, /*animated=*/false);
    for (const auto& button :
         {header->currentPageView()->arrowLeftButton(), header->currentPageView()->arrowRightButton()}) {
      EXPECT_TRUE(!button || button->isHidden()) << kv8;
    }
  }
}

TEST_F(Header, ANeighbourStaysOffTheScreensEdge) {
  const uint32_t bar = TKVNavigationColorService()->turnByTurnSurface().components().argb();
  const struct {
    bool kv8;
    TKVNavHeaderViewLayout layout;
    uint32_t edge;
  } cases[] = {{false, TKVNavHeaderViewLayout::kRegular, bar},
               {true, TKVNavHeaderViewLayout::kVerticallyCompact, 0xFFFFFFFF}};
  for (const auto& [kv8, layout, edge] : cases) {
    makeHeader<TKVNavHeaderView>(kv8, layout);
    for (const bool rightToLeft : {false, true}) {
      screen.setRightToLeft(rightToLeft);
      approach(TownTrip().build(), 1, 120);
      const CGPoint farEnd = {rightToLeft ? 0.5 : 389.5, 60};
      EXPECT_EQ(screen.pixel(farEnd), edge) << "not the next page or its shadow; classic " << !kv8;
    }
  }
}

TEST_F(Header, TheSeparationColourShowsOnlyWhileTheHeaderIsOpaque) {
  const UIColor red = UIColor::redColor(), blue = UIColor::blueColor(), clear = UIColor::clearColor();
  for (const bool kv8 : {false, true}) {
    makeHeader<TKVNavHeaderView>(kv8);
    approach(TownTrip().build(), 1, 120);
    TKVNavStepPagingScrollView& paging = *header->scrollView();
    const auto background = [&] { return paging.subviews().front()->backgroundColor(); };
    const UIColor day = TKVx_InjectWEFColor()->onConstantDarkVariant();
    const UIColor night = TKVx_XEJStyleCore::nightModeBackgroundColor();
    EXPECT_EQ(background(), day) << kv8;
    header->setNightMode(true);
    EXPECT_EQ(background(), night) << kv8;
    header->setPrimaryBackgroundColor(blue);
    header->setBackgroundAlpha(1 - 1e-16);
    EXPECT_EQ(background(), night) << "only a change of opacity or separation recolours the band; " << kv8;
    header->setBackgroundAlpha(0.5);
    header->setBackgroundAlpha(1);
    EXPECT_EQ(background(), kv8 ? clear : night) << "the design's own separation; " << kv8;
    header->setNightMode(false);
    EXPECT_EQ(background(), kv8 ? clear : day) << kv8;
    header->setStepSeparationColor(red);
    EXPECT_EQ(background(), red) << kv8;
    header->setBackgroundAlpha(-0.2);
    EXPECT_EQ(header->backgroundAlpha(), 0);
    EXPECT_EQ(background(), clear) << kv8;
    header->setStepSeparationColor(blue);
    EXPECT_EQ(background(), clear) << "kept for when the header is opaque again; " << kv8;
    header->setBackgroundAlpha(1.7);
    EXPECT_EQ(header->backgroundAlpha(), 1);
    EXPECT_EQ(background(), blue) << kv8;
    EXPECT_EQ(header->currentPageView()->backgroundAlpha(), 1) << kv8;

    settle();
    ASSERT_FALSE(paging.needsLayout());
    paging.setHeaderContentInsets(paging.headerContentInsets());
    EXPECT_FALSE(paging.needsLayout()) << "the same insets";
    paging.setHeaderContentInsets({.top = 3});
    EXPECT_TRUE(paging.needsLayout());
  }
}

TEST_F(Header, TheBandAboveTheCardIsDarkByNight) {
  approach(TownTrip().build(), 1, 120);
  const CGPoint band = {195, 2};  // Above the card, clear of its shadow.
  const uint32_t day = TKVx_InjectWEFColor()->onConstantDarkVariant().components().argb();
  EXPECT_EQ(screen.pixel(band), day);
  header->setNightMode(true);
  EXPECT_EQ(screen.pixel(band), TKVx_XEJStyleCore::nightModeBackgroundColor().components().argb());
  header->setNightMode(false);
  EXPECT_EQ(screen.pixel(band), day);
}

TEST_F(Header, AScreenReaderTurnsPagesUpToTheLast) {
  approach(TownTrip().build(), 2, 120);
  EXPECT_THAT(screen.spokenLabels(), ElementsAre("Turn left onto Quay, 100m"));
  for (int i = 0; i < 2; ++i) header->scrollView()->accessibilityIncrement();
  header->scrollView()->accessibilityDecrement();
  EXPECT_THAT(screen.announcements(), ElementsAre("200m to your destination", "Turn left onto Quay, 100m"));
}

TEST_F(Header, LeavesMostOfALandscapeScreenToTheMap) {
  approach(TownTrip().build(), 2, 120);
  header->setSelectedPageIndex(1, /*animated=*/false);
  const auto overlay = std::static_pointer_cast<TKVNavigationHeaderView>(header);
  screen.show(header, {0, 0, 567.5, 154});
  EXPECT_EQ(header->contentInsets().right, 8);
  EXPECT_EQ(overlay->compassInsetTop(), 88);
  screen.show(header, {0, 0, 568, 154});
  EXPECT_EQ(overlay->compassInsetTop(), 0) << "568 points wide is landscape";
  screen.show(header, {0, 0, 1000, 154});
  EXPECT_NEAR(header->contentInsets().right, 558, 1e-3);
  EXPECT_EQ(overlay->compassInsetTop(), 0);

  EXPECT_NE(header->hitTest({400, 50}), nullptr);
  EXPECT_EQ(header->hitTest({500, 50}), nullptr);
  EXPECT_EQ(header->hitTest({400, 120}), nullptr);
  EXPECT_EQ(screen.frameOf(*header->currentPageView()), header->frame()) << "the page stays in place";
  header->setNeedsLayout();
  settle();
  EXPECT_THAT(owner->sizes, ElementsAre(CGSize{390, 154}, CGSize{567.5, 154}, CGSize{568, 154}, CGSize{1000, 154}));
}

TEST_F(Header, CoversTheBannerWhileRerouting) {
  approach(TownTrip().build(), 2, 120);
  const uint32_t banner = screen.pixel({200, 12});
  header->setRerouting(true);
  EXPECT_THAT(VisibleTexts(*header), testing::Contains("Rerouting…"));
  EXPECT_NE(screen.pixel({200, 12}), banner);
  header->setRerouting(false);
  EXPECT_EQ(screen.pixel({200, 12}), banner);

  // A compact maneuver box and its strip reach below the instruction row: the message covers them too.
  for (const bool kv8 : {true, false}) {
    makeHeader<TKVNavHeaderView>(kv8, TKVNavHeaderViewLayout::kVerticallyCompact);
    TripBuilder trip;
    trip.depart("High Street").drive(600).turnRight("Mill Lane").with(kTwoLanes).drive(100, 10).turnLeft("Quay");
    const auto route = trip.drive(100).arrive().build();
    approach(route, 1, 300, /*guidanceIndex=*/9);
    ASSERT_TRUE(showsLanes());
    header->setRerouting(true);
    const uint32_t message = screen.pixel({300, 30});
    EXPECT_EQ(screen.pixel({44, 90}), message) << "the distance; classic " << !kv8;
    EXPECT_EQ(screen.pixel({130, 90}), message) << "the lanes; classic " << !kv8;

    // Also when the screen turns to the compact layout while the message is up.
    makeHeader<TKVNavHeaderView>(kv8);
    approach(route, 1, 300, /*guidanceIndex=*/9);
    header->setRerouting(true);
    header->viewWillTransitionToHeaderViewLayout(TKVNavHeaderViewLayout::kVerticallyCompact, 0);
    header->viewWillAnimateTransitionToHeaderViewLayout(TKVNavHeaderViewLayout::kVerticallyCompact, 0);
    screen.show(header, {{}, header->sizeThatFits({390, 0})});
    settle();
    EXPECT_EQ(screen.pixel({44, 90}), message) << "the distance after turning; classic " << !kv8;
  }
}

TEST_F(Header, KeepsTheInstructionClearOfAnAuxiliaryView) {
  const auto button = MakeView(CGRect(0, 0, 40, 40));
  header->setRightAuxiliaryView(button);
  header->setRightAuxiliaryViewHorizonalInset(16);
  approach(TownTrip().build(), 2, 120);
  for (const bool rightToLeft : {false, true}) {
    screen.setRightToLeft(rightToLeft);
    header->setNeedsLayout();
    settle();
    EXPECT_EQ(button->center(), (CGPoint{rightToLeft ? 36.0 : 354.0, 52}));
    for (const auto& label : FindViews<UILabel>(*header->currentPageView())) {
      EXPECT_FALSE(screen.frameOf(*label).intersects(screen.frameOf(*button))) << label->text();
    }
  }
}

}  // namespace
