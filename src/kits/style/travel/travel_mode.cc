#include "kits/style/travel/travel_mode.h"

#include <algorithm>

#include "kits/style/strings/app_string_ids.h"
#include "kits/style/strings/localized_strings.h"

namespace {

using enum XEJTravelMode;

struct NamedMode {
  XEJTravelMode mode;
  uint32_t nameID;
  bool spoken;
};

constexpr NamedMode kNamedModes[] = {
    {kInvalid, app_strings::kTravelModeInvalid, false},        {kDriving, app_strings::kTravelModeDriving, true},
    {kBicycling, app_strings::kTravelModeBicycling, true},     {kWalking, app_strings::kTravelModeWalking, true},
    {kTransit, app_strings::kTravelModeTransit, true},         {kTaxi, app_strings::kTravelModeTaxi, true},
    {kTwoWheeler, app_strings::kTravelModeTwoWheeler, true},   {kTaxiDriver, app_strings::kTravelModeTaxiDriver, false},
    {kBikesharing, app_strings::kTravelModeBikesharing, true},
};

const NamedMode* FindNamedMode(XEJTravelMode mode) {
  const auto* found = std::ranges::find(kNamedModes, mode, &NamedMode::mode);
  return found != std::end(kNamedModes) ? found : nullptr;
}

bool IsValid(XEJTravelMode mode) { return mode == kMixed || (mode != kInvalid && FindNamedMode(mode)); }

}  // namespace

XEJTravelMode TKVx_XEJCTravelModeFromFerrowTravelMode(int32_t messageMode) {
  const auto mode = static_cast<XEJTravelMode>(messageMode);
  return IsValid(mode) ? mode : kInvalid;
}

int32_t TKVx_XEJCFerrowTravelModeFromTravelMode(XEJTravelMode mode) {
  return static_cast<int32_t>(IsValid(mode) ? mode : kDriving);
}

std::optional<std::string> TKVx_XEJNSStringFromTravelMode(XEJTravelMode mode) {
  const NamedMode* named = FindNamedMode(mode);
  if (!named) return std::nullopt;
  return TKVx_XEJLocalizedString(named->nameID);
}

uint32_t TKVx_AccessibilityIDForTravelMode(XEJTravelMode mode) {
  const NamedMode* named = FindNamedMode(mode);
  return named && named->spoken ? named->nameID : 0;
}

std::span<const XEJTravelMode> TKVx_XEJSupportedTravelModes() {
  static constexpr XEJTravelMode kModes[] = {kDriving, kBicycling, kWalking, kTransit, kTaxi, kBikesharing};
  return kModes;
}
