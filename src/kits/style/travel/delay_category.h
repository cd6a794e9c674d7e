#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// How much traffic slows a route down. The values are those of the directions messages.
enum class XEJDelayCategory : int32_t { kUnknown = 0, kHeavy = 1, kMedium = 2, kLight = 3 };

std::optional<std::string> TKVx_XEJLocalizedStringForDelayCategory(XEJDelayCategory category);
