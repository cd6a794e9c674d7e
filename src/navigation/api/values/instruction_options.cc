#include "navigation/api/values/instruction_options.h"

#include "kits/tokens/design_system.h"
#include "navigation/api/values/conversions.h"
#include "navigation/directions/model/icons/maneuver_icons.h"
#include "navigation/settings/user_defaults.h"
#include "navigation/ui/instructions/instruction_formatter.h"
#include "platform/views/screen.h"

namespace {

UIImage ManeuverImage(const TKVDStep& step, const TKVNavigationStepInfoImageOptions& options) {
  return TKVDManeuverImageForStepAtScale(step, TKVDManeuverUtilsImageType::kWhite,
                                         TKVDConvertManeuverImageSize(options.maneuverImageSize), /*kv8=*/false,
                                         options.screenMetrics.scale);
}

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
    : instructionFormatter(std::make_shared<TKVNInstructionFormatter>(InjectTKVNUserDefaults(TKVMapSessionIDMake()))) {}

UIFont TKVNavigationInstructionOptions::orDefault(const UIFont& font) {
  return font ? font : TKVx_InjectWEFFont()->titleSmall();
}

UIColor TKVNavigationInstructionOptions::exitCueBackgroundColor() const {
  if (exitCueBackgroundColor_) return exitCueBackgroundColor_;
  return InjectWEFNavigationColor(TKVMapSessionIDMake())->turnByTurnSurfaceCarPlay();
}

UIImage TKVNavigationInstructionOptions::maneuverImageForStep(const TKVDStep& step) const {
  return ManeuverImage(step, imageOptions);
}

const TKVNInstructionFormatter& TKVNavigationInstructionOptions::configuredFormatter() const {
  TKVNInstructionFormatter& formatter = *instructionFormatter;
  formatter.disableLongDistanceFormat = disableLongDistanceFormat;
  formatter.primaryInstructionFont = primaryFont();
  formatter.secondaryInstructionFont = secondaryFont();
  formatter.smallInstructionFont = tertiaryFont();
  formatter.instructionTextColor = textColor();
  formatter.primaryRoadShieldHeight = primaryRoadShieldHeight;
  formatter.secondaryRoadShieldHeight = secondaryRoadShieldHeight;
  formatter.roadShieldOutlineWidth = roadShieldOutlineWidth;
  formatter.roadShieldOutlineColor = roadShieldOutlineColor;
  formatter.exitNumberHeight = exitNumberHeight;
  formatter.exitCueBackgroundColor = exitCueBackgroundColor();
  formatter.screenScale = imageOptions.screenMetrics.scale;
  formatter.maneuverImageProvider = [image = imageOptions](const TKVDStep& step) { return ManeuverImage(step, image); };
  return formatter;
}
