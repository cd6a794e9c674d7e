#include "navigation/ui/speed_limit/speed_limit_view.h"

#include <gmock/gmock.h>

#include "map_framework/appearance/palettes.h"
#include "navigation/ui/speed_limit/speed_limit_sign_view.h"
#include "navigation/ui/speed_limit/speedometer_view.h"
#include "platform/dispatch/run_loop.h"
#include "support/views/test_window.h"

namespace {

using testing::UnorderedElementsAre;
using enum TKVNSpeedingType;
using enum TKVNSpeedLimitStyle;

TKVNSpeedLimitInfo Driving(TKVNSpeedLimitStyle style, TKVNSpeedingType speeding = kNotSpeeding) {
  return {50 / 3.6, 63 / 3.6, style, TKVDSpeedUnits::kKilometersPerHour, speeding};
}

class SpeedLimitViewTest : public ViewTest {
 protected:
  void show(const TKVNSpeedLimitInfo& info) {
    badge->setSpeedLimitInfo(info);
    badge->resizeToSize(badge->sizeThatFits({}), false);
  }

  std::shared_ptr<TKVNSpeedLimitView> badge = screen.show(MakeView<TKVNSpeedLimitView>(false), {100, 100, 0, 0});
  std::shared_ptr<TKVNSpeedometerView> speedometer = FindViews<TKVNSpeedometerView>(*badge).front();
};

TEST_F(SpeedLimitViewTest, GrowsForTheSpeedometerBeforeShowingIt) {
  badge->setSpeedometerEnabled(false);
  show(Driving(kNorthAmerican));
  EXPECT_EQ(badge->bounds().size, (CGSize{48, 53}));
  show(Driving(kStandard));
  EXPECT_EQ(badge->bounds().size, (CGSize{52, 52}));
  EXPECT_EQ(badge->accessibilityValue(), "50 kilometers per hour");

  badge->setSpeedometerEnabled(true);
  badge->resizeToSize(badge->preferredSize(), true);
  EXPECT_EQ(badge->bounds().size, (CGSize{speedometer->frame().width() + 57, 52}));
  EXPECT_THAT(VisibleTexts(*badge), UnorderedElementsAre("50"));
  dispatch::RunFor(0.25);
  EXPECT_THAT(VisibleTexts(*badge), UnorderedElementsAre("50"));
  dispatch::RunFor(0.1);
  EXPECT_THAT(VisibleTexts(*badge), UnorderedElementsAre("50", "63", "km/h"));
}

TEST_F(SpeedLimitViewTest, WithoutALimitShowsOnlyTheSpeedOrNothing) {
  EXPECT_TRUE(badge->isHidden());
  EXPECT_EQ(badge->preferredSize(), CGSize());
  TKVNSpeedLimitInfo info = Driving(kStandard);
  show(info);
  info.speedLimit = TKVNSpeedLimitInfo::kUnknown;
  show(info);
  EXPECT_THAT(VisibleTexts(*badge), UnorderedElementsAre("63", "km/h"));
  EXPECT_EQ(badge->accessibilityValue(), "");
  EXPECT_EQ(speedometer->frame().midX(), badge->bounds().midX());
  const CGFloat speedWidth = speedometer->sizeThatFits({}).width;
  EXPECT_EQ(badge->bounds().size, (CGSize{std::max<CGFloat>(speedWidth + 2, 52), 52})) << "never narrower than high";
  badge->setSpeedometerEnabled(false);
  EXPECT_TRUE(badge->isHidden());
}

TEST_F(SpeedLimitViewTest, OnlyTheHostsColorForMajorSpeedingTintsTheUnit) {
  show(Driving(kNorthAmerican, kMajor));
  const auto labels = FindViews<UILabel>(*speedometer);
  const UIColor red = labels[0]->textColor();
  EXPECT_NE(labels[1]->textColor(), red);

  badge->setSpeedometerTextColor(red, kMajor, false);
  badge->setBackgroundColor(UIColor::blueColor(), kMajor, false);
  badge->setBackgroundColor(UIColor::greenColor(), kNotSpeeding, false);
  const CGPoint background = screen.frameOf(*speedometer).origin + CGPoint{3, 25};
  EXPECT_EQ(labels[1]->textColor(), red);
  EXPECT_EQ(screen.pixel(background), 0xFF0000FF);
  badge->setNightMode(true);
  EXPECT_EQ(screen.pixel(background), 0xFF000000);
  badge->setNightMode(false);
  show(Driving(kNorthAmerican));
  EXPECT_EQ(screen.pixel(background), 0xFFFFFFFF);

  badge->setSpeedometerTextColor(UIColor::greenColor(), kMinor, false);
  show(Driving(kNorthAmerican, kMinor));
  EXPECT_EQ(labels[0]->textColor(), UIColor::greenColor());
  EXPECT_NE(labels[1]->textColor(), UIColor::greenColor()) << "only major speeding tints the unit";
  badge->setSpeedometerTextColor(UIColor::blueColor(), kMinor, false);
  EXPECT_EQ(labels[0]->textColor(), UIColor::blueColor()) << "a new colour shows at once";
  speedometer->setTextColor(UIColor::redColor(), kMinor, false);
  show(Driving(kNorthAmerican, kMinor));
  EXPECT_EQ(labels[0]->textColor(), UIColor::blueColor()) << "the same information changes nothing";

  show(Driving(kNorthAmerican, kMajor));
  badge->resetAllColors();
  EXPECT_EQ(screen.pixel(background), 0xFFFFFFFF) << "the host's backgrounds are gone";
}

TEST_F(SpeedLimitViewTest, TheSpeedTakesTheColourOfItsSpeedingType) {
  const auto& palette = TKVx_DRUXNonDynamicPalette::sharedInstance();
  const struct {
    TKVNSpeedingType type;
    bool night;
    UIColor color;
  } cases[] = {
      {kUnknown, false, palette.grey900()},     {kUnknown, true, palette.grey200()},
      {kNotSpeeding, false, palette.grey900()}, {kNotSpeeding, true, palette.grey200()},
      {kMinor, false, palette.yellow900()},     {kMinor, true, palette.yellow700()},
      {kMajor, false, palette.red600()},        {kMajor, true, palette.red600()},
  };
  // The host may colour only minor and major speeding.
  for (const TKVNSpeedingType type : {kUnknown, kNotSpeeding}) {
    for (const bool night : {false, true}) speedometer->setTextColor(UIColor::blueColor(), type, night);
  }
  const auto labels = FindViews<UILabel>(*speedometer);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << (c.night ? " at night" : " by day"));
    EXPECT_EQ(speedometer->textColorForSpeedingType(c.type, c.night), c.color);
    speedometer->updateWithSpeedText("63", TKVDSpeedUnits::kKilometersPerHour, kStandard, c.type, c.night);
    EXPECT_EQ(labels[0]->textColor(), c.color);
    EXPECT_EQ(labels[1]->textColor(), c.night ? palette.grey200() : palette.grey900()) << "the unit stays grey";
  }
  speedometer->setTextColor(UIColor::greenColor(), kMinor, true);
  EXPECT_EQ(speedometer->textColorForSpeedingType(kMinor, true), UIColor::greenColor());
  EXPECT_EQ(speedometer->textColorForSpeedingType(kMinor, false), palette.yellow900());
  badge->resetAllColors();
  EXPECT_EQ(speedometer->textColorForSpeedingType(kMinor, true), palette.yellow700());
}

