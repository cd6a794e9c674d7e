#include "navigation/api/values/instruction_options.h"

#include "kits/tokens/design_system.h"
#include "navigation/api/values/conversions.h"
#include "navigation/directions/model/icons/maneuver_icons.h"
#include "platform/views/screen.h"

TKVNavigationScreenMetrics TKVNavigationScreenMetrics::mainScreen() {
  const CGRect bounds = UIScreen::main().bounds();
  const CGFloat scale = UIScreen::main().scale();
  return {.bounds = bounds,
          .nativeBounds = {{}, {bounds.size.width * scale, bounds.size.height * scale}},
          .nativeScale = scale,
          .scale = scale};
}

UIFont TKVNavigationInstructionOptions::orDefault(const UIFont& font) {
  return font ? font : TKVx_InjectWEFFont()->titleSmall();
}

UIColor TKVNavigationInstructionOptions::exitCueBackgroundColor() const {
  if (exitCueBackgroundColor_) return exitCueBackgroundColor_;
  return InjectWEFNavigationColor(TKVMapSessionIDMake())->turnByTurnSurfaceCarPlay();
}

UIImage TKVNavigationInstructionOptions::maneuverImageForStep(const TKVDStep& step) const {
  return TKVDManeuverImageForStepAtScale(step, TKVDManeuverUtilsImageType::kWhite,
                                         TKVDConvertManeuverImageSize(imageOptions.maneuverImageSize), /*kv8=*/false,
                                         imageOptions.screenMetrics.scale);
}
