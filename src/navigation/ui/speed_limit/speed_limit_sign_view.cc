#include "navigation/ui/speed_limit/speed_limit_sign_view.h"

#include "map_framework/appearance/palettes.h"
#include "navigation/ui/speed_limit/speed_style.h"
#include "platform/foundation/unicode.h"

namespace {

constexpr CGFloat kBorderInset = 2;
constexpr CGFloat kBorderWidth = 2;

}  // namespace

TKVNSpeedLimitSignView::TKVNSpeedLimitSignView(TKVNSpeedLimitStyle style)
    : isRectangular_(style == TKVNSpeedLimitStyle::kNorthAmerican) {
  setFrame({{}, isRectangular_ ? CGSize{46, 51} : CGSize{50, 50}});
  setClipsToBounds(true);
  addSubview(borderView_);
  unitLabel_->setTextAlignment(NSTextAlignment::kCenter);
  unitLabel_->setFont(SpeedUnitFont(isRectangular_ ? 12 : 11));
  addSubview(unitLabel_);
  valueLabel_->setTextAlignment(NSTextAlignment::kCenter);
  valueLabel_->setLineBreakMode(NSLineBreakMode::kWordWrapping);
  addSubview(valueLabel_);
}

void TKVNSpeedLimitSignView::updateWithValueText(const std::string& text, bool nightMode) {
  const auto& palette = TKVx_DRUXNonDynamicPalette::sharedInstance();
  const size_t length = foundation::UTF16Length(text);
  if (length != foundation::UTF16Length(valueLabel_->text())) updateValueFontsWithLength(length);
  valueLabel_->setText(text);
  valueLabel_->setTextColor(palette.grey900());
  setBackgroundColor(nightMode ? palette.grey200() : palette.white());
  borderView_->layer().setBorderColor(isRectangular_ ? palette.grey900() : palette.red600());
}

void TKVNSpeedLimitSignView::updateWithValueText(const std::string& text, TKVDSpeedUnits unit, bool nightMode) {
  updateWithValueText(text, nightMode);
  if (showWithoutUnitLabel_) return;
  unitLabel_->setTextColor(TKVx_DRUXNonDynamicPalette::sharedInstance().grey900());
  unitLabel_->setText(unit == TKVDSpeedUnits::kMilesPerHour ? "MPH" : "km/h");
}

void TKVNSpeedLimitSignView::updateValueFontsWithLength(size_t length) {
  valueLabel_->setFont(SpeedValueFont(length < 3 ? 24 : 22));
}

void TKVNSpeedLimitSignView::layoutSubviews() {
  const CGFloat radius = isRectangular_ ? 8 : 25;
  layer().setCornerRadius(radius);
  borderView_->setFrame(bounds().inset(UIEdgeInsets::all(kBorderInset)));
  borderView_->layer().setCornerRadius(radius - kBorderInset);
  borderView_->layer().setBorderWidth(kBorderWidth);

  const CGRect content = bounds().inset(UIEdgeInsets::all(kBorderInset + kBorderWidth));
  unitLabel_->setHidden(showWithoutUnitLabel_);
  if (showWithoutUnitLabel_) {
    valueLabel_->setFrame(content);
    return;
  }
  const CGFloat height = content.height();
  valueLabel_->setFrame({content.minX(), content.minY() + height * 0.1f, content.width(), height * 0.6f});
  unitLabel_->setFrame({content.minX(), valueLabel_->frame().maxY(), content.width(), height * 0.2f});
}
