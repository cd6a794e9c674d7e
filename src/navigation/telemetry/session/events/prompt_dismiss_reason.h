#pragma once

#include <cstdint>

/// How a prompt left the screen.
enum class TKVNPromptDismissReason : int64_t {
  kUndecided = 0,
  kAcceptTapped = 1,
  kDismissTapped = 2,
  kAcceptTimedOut = 3,
  kDismissTimedOut = 4,
};
