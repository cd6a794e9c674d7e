#include "kits/components/progress/progress_view.h"

#include <gmock/gmock.h>

#include "map_framework/components/theming/schemes.h"
#include "platform/foundation/locale.h"
#include "platform/graphics/context.h"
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
  /// The colours across the bar at its middle, a character a point: r, g and b, - for the track, ? for anything else.
  std::string row() const {
    std::string shown;
    for (int x = 0; x < 100; ++x) {
      const uint32_t color = colorAt(x);
      shown += color == kRed ? 'r' : color == kGreen ? 'g' : color == kBlue ? 'b' : color == kTrack ? '-' : '?';
    }
    return shown;
  }
  /// Where the middle of a white notch is, from how white each point across the bar is.
  CGFloat notchMiddle() const {
    CGFloat white = 0, moment = 0;
    for (int x = 0; x < 100; ++x) {
      const CGFloat green = (colorAt(x) >> 8 & 0xFF) / 255.0;
      white += green;
      moment += green * (x + 0.5);
    }
    return moment / white;
  }
  UIView::Completion logAs(const std::string& name) {
    return [this, name](bool finished) { log.push_back(name + (finished ? " done" : " cut")); };
  }

  std::shared_ptr<TKVx_FLXProgressView> view = MakeView<TKVx_FLXProgressView>(CGRect(0, 0, 100, 4));
  std::vector<std::string> log;
};

/// A stretch of colour across a bar 100 points long.
struct Stretch {
  char color;
  double from, to;
};

/// What `row` should show for stretches given from the top down, with '*' where a point lies too near an edge to tell.
std::string Row(std::initializer_list<Stretch> stretches) {
  constexpr double kSlack = 1.5;
  std::string row(100, '-');
  for (int x = 0; x < 100; ++x) {
    for (const Stretch& stretch : stretches) {
      if (x + 1 <= stretch.from - kSlack || x >= stretch.to + kSlack) continue;
      row[x] = x >= stretch.from + kSlack && x + 1 <= stretch.to - kSlack ? stretch.color : '*';
      break;
    }
  }
  return row;
}

MATCHER_P(ShowsRow, expected, "shows " + expected) {
  for (size_t x = 0; x < expected.size(); ++x) {
    if (expected[x] != '*' && expected[x] != arg[x]) return false;
  }
  return true;
}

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
  EXPECT_EQ(colorAt(19.75), kTrack) << "half the radius short of the progress";
  EXPECT_EQ(screen.pixel({18.75, 0.25}), kTrack) << "a rounded end";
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

  // A plain request drops a queued one.
  view->setProgress(0.8, true);
  view->setProgress(0.9, true);
  view->setProgress(0.3);
  RunFor(2);
  expectBarEndsAt(29);
  view->setProgress(0.5, true);
  RunFor(2);
  expectBarEndsAt(49);

  view->setProgress(7, false, logAs("fourth"));
  EXPECT_EQ(view->progress(), 1);
  EXPECT_THAT(log, ElementsAre("first cut", "second cut", "third done", "fourth done"));
}

