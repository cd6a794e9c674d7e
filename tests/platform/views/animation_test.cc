#include <algorithm>
#include <cmath>
#include <numbers>

#include <gmock/gmock.h>

#include "platform/graphics/context.h"
#include "platform/views/layers/transaction.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using testing::ElementsAre;

constexpr UIViewAnimation kOneSecond{.duration = 1, .curve = CAMediaTimingFunction::linear()};

class AnimationTest : public ViewTest {
 protected:
  double shownAlpha() const { return view->layer().presentation().opacity; }
  UIView::Completion record() {
    return [this](bool finished) { completions.push_back(finished); };
  }

  std::shared_ptr<UIView> view = screen.show(MakeView(CGRect(0, 0, 100, 100)));
  std::vector<bool> completions;
};

TEST_F(AnimationTest, SetsTheModelAtOnceAndShowsItOverTime) {
  UIView::animate(
      kOneSecond,
      [&] {
        view->setFrame({100, 0, 200, 100});
        UIView::performWithoutAnimation([&] { view->setAlpha(0.5); });
      },
      record());
  EXPECT_EQ(view->frame(), CGRect(100, 0, 200, 100));
  RunFor(0.5);
  EXPECT_NEAR(view->layer().presentation().frame().minX(), 50, 1e-6);
  EXPECT_NEAR(view->layer().presentation().frame().width(), 150, 1e-6);
  EXPECT_EQ(shownAlpha(), 0.5);
  EXPECT_TRUE(completions.empty());
  RunFor(0.5);
  EXPECT_THAT(completions, ElementsAre(true));
  EXPECT_FALSE(view->layer().hasAnimations());
}

TEST_F(AnimationTest, AColourTurnsToOrFromATiledImageAtOnce) {
  const auto tile = [](const UIColor& color) {
    return UIColor::withPatternImage(RenderImage({1, 1}, 0, [&](CGContext& context) {
      context.setFillColor(color);
      context.fillRect({0, 0, 1, 1});
    }));
  };
  const auto shown = [&] {
    screen.render();
    return screen.pixel({50, 50}) & 0xFFFFFF;
  };
  view->setBackgroundColor(tile(UIColor::whiteColor()));
  EXPECT_EQ(shown(), 0xFFFFFFu);
  UIView::animate(kOneSecond, [&] { view->setBackgroundColor(tile(UIColor::withWhite(0.5))); });
  RunFor(0.5);
  EXPECT_EQ(shown(), 0x808080u);
  RunFor(1);
  UIView::animate(kOneSecond, [&] { view->setBackgroundColor(UIColor::whiteColor()); });
  RunFor(0.5);
  EXPECT_EQ(shown(), 0xFFFFFFu);
  UIView::animate(kOneSecond, [&] { view->setBackgroundColor(UIColor::blackColor()); });
  RunFor(0.5);
  EXPECT_NEAR(shown() & 0xFF, 0x80, 2);  // Plain colours still mix.
  RunFor(1);
}

TEST_F(AnimationTest, AnInterruptionStartsFromWhatIsShown) {
  UIView::animate(kOneSecond, [&] { view->setAlpha(0); }, record());
  RunFor(0.5);
  UIView::animate(kOneSecond, [&] { view->setAlpha(1); }, record());
  RunFor(0.5);
  EXPECT_NEAR(shownAlpha(), 0.75, 1e-6);
  view->removeFromSuperview();
  view.reset();
  dispatch::RunUntilIdle();
  EXPECT_THAT(completions, ElementsAre(false, false));
}

TEST_F(AnimationTest, KeyframesOfOnePropertyFollowEachOther) {
  UIView::animateKeyframes(kOneSecond,
                           {{0, 0.25, [&] { view->setAlpha(0); }}, {0.5, 0.5, [&] { view->setAlpha(0.8); }}}, record());
  for (const double expected : {0.5, 0.0, 0.0, 0.0, 0.2, 0.4, 0.6, 0.8}) {
    EXPECT_TRUE(completions.empty());
    RunFor(0.125);
    EXPECT_NEAR(shownAlpha(), expected, 1e-6);
  }
  EXPECT_THAT(completions, ElementsAre(true));
}

