#include "navigation/ui/speed_limit/speedometer_view.h"

#include <algorithm>

#include "map_framework/appearance/palettes.h"

namespace {

constexpr CGFloat kTopPadding = 4;
/// How far the unit reaches up into the empty space under the digits.
constexpr CGFloat kUnitOverlap = 6;

}  // namespace

TKVNSpeedometerView::TKVNSpeedometerView() {
  speedLabel_->setFont(SpeedValueFont(24));
  unitLabel_->setFont(SpeedUnitFont(12));
  for (const auto& label : {speedLabel_, unitLabel_}) {
    label->setTextAlignment(NSTextAlignment::kCenter);
    addSubview(label);
  }
}

UIColor TKVNSpeedometerView::textColorForSpeedingType(TKVNSpeedingType type, bool nightMode) const {
  if (UIColor chosen = hostColors_.get(type, nightMode)) return chosen;
  const auto& palette = TKVx_DRUXNonDynamicPalette::sharedInstance();
  if (type == TKVNSpeedingType::kMajor) return palette.red600();
  if (type == TKVNSpeedingType::kMinor) return nightMode ? palette.yellow700() : palette.yellow900();
  return nightMode ? palette.grey200() : palette.grey900();
}

void TKVNSpeedometerView::updateWithSpeedText(const std::string& text, TKVDSpeedUnits unit, TKVNSpeedLimitStyle style,
                                              TKVNSpeedingType speedingType, bool nightMode) {
  speedLabel_->setText(text);
  speedLabel_->setTextColor(textColorForSpeedingType(speedingType, nightMode));
  // A host's colour for major speeding usually comes with a background on which grey cannot be read.
  const bool tintsUnit = speedingType == TKVNSpeedingType::kMajor && hostColors_.get(speedingType, nightMode);
  unitLabel_->setTextColor(
      textColorForSpeedingType(tintsUnit ? speedingType : TKVNSpeedingType::kNotSpeeding, nightMode));
  unitLabel_->setText(unit == TKVDSpeedUnits::kMilesPerHour ? "mph" : "km/h");
  style_ = style;
  setNeedsLayout();
}

CGSize TKVNSpeedometerView::sizeThatFits(CGSize size) const {
  const CGSize unitSize = unitLabel_->sizeThatFits(size);
  const CGFloat width = std::max(speedLabel_->sizeThatFits(size).width, unitSize.width);
  switch (style_) {
    case TKVNSpeedLimitStyle::kNorthAmerican:
      return {width + 16, 51};
    case TKVNSpeedLimitStyle::kStandard:
      return {width + 10, 50};
  }
  return {width, unitSize.height};
}

void TKVNSpeedometerView::layoutSubviews() {
  const auto place = [&](UILabel& label, CGFloat top) {
    const CGSize size = label.sizeThatFits({});
    label.setFrame({{bounds().midX() - size.width / 2, top}, size});
  };
  place(*speedLabel_, kTopPadding);
  place(*unitLabel_, speedLabel_->frame().maxY() - kUnitOverlap);
}
