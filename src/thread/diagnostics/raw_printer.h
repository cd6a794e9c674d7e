#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include <absl/strings/str_format.h>

namespace base {

/// Formats into a fixed buffer, which stays NUL-terminated. A piece that does not fit fills the buffer, and later
/// pieces are dropped.
class TKVx_RawPrinter {
 public:
  /// The buffer must not be empty.
  explicit TKVx_RawPrinter(std::span<char> buffer) : buffer_(buffer) { buffer.front() = buffer.back() = '\0'; }

  template <typename... Args>
  void Printf(const absl::FormatSpec<Args...>& format, const Args&... args) {
    const std::span<char> rest = buffer_.subspan(length_);
    const int wanted = absl::SNPrintF(rest.data(), rest.size(), format, args...);
    length_ += std::min<size_t>(std::max(wanted, 0), rest.size() - 1);
  }

  std::string_view text() const { return {buffer_.data(), length_}; }

 private:
  std::span<char> buffer_;
  size_t length_ = 0;
};

}  // namespace base
