#pragma once

#include <cstdint>

/// The visual-element type of something that is not to be logged.
inline constexpr int32_t TKVx_kDRUXTypeForLoggingNone = 0;

constexpr bool TKVx_DRUXIsTypeValidForLogging(int32_t type) { return type > TKVx_kDRUXTypeForLoggingNone; }
