#include "navigation/api/values/instruction_options.h"

#include "navigation/api/values/conversions.h"
#include "navigation/directions/model/icons/maneuver_icons.h"
#include "navigation/settings/user_defaults.h"
#include "navigation/ui/instructions/instruction_formatter.h"
#include "navigation/ui/style/navigation_metrics.h"
#include "platform/views/screen.h"

namespace {
using Settings = TKVNInstructionFormatterSettings;
}  // namespace

TKVNavigationScreenMetrics TKVNavigationScreenMetrics::mainScreen() {
  const CGRect bounds = UIScreen::main().bounds();
  const CGFloat scale = UIScreen::main().scale();
  return {.bounds = bounds,
          .nativeBounds = {{}, {bounds.size.width * scale, bounds.size.height * scale}},
          .nativeScale = scale,
          .scale = scale};
}

TKVNavigationInstructionOptions::TKVNavigationInstructionOptions()
    : formatter_(std::make_shared<TKVNInstructionFormatter>(InjectTKVNUserDefaults(TKVMapSessionIDMake()))) {
  setImageOptions(std::nullopt);
  setPrimaryFont({});
  setSecondaryFont({});
  setTertiaryFont({});
  setTextColor({});
  setPrimaryRoadShieldHeight(TKVNCarPlayInstructionIconHeight());
  setSecondaryRoadShieldHeight(TKVNCarPlayInstructionIconHeight());
  setRoadShieldOutlineWidth(0);
  setRoadShieldOutlineColor({});
  setExitNumberHeight(TKVNCarPlayInstructionIconHeight());
  setExitCueBackgroundColor({});
}

template <typename T>
T TKVNavigationInstructionOptions::read(T Settings::* field) const {
  return formatter_ ? (*formatter_).*field : T{};
}

template <typename T>
void TKVNavigationInstructionOptions::write(T Settings::* field, std::type_identity_t<T> value) {
  if (formatter_) (*formatter_).*field = std::move(value);
}

void TKVNavigationInstructionOptions::setImageOptions(const std::optional<TKVNavigationStepInfoImageOptions>& options) {
  imageOptions_ = options.value_or(TKVNavigationStepInfoImageOptions());
  write(&Settings::screenScale, imageOptions_.screenMetrics.scale);
  write(&Settings::maneuverImageProvider, [image = imageOptions_](const TKVDStep& step) {
    return TKVDManeuverImageForStepAtScale(step, TKVDManeuverUtilsImageType::kWhite,
                                           TKVDConvertManeuverImageSize(image.maneuverImageSize),
                                           /*kv8=*/false, image.screenMetrics.scale);
  });
}

bool TKVNavigationInstructionOptions::disableLongDistanceFormat() const {
  return read(&Settings::disableLongDistanceFormat);
}
void TKVNavigationInstructionOptions::setDisableLongDistanceFormat(bool disable) {
  write(&Settings::disableLongDistanceFormat, disable);
}

UIFont TKVNavigationInstructionOptions::primaryFont() const { return read(&Settings::primaryInstructionFont); }
void TKVNavigationInstructionOptions::setPrimaryFont(const UIFont& font) {
  write(&Settings::primaryInstructionFont, font ? font : TKVNCarPlayInstructionFont());
}
UIFont TKVNavigationInstructionOptions::secondaryFont() const { return read(&Settings::secondaryInstructionFont); }
void TKVNavigationInstructionOptions::setSecondaryFont(const UIFont& font) {
  write(&Settings::secondaryInstructionFont, font ? font : TKVNCarPlayInstructionFont());
}
UIFont TKVNavigationInstructionOptions::tertiaryFont() const { return read(&Settings::smallInstructionFont); }
void TKVNavigationInstructionOptions::setTertiaryFont(const UIFont& font) {
  write(&Settings::smallInstructionFont, font ? font : TKVNCarPlayInstructionFont());
}
UIColor TKVNavigationInstructionOptions::textColor() const { return read(&Settings::instructionTextColor); }
void TKVNavigationInstructionOptions::setTextColor(const UIColor& color) {
  write(&Settings::instructionTextColor, color ? color : UIColor::whiteColor());
}
UIColor TKVNavigationInstructionOptions::exitCueBackgroundColor() const {
  return read(&Settings::exitCueBackgroundColor);
}
void TKVNavigationInstructionOptions::setExitCueBackgroundColor(const UIColor& color) {
  write(&Settings::exitCueBackgroundColor, color ? color : TKVNCarPlayNavigationBannerColor());
}

double TKVNavigationInstructionOptions::primaryRoadShieldHeight() const {
  return read(&Settings::primaryRoadShieldHeight);
}
void TKVNavigationInstructionOptions::setPrimaryRoadShieldHeight(double height) {
  write(&Settings::primaryRoadShieldHeight, height);
}
double TKVNavigationInstructionOptions::secondaryRoadShieldHeight() const {
  return read(&Settings::secondaryRoadShieldHeight);
}
void TKVNavigationInstructionOptions::setSecondaryRoadShieldHeight(double height) {
  write(&Settings::secondaryRoadShieldHeight, height);
}
double TKVNavigationInstructionOptions::roadShieldOutlineWidth() const {
  return read(&Settings::roadShieldOutlineWidth);
}
void TKVNavigationInstructionOptions::setRoadShieldOutlineWidth(double width) {
  write(&Settings::roadShieldOutlineWidth, width);
}
UIColor TKVNavigationInstructionOptions::roadShieldOutlineColor() const {
  return read(&Settings::roadShieldOutlineColor);
}
void TKVNavigationInstructionOptions::setRoadShieldOutlineColor(const UIColor& color) {
  write(&Settings::roadShieldOutlineColor, color);
}
double TKVNavigationInstructionOptions::exitNumberHeight() const { return read(&Settings::exitNumberHeight); }
void TKVNavigationInstructionOptions::setExitNumberHeight(double height) { write(&Settings::exitNumberHeight, height); }
