#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

/// How a trip is travelled. The values are those of the directions messages.
enum class XEJTravelMode : int32_t {
  kInvalid = -1,
  kDriving = 0,
  kBicycling = 1,
  kWalking = 2,
  kTransit = 3,
  kMixed = 6,  ///< Has no name or picker entry, and is drawn as a car.
  kTaxi = 8,
  kTwoWheeler = 9,
  kTaxiDriver = 10,
  kBikesharing = 11,
};

/// The mode for a directions message's value; `kInvalid` for modes the kit does not know.
XEJTravelMode TKVx_XEJCTravelModeFromFerrowTravelMode(int32_t messageMode);

/// The directions message's value for a mode; driving for anything it cannot express.
int32_t TKVx_XEJCFerrowTravelModeFromTravelMode(XEJTravelMode mode);

/// The number under which a mode is stored, and back.
constexpr int64_t XEJCTravelModeValueFromTravelMode(XEJTravelMode mode) { return static_cast<int64_t>(mode); }
constexpr XEJTravelMode XEJCTravelModeFromValue(int64_t value) { return static_cast<XEJTravelMode>(value); }

/// The mode's localized name, if it has one.
std::optional<std::string> TKVx_XEJNSStringFromTravelMode(XEJTravelMode mode);

/// The string ID that screen readers speak for the mode, or 0 when there is none.
uint32_t TKVx_AccessibilityIDForTravelMode(XEJTravelMode mode);

/// The modes a picker offers, in its order.
std::span<const XEJTravelMode> TKVx_XEJSupportedTravelModes();