TEST_F(ProgressViewTest, AKnownProgressIsNotCoveredByAnimatingAndTheStopMarkTakesANewTint) {
  screen.show(view)->setProgress(0.3);
  view->startAnimating();
  RunFor(1);
  expectBarEndsAt(30);
  EXPECT_EQ(colorAt(5), kRed) << "no sweep runs over it";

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

TEST_F(ProgressViewTest, EachSweepCycleCarriesALongSegmentAcrossAndThenAShortOne) {
  screen.show(view)->setMode(FLXProgressViewMode::kIndeterminate);
  view->startAnimating();
  // Each end of each segment eases across on its own curve and timing within the 1.8 seconds.
  const struct {
    double time;  // Into the second cycle.
    std::string shown;
  } cases[] = {
      {0.2, Row({{'r', 0, 21.6}})},
      {0.4, Row({{'r', 1.2, 54.2}})},
      {0.6, Row({{'r', 14.7, 85.7}})},
      {0.95, Row({{'r', 59.8, 100}})},
      {1.1, Row({{'r', 84.7, 100}, {'r', 0, 25.2}})},
      {1.2, Row({{'r', 0, 48}})},
      {1.45, Row({{'r', 51.8, 91.9}})},
      {1.7, Row({{'r', 96.1, 100}})},
  };
  RunFor(1.8);
  double elapsed = 0;
  for (const auto& c : cases) {
    RunFor(c.time - std::exchange(elapsed, c.time));
    EXPECT_THAT(row(), ShowsRow(c.shown)) << c.time;
  }
}

TEST_F(ProgressViewTest, InTheOtherDirectionSegmentsSweepFromTheRight) {
  screen.setRightToLeft(true);
  screen.show(view)->setMode(FLXProgressViewMode::kIndeterminate);
  view->startAnimating();
  RunFor(1.8 + 0.2);
  EXPECT_EQ(colorAt(95), kRed);
  EXPECT_EQ(colorAt(40), kTrack);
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

TEST_F(ProgressViewTest, EachBandEasesAcrossInTwoThirdsOfASecondOverTheOneBefore) {
  screen.show(view)->setMode(FLXProgressViewMode::kIndeterminate);
  view->setProgressTintColors({UIColor::redColor(), UIColor::greenColor(), UIColor::blueColor()});
  view->startAnimating();
  const struct {
    double time;
    std::string shown;
  } cases[] = {
      {0.2, Row({{'r', 0, 36.7}})},
      {0.3, Row({{'r', 0, 70.4}})},
      {0.6, Row({{'g', 0, 61.4}, {'r', 0, 99.4}})},
      // A band drops out once its next turn is set, a third of a second before that turn starts.
      {0.8, Row({{'b', 0, 13.5}, {'g', 0, 93.8}})},
      {0.95, Row({{'b', 0, 66.3}, {'g', 0, 99.7}})},
      {1.2, Row({{'r', 0, 37.1}, {'b', 0, 97.5}})},  // The first comes round again, on top.
  };
  double elapsed = 0;
  for (const auto& c : cases) {
    RunFor(c.time - std::exchange(elapsed, c.time));
    EXPECT_THAT(row(), ShowsRow(c.shown)) << c.time;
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

TEST_F(ProgressViewTest, ANewViewIsABlueBarOverAPalerTrackNamedForAScreenReader) {
  const auto holder = screen.show(MakeView(), {0, 0, 100, 4});
  const auto plain = MakeView<TKVx_FLXProgressView>(CGRect(0, 0, 100, 4));
  holder->addSubview(plain);
  plain->setProgress(0.5);
  screen.window().layoutIfNeeded();
  const UIColor blue = TKVx_FLXPalette::bluePalette().tint500;
  EXPECT_EQ(colorAt(25), blue.components().argb());
  EXPECT_EQ(colorAt(75), TKVx_FLXProgressView::defaultTrackTintColorForProgressTintColor(blue).components().argb());
  EXPECT_THAT(screen.spokenLabels(), ElementsAre("Progress"));
  EXPECT_EQ(&TKVx_FLXProgressView::bundle(), &TKVx_FLXProgressView::bundle());
  EXPECT_EQ(TKVx_FLXProgressView::accessibilityProgressView(), TKVx_FLXProgressView::accessibilityProgressView());
  plain->setAccessibilityLabel("Download");
  EXPECT_EQ(plain->accessibilityLabel(), "Download");
  holder->setFrame({0, 0, 200, 4});
  EXPECT_EQ(plain->frame().width(), 200) << "it stretches with what holds it";
}

TEST_F(ProgressViewTest, TheTrackIsThePaleFormOfTheBarsColour) {
  CGContext context({2, 2});
  const struct {
    UIColor tint, track;
  } cases[] = {
      {UIColor::redColor(), {1, 0.7, 0.7, 1}},
      {UIColor::redColor().withAlphaComponent(0.5), {1, 0.7, 0.7, 0.5}},
      {UIColor::grayColor(), UIColor::grayColor()},  // No colour to take away.
      {UIColor::withPatternImage(context.makeImage()), UIColor::clearColor()},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(TKVx_FLXProgressView::defaultTrackTintColorForProgressTintColor(test.tint).components().argb(),
              test.track.components().argb());
  }
}

TEST_F(ProgressViewTest, AKnownProgressMovesLinearlyAndOnlyBackwardsStartsOver) {
  screen.show(view)->setProgress(-0.2);
  EXPECT_EQ(view->progress(), 0);
  view->setProgress(0.2);
  view->setProgress(0.6, true);
  RunFor(0.0625);
  expectBarEndsAt(30);
}

TEST_F(ProgressViewTest, WithoutAKnownProgressAValueIsKeptQuietlyAndAnAnimatedOneIsCutShort) {
  screen.show(view)->setMode(FLXProgressViewMode::kIndeterminate);
  UIAccessibility::shared().setFocusedElement(view);
  view->setProgress(0.4);
  RunFor(2);
  EXPECT_THAT(screen.announcements(), testing::IsEmpty());
  view->setProgress(0.5, true, logAs("animated"));
  EXPECT_THAT(log, ElementsAre("animated cut"));
  EXPECT_EQ(view->progress(), 0.5f);
}

TEST_F(ProgressViewTest, ASpokenValueWaitsForTheViewToStayWhereItIs) {
  screen.show(view);
  UIAccessibility::shared().setFocusedElement(view);
  view->setProgress(0.2);
  RunFor(0.5);
  const auto elsewhere = MakeView();
  screen.rootView().addSubview(elsewhere);
  elsewhere->addSubview(view);
  RunFor(2);
  EXPECT_THAT(screen.announcements(), testing::IsEmpty());
}

TEST_F(ProgressViewTest, TintsReplaceEachOtherAndTheStopMarkTakesTheFirst) {
  view->setProgressTintColors({UIColor::greenColor(), UIColor::blueColor()});
  view->setProgressTintColor(UIColor::redColor());
  EXPECT_TRUE(view->progressTintColors().empty());
  view->setEnableDeterminateStopMark(true);
  view->setProgressTintColors({UIColor::greenColor(), UIColor::blueColor()});
  EXPECT_EQ(view->progressTintColor(), UIColor::greenColor());
}

TEST_F(ProgressViewTest, ChangingLookKeepsTheProgressAndEachLookRoundsItsCorners) {
  view->setCornerRadius(2);
  screen.show(view)->setProgress(0.6);
  screen.window().layoutIfNeeded();
  EXPECT_NE(screen.pixel({0, 0}), kRed) << "rounded";
  view->setEnableDeterminateStopMark(true);
  screen.window().layoutIfNeeded();
  EXPECT_NE(screen.pixel({0, 0}), kRed) << "rounded";
  expectBarEndsAt(59);
  view->setProgress(0.3);
  view->setEnableDeterminateStopMark(false);
  screen.window().layoutIfNeeded();
  expectBarEndsAt(30);
}

TEST_F(ProgressViewTest, HidingAgainChangesNothingAndAHideCollapsesDownwardsThroughLayouts) {
  screen.show(view)->setProgress(0.5);
  view->setHidden(false, true, logAs("shown already"));
  EXPECT_THAT(log, ElementsAre("shown already done"));
  view->setHidden(true, true, logAs("hide"));
  RunFor(0.125);
  view->setNeedsLayout();
  view->layoutIfNeeded();
  EXPECT_EQ(screen.pixel({25, 0.5}), 0xFFFFFFFF) << "the top has gone first";
  EXPECT_NE(screen.pixel({25, 3.5}), 0xFFFFFFFF);
}

TEST_F(ProgressViewTest, InTheOtherDirectionTheStopMarkSitsAtTheLeft) {
  view->setEnableDeterminateStopMark(true);
  screen.setRightToLeft(true);
  screen.show(view)->setProgress(0.2);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(colorAt(1), kRed);
  EXPECT_EQ(colorAt(10), kTrack);
  EXPECT_EQ(colorAt(90), kRed);
}

TEST_F(ProgressViewTest, TheNotchSitsJustBeforeTheProgressPointAndTrailsAMovingBarABit) {
  view->setEnableDeterminateStopMark(true);
  view->setGapColor(UIColor::whiteColor());
  // Where one point of the screen is one pixel, how white a point is tells how much of it the notch covers.
  UIScreen::main().setTraits(UITraitCollection::system().overriddenBy({.displayScale = 1}));
  screen.show(view);
  // Its 8 points start 3 before the progress point, plus as much of a point as the progress.
  for (const float progress : {0.25f, 0.5f, 0.75f}) {
    view->setProgress(progress);
    screen.window().layoutIfNeeded();
    EXPECT_NEAR(notchMiddle(), 101 * progress + 1, 0.05) << progress;
  }

  // From 0.1 to 0.9 the bar takes 1.28 seconds, and the notch a hundredth of a second more.
  view->setProgress(0.1);
  view->setProgress(0.9, true);
  const auto middle = [](double time) { return 11.1 + 80.8 * std::min(time / 1.29, 1.0); };
  double elapsed = 0;
  for (const double time : {0.64, 1.28, 1.3}) {
    RunFor(time - std::exchange(elapsed, time));
    EXPECT_NEAR(notchMiddle(), middle(time), 0.1) << time;
  }
}

TEST_F(ProgressViewTest, AKnownProgressEndsOnAWholeDevicePixel) {
  const struct {
    CGFloat scale;
    float progress;
    CGFloat end;
  } cases[] = {
      {1, 0.3325f, 33},
      {1, 0.3375f, 34},
      {2, 0.3325f, 33.5},
      {2, 0.3375f, 34},
  };
  screen.show(view);
  for (const auto& c : cases) {
    UIScreen::main().setTraits(UITraitCollection::system().overriddenBy({.displayScale = c.scale}));
    view->setProgress(c.progress);
    screen.window().layoutIfNeeded();
    // The last device pixel of the bar, and the first of the track.
    EXPECT_EQ(colorAt(c.end - 1 / c.scale), kRed) << c.scale << " " << c.progress;
    EXPECT_EQ(colorAt(c.end), kTrack) << c.scale << " " << c.progress;
  }
}

TEST_F(ProgressViewTest, TheNotchAtNoProgressIsOffTheStartAndTheBarIsFullHeight) {
  view->setEnableDeterminateStopMark(true);
  view->setGapColor(UIColor::whiteColor());
  screen.show(view)->setProgress(0);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(screen.pixel({1.5, 2}), kTrack);

  const auto classic = screen.show(MakeView<TKVx_FLXProgressView>(), {0, 10, 100, 4});
  classic->setProgressTintColor(UIColor::redColor());
  classic->setProgress(0.5);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(screen.pixel({25, 10.25}), kRed);
  int traitChanges = 0;
  classic->traitCollectionDidChangeBlock = [&](TKVx_FLXProgressView&, const UITraitCollection&) { ++traitChanges; };
  screen.setDark(true);
  EXPECT_EQ(traitChanges, 1);
}

}  // namespace