TEST_F(AnimationTest, ATransactionWaitsForItsLongestAnimation) {
  {
    const CATransaction transaction({.completion = record()});
    UIView::animate({.duration = 0.2, .delay = 0.1}, [&] { view->setAlpha(0); });
    view->layer().addAnimation({.keyPath = "cornerRadius",
                                .toValue = 9.0,
                                .duration = 0.7,
                                .fillMode = CAFillMode::kForwards,
                                .removedOnCompletion = false});
  }
  RunFor(0.3);
  EXPECT_EQ(view->layer().animationForKey("opacity"), nullptr);
  EXPECT_TRUE(completions.empty());
  RunFor(0.4);
  EXPECT_THAT(completions, ElementsAre(true));
  RunFor(1);
  EXPECT_EQ(view->layer().presentation().cornerRadius, 9);
  EXPECT_EQ(view->layer().cornerRadius(), 0);
}

TEST_F(AnimationTest, GroupsAnimateCustomKeysFromALaterStart) {
  CALayer layer;
  layer.setValueForKey("bearing", 5.0);
  layer.addAnimation(
      {.animations = {{.keyPath = "bearing", .values = {10.0, 20.0, 60.0}, .keyTimes = {0, 0.5, 1}, .duration = 2},
                      {.keyPath = "bearing", .fromValue = 60.0, .beginTime = 2, .duration = 1}},
       .beginTime = CACurrentMediaTime() + 1,
       .duration = 3,
       .fillMode = CAFillMode::kBackwards,
       .didStop = record()},
      "glide");
  for (const double expected : {10.0, 15.0, 40.0, 32.5, 5.0}) {
    EXPECT_NEAR(layer.presentationAt(CACurrentMediaTime() + 0.5).numberForKey("bearing"), expected, 1e-5);
    RunFor(1);
  }
  EXPECT_THAT(completions, ElementsAre(true));
}

/// A layer with one keyframe animation of a second, begun now.
class KeyframeTest : public PlatformTest {
 protected:
  void animate(CAAnimation animation) {
    animation.duration = 1;
    animation.fillMode = CAFillMode::kForwards;  // So that the last moment shows the last value.
    begin = CACurrentMediaTime();
    layer.addAnimation(std::move(animation));
  }
  CALayerValues shownAt(double seconds) const { return layer.presentationAt(begin + seconds); }

  CALayer layer;
  double begin = 0;
};

TEST_F(KeyframeTest, EachModeTimesUnevenlySpacedNumbers) {
  using Mode = CACalculationMode;
  const struct {
    Mode mode;
    std::vector<double> keyTimes;
    bool eased;
    std::vector<std::pair<double, double>> shown;  // Seconds, value.
  } cases[] = {
      {Mode::kLinear, {}, false, {{0.25, 5}, {0.5, 10}, {0.75, 25}}},
      // The first gap is a quarter of the way, so it takes a quarter of the time, whatever the key times say.
      {Mode::kPaced, {}, false, {{0.1, 4}, {0.25, 10}, {0.5, 20}, {0.9, 36}}},
      {Mode::kPaced, {0, 0.5, 1}, true, {{0.25, 10}, {0.5, 20}}},
      {Mode::kDiscrete, {}, false, {{0.2, 0}, {0.5, 10}, {0.9, 40}}},
      {Mode::kDiscrete, {0, 0.1, 0.9}, false, {{0.05, 0}, {0.5, 10}, {0.95, 40}}},
  };
  for (const auto& [mode, keyTimes, eased, shown] : cases) {
    layer.removeAllAnimations();
    std::vector<CAMediaTimingFunction> easing;
    if (eased) easing.assign(2, CAMediaTimingFunction::easeIn());
    animate({.keyPath = "bearing",
             .values = {0.0, 10.0, 40.0},
             .keyTimes = keyTimes,
             .timingFunctions = easing,
             .calculationMode = mode});
    for (const auto& [seconds, value] : shown) {
      EXPECT_NEAR(shownAt(seconds).numberForKey("bearing"), value, 1e-9) << static_cast<int>(mode) << " at " << seconds;
    }
  }
}

