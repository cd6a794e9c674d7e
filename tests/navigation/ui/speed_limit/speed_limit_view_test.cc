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
  dispatch::RunFor(0.35);
  EXPECT_THAT(VisibleTexts(*badge), UnorderedElementsAre("50", "63", "km/h"));
}

TEST_F(SpeedLimitViewTest, WithoutALimitShowsOnlyTheSpeedOrNothing) {
  EXPECT_TRUE(badge->isHidden());
  TKVNSpeedLimitInfo info = Driving(kStandard);
  show(info);
  info.speedLimit = TKVNSpeedLimitInfo::kUnknown;
  show(info);
  EXPECT_THAT(VisibleTexts(*badge), UnorderedElementsAre("63", "km/h"));
  EXPECT_EQ(badge->accessibilityValue(), "");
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
}

TEST_F(SpeedLimitViewTest, ALoneSignNamesItsUnit) {
  badge = screen.show(MakeView<TKVNSpeedLimitView>(false, /*speedometerCapable=*/false));
  show({.speedLimit = 24.6, .style = kNorthAmerican, .distanceUnit = TKVDSpeedUnits::kMilesPerHour});
  EXPECT_THAT(VisibleTexts(*badge), UnorderedElementsAre("55", "MPH"));
  EXPECT_EQ(FindViews<TKVNSpeedLimitSignView>(*badge).front()->center(), (CGPoint{32.5, 32.5}));
}

}  // namespace
