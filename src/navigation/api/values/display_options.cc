#include "navigation/api/values/display_options.h"

#include "navigation/ui/style/navigation_colors.h"

namespace {

using Severity = TKVNavigationSpeedAlertSeverity;

std::optional<size_t> Slot(Severity severity, TKVNavigationLightingMode mode) {
  const auto column = static_cast<uint64_t>(severity);
  const auto row = static_cast<uint64_t>(mode);
  return column < 2 && row < 2 ? std::optional(row * 2 + column) : std::nullopt;
}

}  // namespace

TKVNavigationSpeedometerUIOptions::TKVNavigationSpeedometerUIOptions()
    : TKVNavigationSpeedometerUIOptions(
          TKVNavigationSpeedAlertMinorTextColorNormal(), TKVNavigationSpeedAlertMajorTextColorNormal(),
          TKVNavigationSpeedAlertMinorBackgroundColorNormal(), TKVNavigationSpeedAlertMajorBackgroundColorNormal(),
          TKVNavigationSpeedAlertMinorTextColorLowLight(), TKVNavigationSpeedAlertMajorTextColorLowLight(),
          TKVNavigationSpeedAlertMinorBackgroundColorLowLight(),
          TKVNavigationSpeedAlertMajorBackgroundColorLowLight()) {}

TKVNavigationSpeedometerUIOptions::TKVNavigationSpeedometerUIOptions(
    UIColor minorTextColorNormal, UIColor majorTextColorNormal, UIColor minorBackgroundColorNormal,
    UIColor majorBackgroundColorNormal, UIColor minorTextColorLowLight, UIColor majorTextColorLowLight,
    UIColor minorBackgroundColorLowLight, UIColor majorBackgroundColorLowLight)
    : text_{std::move(minorTextColorNormal), std::move(majorTextColorNormal), std::move(minorTextColorLowLight),
            std::move(majorTextColorLowLight)},
      background_{std::move(minorBackgroundColorNormal), std::move(majorBackgroundColorNormal),
                  std::move(minorBackgroundColorLowLight), std::move(majorBackgroundColorLowLight)} {}

UIColor TKVNavigationSpeedometerUIOptions::read(const Colors& colors, Severity severity,
                                                TKVNavigationLightingMode mode) {
  if (severity == Severity::kUnknown || severity == Severity::kNotSpeeding) return UIColor::clearColor();
  const auto slot = Slot(severity, mode);
  return slot ? colors[*slot] : UIColor();
}

void TKVNavigationSpeedometerUIOptions::write(Colors& colors, const UIColor& color, Severity severity,
                                              TKVNavigationLightingMode mode) {
  if (const auto slot = Slot(severity, mode); slot && color) colors[*slot] = color;
}
