#include <gmock/gmock.h>

#include "map_framework/services/timing_clock.h"
#include "navigation/ui/footer/footer_view.h"
#include "support/views/test_window.h"

namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::StartsWith;

class FooterTest : public ViewTest {
 protected:
  bool update(double seconds, std::optional<foundation::TimeZone> arrivalZone = foundation::TimeZone()) {
    const bool changed = summary.setTimeRemaining(seconds, "412 km", "412 kilometers", arrivalZone,
                                                  foundation::TimeZone(), TKVTimingClock());
    footer->layoutIfNeeded();
    return changed;
  }
  std::vector<std::string> texts() const { return VisibleTexts(*footer); }

  std::shared_ptr<TKVNavigationFooterView> footer = screen.show(MakeView<TKVNavigationFooterView>(), {0, 774, 390, 70});
  TKVNavFooterRouteSummaryView& summary = *footer->routeSummaryView();
};

TEST_F(FooterTest, ArrivalNamesTheDayAndTheZoneOnlyWhereNeeded) {
  const auto abroad = foundation::TimeZone::fixed(2 * 3600);
  const struct {
    double seconds;
    std::optional<foundation::TimeZone> zone;
    const char* pattern;
  } cases[] = {
      {86400, foundation::TimeZone(), "^412 km · [0-9]+:[0-9]+.*M$"},
      {86401, std::nullopt, "· [A-Z][a-z][a-z],? [0-9]+:[0-9]+.*M$"},
      {518399, abroad, "· [A-Z][a-z][a-z],? [0-9]+:.*M GMT\\+2$"},
      {518400, abroad, "· [A-Z][a-z][a-z] [0-9]+$"},
  };
  for (const auto& [seconds, zone, pattern] : cases) {
    update(seconds, zone);
    EXPECT_THAT(texts().back(), ContainsRegex(pattern)) << seconds;
  }
}

TEST_F(FooterTest, ANarrowFooterShortensTheTimeAndKeepsHalfOfTheSecondLine) {
  footer->setFrame({0, 774, 150, 70});
  update(39599 - 3 * 60);
  EXPECT_THAT(texts(), ElementsAre("10h 57m", ContainsRegex("^[0-9]+:.*M$")));
  update(39599);
  EXPECT_THAT(texts().back(), ContainsRegex("^[0-9]+:.*M$"));
  update(39600);
  EXPECT_THAT(texts(), ElementsAre("11 hr", "412 km"));
}

TEST_F(FooterTest, ReportsChangesAndClearsForAnUnknownTime) {
  EXPECT_TRUE(update(600));
  EXPECT_FALSE(update(600));
  EXPECT_THAT(summary.accessibilityLabel(), StartsWith("10 min, 412 kilometers, "));
  for (const double unknown : {-1.0, std::nan("")}) {
    EXPECT_TRUE(update(unknown));
    EXPECT_THAT(texts(), ElementsAre());
    EXPECT_TRUE(update(1e300));
  }
}

TEST_F(FooterTest, AMessageSurvivesLayoutUntilTheNextTime) {
  update(600);
  EXPECT_TRUE(summary.showRerouting());
  EXPECT_THAT(texts(), ElementsAre("10 min"));
  summary.setExpanded(true, /*animated=*/true);
  EXPECT_TRUE(summary.showRerouting());
  EXPECT_FALSE(summary.showRerouting()) << "already showing a message";
  footer->layoutIfNeeded();
  EXPECT_THAT(texts(), ElementsAre("Rerouting…"));
  summary.showArrivedAtDestination();
  footer->layoutIfNeeded();
  EXPECT_THAT(texts(), ElementsAre("You have arrived"));
  EXPECT_TRUE(update(600));
  EXPECT_THAT(texts(), ElementsAre("10 min", StartsWith("412 km")));
}

TEST_F(FooterTest, NoTimeLeftStillShowsADurationAndAnEmptyDistanceStillAnArrival) {
  update(0);
  EXPECT_THAT(texts(), ElementsAre("1 min", StartsWith("412 km · ")));
  summary.setTimeRemaining(600, "", std::nullopt, std::nullopt, std::nullopt, TKVTimingClock());
  footer->layoutIfNeeded();
  EXPECT_THAT(texts(), ElementsAre("10 min", ContainsRegex("^ · [0-9]+:")));
}

TEST_F(FooterTest, TheTimeTakesTheColourOfTheDelayOrElseOfTheLighting) {
  update(600);
  const auto& time = *FindViews<UILabel>(*footer).front();
  const struct {
    TKVDDelayCategory category;
    bool night;
    UIColor color;
  } cases[] = {
      {TKVDDelayCategory::kHeavy, true, UIColor::fromRGB(0xE06055)},
      {TKVDDelayCategory::kLight, true, UIColor::fromRGB(0x0F9D58)},
      {TKVDDelayCategory::kUnrated, true, UIColor::whiteColor()},
      {TKVDDelayCategory::kUnknown, false, UIColor::blackColor()},
      {TKVDDelayCategory::kUnrated, false, UIColor::blackColor()},
  };
  for (const auto& [category, night, color] : cases) {
    footer->setNightMode(night);
    summary.setDelayCategory(category);
    EXPECT_EQ(time.textColor(), color) << static_cast<int>(category) << night;
  }
  summary.setDelayCategory(TKVDDelayCategory::kMedium);
  const UIColor dayMedium = time.textColor();
  EXPECT_TRUE(dayMedium);
  EXPECT_NE(dayMedium, UIColor::blackColor());
  footer->setNightMode(true);
  EXPECT_NE(time.textColor(), dayMedium) << "the time follows the lighting at once";
}

TEST_F(FooterTest, MinimumScaleIgnoresChangesBelowSinglePrecision) {
  EXPECT_EQ(summary.labelMinimumScaleFactor(), 0.8f);
  summary.setLabelMinimumScaleFactor(0.8f + 1e-7);
  EXPECT_EQ(summary.labelMinimumScaleFactor(), 0.8f);
  summary.setLabelMinimumScaleFactor(0.5);
  for (const auto& label : FindViews<UILabel>(summary)) {
    if (label->adjustsFontSizeToFitWidth()) {
      EXPECT_EQ(label->minimumScaleFactor(), 0.5);
    }
  }
  EXPECT_EQ(summary.labelMinimumScaleFactor(), 0.5);
}

TEST_F(FooterTest, FollowsTheSafeAreaTheNightAndTheReadingDirection) {
  struct Owner : TKVNavigationFooterViewDelegate {
    void navFooterViewDidChangeSize(TKVNavigationFooterView&, CGSize) override { ++changes; }
    int changes = 0;
  };
  const auto owner = std::make_shared<Owner>();
  footer->setDelegate(owner);
  update(600);
  UIScreen::main().setGeometry({.safeAreaInsets = {.bottom = 34}});
  screen.setRightToLeft(true);
  footer->setNightMode(true);
  screen.window().layoutIfNeeded();
  footer->setNeedsLayout();
  footer->layoutIfNeeded();

  EXPECT_EQ(owner->changes, 1);
  EXPECT_EQ(footer->intrinsicContentSize().height, 104);
  const auto time = FindViews<UILabel>(*footer).front();
  EXPECT_EQ(time->textColor(), UIColor::whiteColor());
  EXPECT_EQ(screen.frameOf(*time).maxX(), 390 - 16);
}

}  // namespace
