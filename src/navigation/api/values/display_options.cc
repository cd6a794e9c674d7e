#include "navigation/api/values/display_options.h"

namespace {

using Severity = TKVNavigationSpeedAlertSeverity;

constexpr uint32_t kAlertRed = 0xD93025;
constexpr uint32_t kLightGray = 0xDADCE0;
constexpr uint32_t kDarkGray = 0x202124;

std::optional<size_t> Slot(Severity severity, TKVNavigationLightingMode mode) {
  const auto column = static_cast<uint64_t>(severity);
  const auto row = static_cast<uint64_t>(mode);
  return column < 2 && row < 2 ? std::optional(row * 2 + column) : std::nullopt;
}

}  // namespace

TKVNavigationSpeedometerUIOptions::TKVNavigationSpeedometerUIOptions() {
  const UIColor red = UIColor::fromRGB(kAlertRed);
  const UIColor lightGray = UIColor::fromRGB(kLightGray);
  text_ = {red, lightGray, red, lightGray};
  background_ = {UIColor::whiteColor(), red, UIColor::fromRGB(kDarkGray), red};
}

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