TEST_F(SpeedLimitViewTest, ALongerLimitTakesASmallerFont) {
  const auto sign = MakeView<TKVNSpeedLimitSignView>(kStandard);
  const auto value = FindViews<UILabel>(*sign).back();
  for (const auto& [text, size] : {std::pair{"50", 24}, {"100", 22}, {"120", 22}, {"90", 24}}) {
    sign->updateWithValueText(text, false);
    EXPECT_EQ(value->font().pointSize(), size) << text;
  }
  sign->updateValueFontsWithLength(3);
  EXPECT_EQ(value->font().pointSize(), 22);
}

TEST_F(SpeedLimitViewTest, TheSignIsDrawnInItsStyle) {
  const auto& palette = TKVx_DRUXNonDynamicPalette::sharedInstance();
  const struct {
    TKVNSpeedLimitStyle style;
    bool night;
    CGSize size;
    CGFloat radius;
    UIColor border, background;
  } cases[] = {
      {kNorthAmerican, false, {46, 51}, 8, palette.grey900(), palette.white()},
      {kNorthAmerican, true, {46, 51}, 8, palette.grey900(), palette.grey200()},
      {kStandard, false, {50, 50}, 25, palette.red600(), palette.white()},
      {kStandard, true, {50, 50}, 25, palette.red600(), palette.grey200()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.style) << (c.night ? " at night" : " by day"));
    const auto sign = MakeView<TKVNSpeedLimitSignView>(c.style);
    sign->updateWithValueText("50", TKVDSpeedUnits::kKilometersPerHour, c.night);
    sign->layoutIfNeeded();
    const UIView& border = *sign->subviews().front();
    EXPECT_EQ(sign->bounds().size, c.size);
    EXPECT_EQ(sign->layer().cornerRadius(), c.radius);
    EXPECT_EQ(sign->backgroundColor(), c.background);
    EXPECT_EQ(border.frame(), sign->bounds().inset(UIEdgeInsets::all(2)));
    EXPECT_EQ(border.layer().cornerRadius(), c.radius - 2);
    EXPECT_EQ(border.layer().borderWidth(), 2);
    EXPECT_EQ(border.layer().borderColor(), c.border);
    const auto labels = FindViews<UILabel>(*sign);
    EXPECT_EQ(labels[1]->textColor(), palette.grey900());
    EXPECT_EQ(labels[0]->textColor(), palette.grey900());
    EXPECT_EQ(labels[0]->font().pointSize(), c.style == kNorthAmerican ? 12 : 11);
  }
}

