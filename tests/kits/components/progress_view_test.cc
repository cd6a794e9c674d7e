#include "kits/components/progress/progress_view.h"

#include <gmock/gmock.h>

#include "platform/foundation/locale.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using testing::ElementsAre;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kTrack = 0xFF000000;

class ProgressViewTest : public ViewTest {
 protected:
  ProgressViewTest() {
    view->setProgressTintColor(UIColor::redColor());
    view->setTrackTintColor(UIColor::blackColor());
  }
  uint32_t colorAt(CGFloat x) const { return screen.pixel({x, 2}); }
  void expectBarEndsAt(CGFloat x) const {
    EXPECT_EQ(colorAt(x - 2), kRed) << x;
    EXPECT_EQ(colorAt(x + 2), kTrack) << x;
  }
  UIView::Completion logAs(const std::string& name) {
    return [this, name](bool finished) { log.push_back(name + (finished ? " done" : " cut")); };
  }

  std::shared_ptr<TKVx_FLXProgressView> view = MakeView<TKVx_FLXProgressView>(CGRect(0, 0, 100, 4));
  std::vector<std::string> log;
};

TEST_F(ProgressViewTest, GoesBackwardsByStartingOverOrByShrinking) {
  screen.show(view)->setProgress(1.5);
  EXPECT_EQ(view->progress(), 1);
  view->setProgress(0.8, true);
  RunFor(0.125);
  expectBarEndsAt(40);
  RunFor(1);

  view->setBackwardProgressAnimationMode(FLXProgressViewBackwardAnimationMode::kAnimate);
  view->setProgress(0.3, true);
  RunFor(0.125);
  expectBarEndsAt(55);
  RunFor(1);

  screen.setRightToLeft(true);
  EXPECT_EQ(colorAt(68), kTrack);
  EXPECT_EQ(colorAt(72), kRed);
}

TEST_F(ProgressViewTest, StopMarkRequestsCollapseIntoTheLatest) {
  view->setEnableDeterminateStopMark(true);
  view->setCornerRadius(2);
  view->setProgress(0.2);
  screen.show(view);
  screen.setDark(true);
  expectBarEndsAt(19);
  EXPECT_EQ(colorAt(98), kRed);

  view->setProgress(0.7, true, logAs("first"));
  RunFor(0.4);
  expectBarEndsAt(44);
  view->setProgress(0.9, true, logAs("second"));
  view->setProgress(0.4, true, logAs("third"));
  EXPECT_EQ(view->progress(), 0.7f);
  RunFor(0.4 + 0.24);
  expectBarEndsAt(54);
  EXPECT_THAT(log, ElementsAre("first cut", "second cut"));
  RunFor(0.24);
  expectBarEndsAt(39);
  EXPECT_THAT(log, ElementsAre("first cut", "second cut", "third done"));

  view->setProgress(7, false, logAs("fourth"));
  EXPECT_EQ(view->progress(), 1);
  EXPECT_THAT(log, ElementsAre("first cut", "second cut", "third done", "fourth done"));
}

TEST_F(ProgressViewTest, AKnownProgressIsNotCoveredByAnimatingAndTheStopMarkTakesANewTint) {
  screen.show(view)->setProgress(0.3);
  view->startAnimating();
  RunFor(1);
  expectBarEndsAt(30);

  view->setEnableDeterminateStopMark(true);
  view->setProgressTintColor(UIColor::greenColor());
  EXPECT_EQ(colorAt(20), kGreen);
  EXPECT_EQ(colorAt(98), kGreen);
}

TEST_F(ProgressViewTest, SegmentsSweepWhileProgressIsUnknown) {
  screen.show(view)->setMode(FLXProgressViewMode::kIndeterminate);
  view->startAnimating();
  RunFor(1.8 + 0.2);
  EXPECT_EQ(colorAt(5), kRed);
  EXPECT_EQ(colorAt(60), kTrack);
  RunFor(0.6);
  EXPECT_EQ(colorAt(5), kTrack);
  EXPECT_EQ(colorAt(90), kRed);
  view->stopAnimating();
  EXPECT_EQ(colorAt(90), kTrack);
}

TEST_F(ProgressViewTest, BandsTakeTurnsAndSurviveRestarts) {
  screen.show(view)->setMode(FLXProgressViewMode::kIndeterminate);
  view->setProgressTintColors({UIColor::redColor(), UIColor::greenColor(), UIColor::blueColor()});
  view->startAnimating();
  view->stopAnimating();
  view->startAnimating();
  view->startAnimating();
  RunFor(0.25);
  for (const uint32_t color : {kRed, kGreen, kBlue, kRed}) {
    EXPECT_EQ(colorAt(5), color);
    RunFor(0.333);
  }
}

TEST_F(ProgressViewTest, HidesOnlyAfterCollapsingAndComesBackWhole) {
  screen.show(view)->setProgress(0.5);
  view->setHidden(true, true, logAs("hide"));
  RunFor(0.2);
  EXPECT_FALSE(view->isHidden());
  RunFor(0.1);
  EXPECT_TRUE(view->isHidden());
  view->setHidden(false, true, logAs("show"));
  RunFor(0.3);
  expectBarEndsAt(50);
  EXPECT_THAT(log, ElementsAre("hide done", "show done"));
}

TEST_F(ProgressViewTest, ABurstOfChangesIsSpokenOnceAndOnlyInFocus) {
  screen.show(view)->setProgress(0.1);
  RunFor(2);
  UIAccessibility::shared().setFocusedElement(view);
  for (const float progress : {0.2f, 0.3f, 0.45f}) {
    view->setProgress(progress);
    RunFor(0.6);
  }
  RunFor(0.5);
  EXPECT_THAT(screen.announcements(), ElementsAre("45%"));
}

TEST_F(ProgressViewTest, ThePercentageIsSpokenInTheWayOfTheLocale) {
  view->setProgress(0.45);
  const struct {
    const char* locale;
    std::string spoken;
  } cases[] = {{"en_US", "45%"}, {"fr_FR", "45\u00a0%"}, {"tr_TR", "%45"}, {"ar_EG", "\u0664\u0665\u066a\u061c"}};
  for (const auto& c : cases) {
    foundation::Locale::setCurrent(foundation::Locale(c.locale));
    EXPECT_EQ(view->accessibilityValue(), c.spoken) << c.locale;
  }
  foundation::Locale::setCurrent(foundation::Locale("en_US"));
}

}  // namespace
