#pragma once

#include <string_view>

#include <absl/strings/string_view.h>

namespace util {

// The packaged abseil has a string view of its own. Interfaces use the standard one and convert at the call.
constexpr absl::string_view ToAbsl(std::string_view text) { return {text.data(), text.size()}; }
constexpr std::string_view ToStd(absl::string_view text) { return {text.data(), text.size()}; }

}  // namespace util