TEST_F(KeyframeTest, PacedTransformsCountAPointOfTravelAsMuchAsARadianOfTurn) {
  const CGAffineTransform moved = CGAffineTransform::translation(3, 4);
  animate({.keyPath = "transform",
           .values = {CGAffineTransform(), moved, moved.rotatedBy(3)},
           .calculationMode = CACalculationMode::kPaced});
  // Five points of travel, then three radians of turn.
  EXPECT_NEAR(shownAt(2.5 / 8).numberForKey("transform.translation.x"), 1.5, 1e-9);
  EXPECT_NEAR(shownAt(2.5 / 8).numberForKey("transform.translation.y"), 2, 1e-9);
  EXPECT_NEAR(shownAt(5.0 / 8).numberForKey("transform.rotation"), 0, 1e-9);
  EXPECT_NEAR(shownAt(6.5 / 8).numberForKey("transform.rotation"), 1.5, 1e-9);
  EXPECT_NEAR(shownAt(6.5 / 8).numberForKey("transform.translation.x"), 3, 1e-9);
}

TEST_F(KeyframeTest, CubicPacedValuesFollowASmoothCurveThroughEveryValueAtAnEvenSpeed) {
  const std::vector<CGPoint> corners = {{0, 0}, {40, 0}, {40, 160}};
  animate({.keyPath = "position",
           .values = {corners[0], corners[1], corners[2]},
           .calculationMode = CACalculationMode::kCubicPaced});
  constexpr int kSamples = 400;
  std::vector<CGPoint> path;
  for (int i = 0; i <= kSamples; ++i) path.push_back(shownAt(static_cast<double>(i) / kSamples).position);

  for (const CGPoint corner : corners) {
    const auto nearest =
        std::ranges::min(path, {}, [&](CGPoint p) { return std::hypot(p.x - corner.x, p.y - corner.y); });
    EXPECT_NEAR(std::hypot(nearest.x - corner.x, nearest.y - corner.y), 0, 0.5) << corner.x << ", " << corner.y;
  }
  std::vector<double> steps, turns;
  for (int i = 1; i <= kSamples; ++i) {
    steps.push_back(std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y));
    if (i < 2) continue;
    const double heading = std::atan2(path[i].y - path[i - 1].y, path[i].x - path[i - 1].x);
    const double before = std::atan2(path[i - 1].y - path[i - 2].y, path[i - 1].x - path[i - 2].x);
    turns.push_back(std::abs(std::remainder(heading - before, 2 * std::numbers::pi)));
  }
  const auto [slowest, fastest] = std::ranges::minmax(steps);
  EXPECT_LT(fastest / slowest, 1.02);
  // Straight stretches would turn the whole right angle between two samples.
  EXPECT_LT(std::ranges::max(turns), 0.1);
}

TEST(TimingFunction, EasesAndSprings) {
  EXPECT_NEAR(CAMediaTimingFunction::easeInEaseOut()(0.25), 0.1292, 1e-3);
  EXPECT_GT(CAMediaTimingFunction::spring(0.6)(0.3), 1.05);
  for (double t = 0; t < 1; t += 0.05) EXPECT_LE(CAMediaTimingFunction::spring(1)(t), 1);
  EXPECT_NEAR(CAMediaTimingFunction::spring(1)(0.999), 1, 0.005);
}

}  // namespace
