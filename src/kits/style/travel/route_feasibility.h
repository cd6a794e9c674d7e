#pragma once

#include <cstdint>

/// Whether a route can be travelled as it was asked for. The values are those of the trip message.
enum class XEJRouteFeasibility : int32_t { kUnknown = 0, kFeasible = 1, kInfeasible = 2 };

/// From and to the trip message; a value it does not know is unknown.
constexpr XEJRouteFeasibility TKVx_XEJRouteFeasibilityFromQELVDTripFeasibility(int32_t messageValue) {
  using enum XEJRouteFeasibility;
  const auto feasibility = static_cast<XEJRouteFeasibility>(messageValue);
  return feasibility == kFeasible || feasibility == kInfeasible ? feasibility : kUnknown;
}

constexpr int32_t TKVx_QELVDTripFeasibilityFromXEJRouteFeasibility(XEJRouteFeasibility feasibility) {
  return static_cast<int32_t>(TKVx_XEJRouteFeasibilityFromQELVDTripFeasibility(static_cast<int32_t>(feasibility)));
}
