#pragma once

#include <cstdint>

// The numbers by which the servers know usage events.

/// What the user did to cause an interaction event.
enum class TKVUserAction : int32_t { kTap = 1, kSwipe = 6, kTimeout = 7, kAPICall = 8 };

/// Moments in the life of the library that are logged on their own.
enum class TKVAppCheckpoint : int32_t { kNavigationStarted = 5, kNavigationEnded = 6, kCrash = 22 };

namespace user_event_type {

inline constexpr int32_t kPageActivation = 8932;
inline constexpr int32_t kImpressions = 9747;
inline constexpr int32_t kGraftedImpressions = 46458;
inline constexpr int32_t kAttention = 135470;

}  // namespace user_event_type

/// The element type of a page that names none.
inline constexpr int32_t kTKVUnknownPageVEType = 5266;
