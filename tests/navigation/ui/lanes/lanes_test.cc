#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "navigation/directions/model/steps/step.h"
#include "navigation/ui/lanes/lane_guidance_view.h"
#include "navigation/ui/lanes/lane_layout.h"
#include "platform/graphics/context.h"
#include "support/views/test_window.h"

namespace {

using enum TKVDLaneGuidance;
using enum TKVDLaneShape;
using testing::ElementsAre;
using Lanes = ViewTest;

constexpr TKVDLaneTurn Left(TKVDLaneShape shape) { return {shape, false}; }
constexpr TKVDLaneTurn Right(TKVDLaneShape shape) { return {shape, true}; }

/// Icon numbers, with "<" for a mirrored arrow and "*" for a recommended one.
std::string Drawn(const TKVDLaneGuide& lane) {
  const auto possibilities = TKVDLaneLayout::guidancePossibilities(lane);
  if (possibilities.empty()) return "nothing";
  std::string text;
  for (const auto& turn : possibilities.front()) {
    if (!text.empty()) text += " ";
    text += (turn.isFlipped ? "<" : "") + std::to_string(turn.iconResource) + (turn.isRecommended ? "*" : "");
  }
  return text;
}

TKVDLaneIconResources LoadedIcons(bool kv8) {
  TKVDLaneIconResources resources(kv8);
  EXPECT_TRUE(resources.loadIcons());
  return resources;
}

UIImage Block(CGSize size) {
  return RenderImage(size, 2, [&](CGContext& context) { context.fillRect({{}, size}); });
}

TEST_F(Lanes, ChooseArrowsThatFitOnOneStem) {
  const std::pair<TKVDLaneGuide, const char*> cases[] = {
      {{kRecommended, {Left(kStraight), Right(kNormal)}}, "1* 4"},
      {{kPossible, {Left(kSlight), Left(kStraight)}}, "<2 1"},
      {{kNotOnRoute, {Left(kStraight), Right(kSlight)}}, "1 2"},
      {{kNotOnRoute, {Left(kUTurn)}}, "<8"},
      {{kNotOnRoute, {Left(kUTurn), Left(kNormal)}}, "<4"},
      {{kRecommended, {Left(kUTurn), Left(kNormal)}}, "<9* <4"},
      {{kRecommended, {Right(kSharp), Right(kUTurn)}}, "6*"},
      {{kRecommended, {Right(kNormal), Right(kSharp), Right(kSlight), Left(kStraight)}}, "5* 2 1"},
      {{kRecommended, {Right(kSharp), Right(kNormal), Right(kSlight), Left(kStraight)}}, "7* 2 1"},
      {{kRecommended, {Left(kMerge)}}, "10"},
      {{kRecommended, {Left(kStraight), Right(TKVDLaneShape{9})}}, "nothing"},
  };
  for (const auto& [lane, expected] : cases) EXPECT_EQ(Drawn(lane), expected) << lane.description();
}

TEST_F(Lanes, EveryDirectionOfEverySetCanBeDrawnAndNoOtherIs) {
  for (uint32_t mask = 1; mask < 128; ++mask) {
    uint32_t drawn = 0;
    for (const uint32_t combination : TKVDLaneLayout::translationArrayForBitMask(mask)) {
      for (int direction = 0; direction < 7; ++direction) {
        const uint32_t variant = combination >> (3 * direction) & 7;
        if (variant == 0) continue;
        drawn |= 1 << direction;
        EXPECT_GE(TKVDLaneLayout::iconResourceForShift(direction, variant), 0) << mask;
      }
    }
    EXPECT_EQ(drawn, mask);
  }
  EXPECT_TRUE(TKVDLaneLayout::translationArrayForBitMask(128).empty());
}

TEST_F(Lanes, KeepTheirSlotsBetweenDividers) {
  const auto offsets = [](const std::vector<TKVDLaneGuide>& lanes) {
    std::vector<CGFloat> x;
    for (const auto& icon : TKVDLaneLayout::laneIconsForLaneGuides(lanes, LoadedIcons(true), true, {})) {
      x.push_back(icon.xOffset);
    }
    return x;
  };
  const TKVDLaneGuide ahead = {kRecommended, {Left(kStraight)}};
  EXPECT_THAT(offsets({ahead, ahead, ahead}), ElementsAre(0, 17, 34, 51, 68));
  EXPECT_THAT(offsets({ahead, {kNotOnRoute, {Left(kMerge)}}, ahead}), ElementsAre(0, 17, 51, 68));
}

TEST_F(Lanes, StemsAreMeasuredToAFractionOfAPixel) {
  const UIImage stem = RenderImage({10, 4}, 2, [](CGContext& context) {
    context.fillRect({2.25, 0, 2, 4});
    context.fillRect({8, 0, 1, 4});
  });
  using Resources = TKVDLaneIconResources;
  EXPECT_NEAR(Resources::centerLineForAlphaImage(Resources::alphaImageFromImage(stem)), 3.25, 0.01);
  EXPECT_EQ(Resources::centerLineForAlphaImage(RenderImage({10, 4}, 2, [](CGContext&) {})), 10);
  for (const bool kv8 : {false, true}) {
    const Resources resources = LoadedIcons(kv8);
    for (int icon = 0; icon < 10; ++icon) {
      EXPECT_NEAR(resources.iconFromLaneGuidanceTurn({icon}, 0)->centerline, 7, 0.05) << icon;
    }
  }
}

TEST_F(Lanes, IconViewFitsItsIcons) {
  const auto view = MakeView<TKVDLaneGuidanceIconView>();
  EXPECT_EQ(view->sizeThatFits({}), CGSizeZero);
  TKVDLaneGuidanceTurnIcon arrow = {.image = Block({20, 30}), .centerline = 8, .yOffset = -10};
  view->updateWithIcons({arrow}, {}, {});
  EXPECT_EQ(view->sizeThatFits({}), (CGSize{40, 30}));
  EXPECT_EQ((CGPoint{view->xOffset(), view->yOffset()}), (CGPoint{18, 40}));

  arrow.isFlipped = true;
  view->updateWithIcons({arrow, {.image = Block({2, 40}), .centerline = 1}}, {}, {});
  EXPECT_EQ(view->sizeThatFits({}), (CGSize{40, 40}));
  EXPECT_EQ((CGPoint{view->xOffset(), view->yOffset()}), (CGPoint{22, 40}));
}

TEST_F(Lanes, StripCentresItsIconsOnItsBottomEdgeInsideTheInsets) {
  const auto view = MakeView<TKVDLaneGuidanceView>(true);
  EXPECT_EQ(view->contentInsets(), (UIEdgeInsets{.bottom = 4, .right = 4}));
  view->updateWithIcons({{.image = Block({20, 30}), .centerline = 8, .yOffset = -10}});
  const auto& icons = *view->laneGuidanceIconView();
  EXPECT_EQ(icons.sizeThatFits({}), (CGSize{40, 30}));
  const struct {
    UIEdgeInsets insets;
    CGSize proposed;
    CGSize fits;
    CGRect iconFrame;
  } cases[] = {
      {{}, {}, {40, 30}, {30, 70, 40, 30}},
      {{}, {0, 60}, {40, 60}, {30, 70, 40, 30}},
      {{.bottom = 4, .right = 4}, {}, {44, 34}, {28, 66, 36, 26}},
      {{.top = 2, .left = 6, .bottom = 4, .right = 2}, {0, 20}, {48, 36}, {32, 68, 32, 24}},
  };
  for (const auto& [insets, proposed, fits, iconFrame] : cases) {
    view->setContentInsets(insets);
    EXPECT_EQ(view->sizeThatFits(proposed), fits) << insets.left;
    view->setFrame({0, 0, 100, 100});
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(icons.frame(), iconFrame) << insets.left;
  }
}

TEST_F(Lanes, OnlyTheRecommendedColourShowsWhereArrowsOverlap) {
  const auto view = MakeView<TKVDLaneGuidanceView>();
  view->setContentInsets({});
  view->setRecommendedLaneColor(UIColor(1, 0, 0, 0.6));
  view->setOtherLaneColor(UIColor::blueColor());
  view->updateWithIcons(TKVDLaneLayout::laneIconsForLaneGuides({{kRecommended, {Left(kStraight), Left(kNormal)}}},
                                                               LoadedIcons(true), false, {}));
  screen.show(view, {0, 0, 100, 52});
  const auto& icons = *view->laneGuidanceIconView();
  const CGPoint foot = {icons.frame().minX() + icons.xOffset(), 52};
  EXPECT_EQ(screen.pixel(foot + CGPoint{0, -5}), 0xFFFF6666) << "the shared stem, over white";
  EXPECT_EQ(screen.pixel(foot + CGPoint{-9, -20}), 0xFF0000FF) << "the branch to the left";
  EXPECT_EQ(screen.pixel(foot + CGPoint{9, -20}), 0xFFFFFFFF);
}

TEST_F(Lanes, AStepsImageShrinksToTheHeightAsked) {
  TKVDStepValues values;
  EXPECT_FALSE(MakeView<TKVDLaneGuidanceView>(*TKVDStep::create(values))->laneGuidanceImageWithMaxHeight(50, 2));
  values.laneGuides = {{kRecommended, {Left(kStraight)}}, {kNotOnRoute, {Left(kStraight)}}};
  const auto view = MakeView<TKVDLaneGuidanceView>(*TKVDStep::create(values));
  const UIImage full = view->laneGuidanceImageWithMaxHeight(50, 2);
  const UIImage half = view->laneGuidanceImageWithMaxHeight(19, 2);
  EXPECT_EQ(full.size(), (CGSize{78, 38}));
  EXPECT_EQ(half.size(), (CGSize{39, 19}));
  EXPECT_EQ(half.bitmap()->alphaAt(17, 30), 255);
  EXPECT_NEAR(half.bitmap()->alphaAt(51, 30), 135, 1);
}

}  // namespace