TEST_F(SpeedLimitViewTest, TheValueStandsAboveTheUnitOrFillsTheSign) {
  const auto sign = MakeView<TKVNSpeedLimitSignView>(kNorthAmerican);
  sign->updateWithValueText("55", TKVDSpeedUnits::kMilesPerHour, false);
  sign->layoutIfNeeded();
  const auto labels = FindViews<UILabel>(*sign);
  const UILabel& unit = *labels[0];
  const UILabel& value = *labels[1];
  // The content is 38 by 43 inside the border.
  EXPECT_EQ(value.frame(), (CGRect{4, 4 + 43.0 * 0.1f, 38, 43.0 * 0.6f}));
  EXPECT_EQ(unit.frame(), (CGRect{4, value.frame().maxY(), 38, 43.0 * 0.2f}));
  EXPECT_EQ(unit.text(), "MPH");
  EXPECT_FALSE(unit.isHidden());

  sign->setShowWithoutUnitLabel(true);
  sign->updateWithValueText("60", TKVDSpeedUnits::kKilometersPerHour, false);
  EXPECT_EQ(unit.text(), "MPH") << "a sign without its unit leaves the unit as it was";
  sign->setNeedsLayout();
  sign->layoutIfNeeded();
  EXPECT_EQ(value.frame(), (CGRect{4, 4, 38, 43}));
  EXPECT_TRUE(unit.isHidden());
}

TEST_F(SpeedLimitViewTest, TheBadgeIsRoundedToItsSign) {
  show(Driving(kStandard));
  const UIView& container = *badge->subviews().front();
  EXPECT_EQ(container.layer().cornerRadius(), 26);
  show(Driving(kNorthAmerican));
  EXPECT_EQ(container.layer().cornerRadius(), 9);
}

TEST_F(SpeedLimitViewTest, TheSpeedStandsOverItsUnitBesideTheSign) {
  show(Driving(kNorthAmerican));
  const auto labels = FindViews<UILabel>(*speedometer);
  const UILabel& speed = *labels[0];
  const UILabel& unit = *labels[1];
  const CGFloat widest = std::max(speed.frame().width(), unit.frame().width());
  EXPECT_EQ(speedometer->frame().size, (CGSize{widest + 16, 51}));
  EXPECT_EQ(badge->bounds().size, (CGSize{widest + 64, 53}));
  const UIView& sign = *FindViews<TKVNSpeedLimitSignView>(*badge).front();
  EXPECT_EQ(sign.frame().origin, (CGPoint{1, 1}));
  EXPECT_EQ(speedometer->frame().minX(), sign.frame().maxX());
  EXPECT_EQ(speedometer->frame().midY(), badge->bounds().midY());
  EXPECT_EQ(speed.frame().minY(), 4);
  EXPECT_EQ(speed.center().x, speedometer->bounds().midX());
  EXPECT_EQ(unit.frame().minY(), speed.frame().maxY() - 6);
  EXPECT_EQ(unit.center().x, speedometer->bounds().midX());

  EXPECT_EQ(speed.font().pointSize(), 24);
  EXPECT_EQ(unit.font().pointSize(), 12);
  speedometer->updateWithSpeedText("40", TKVDSpeedUnits::kMilesPerHour, kNorthAmerican, kNotSpeeding, false);
  EXPECT_EQ(unit.text(), "mph");

  screen.setRightToLeft(true);
  badge->setNeedsLayout();
  badge->layoutIfNeeded();
  EXPECT_EQ(sign.frame().maxX(), badge->bounds().width() - 1) << "the sign stands on the right";
  EXPECT_EQ(speedometer->frame().maxX(), sign.frame().minX());
  screen.setRightToLeft(false);

  show(Driving(kStandard));
  EXPECT_EQ(speedometer->frame().size, (CGSize{widest + 10, 50}));
  EXPECT_EQ(badge->bounds().size, (CGSize{widest + 67, 52}));
}

TEST_F(SpeedLimitViewTest, ALoneSignNamesItsUnit) {
  badge = screen.show(MakeView<TKVNSpeedLimitView>(false, /*speedometerCapable=*/false));
  show({.speedLimit = 24.6, .style = kNorthAmerican, .distanceUnit = TKVDSpeedUnits::kMilesPerHour});
  EXPECT_THAT(VisibleTexts(*badge), UnorderedElementsAre("55", "MPH"));
  EXPECT_EQ(badge->accessibilityValue(), "55 miles per hour");
  const UIView& sign = *FindViews<TKVNSpeedLimitSignView>(*badge).front();
  EXPECT_EQ(badge->subviews().front()->frame(), sign.frame().inset(UIEdgeInsets::all(-1)));
  EXPECT_FALSE(badge->isUserInteractionEnabled());
  EXPECT_EQ(badge->accessibilityLabel(), "Speed limit");
  EXPECT_EQ(FindViews<TKVNSpeedLimitSignView>(*badge).front()->center(), (CGPoint{32.5, 32.5}));
}

}  // namespace
