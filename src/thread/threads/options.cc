#include "thread/threads/options.h"

#include <algorithm>
#include <cstdlib>

#include <absl/strings/ascii.h>

namespace thread {

Flags& flags() {
  constexpr int kManagedTaskExitTimeoutSeconds = 180;
  static Flags flags =
      std::getenv("VULM_TASK_HANDLE") ? Flags{.exit_timeout_seconds = kManagedTaskExitTimeoutSeconds} : Flags{};
  return flags;
}

bool IsValidThreadNamePrefix(std::string_view prefix) {
  if (!prefix.empty() && absl::ascii_isdigit(prefix.front())) return false;
  return std::ranges::all_of(prefix, [](char c) { return absl::ascii_isalnum(c) || c == '-' || c == '_'; });
}

}  // namespace thread
