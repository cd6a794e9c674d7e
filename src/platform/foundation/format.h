#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/foundation/locale.h"

namespace foundation {

/// One argument of `Format`: a number, enum, text, address or object with `description()`. A null shared pointer or an
/// empty optional prints as "(null)".
class FormatArgument {
 public:
  using Content = std::variant<int64_t, uint64_t, double, std::string, const void*>;

  template <typename T>
  FormatArgument(const T& value) : content_(contentOf(value)) {}

  const Content& content() const { return content_; }

 private:
  template <typename T>
  static Content contentOf(const T& value) {
    if constexpr (std::is_enum_v<T> || std::signed_integral<T>) {
      return static_cast<int64_t>(value);
    } else if constexpr (std::integral<T>) {
      return static_cast<uint64_t>(value);
    } else if constexpr (std::floating_point<T>) {
      return static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
      return std::string(std::string_view(value));
    } else if constexpr (std::is_pointer_v<T>) {
      return static_cast<const void*>(value);
    } else if constexpr (requires { value.description(); }) {
      return std::string(value.description());
    } else {
      return value ? contentOf(*value) : Content(std::string("(null)"));
    }
  }

  Content content_;
};

/// Fills a format known only at run time. With a locale, numbers use its digits and separators.
std::string FormatArguments(std::string_view format, std::span<const FormatArgument> arguments,
                            const Locale* locale = nullptr);

/// Formats like printf, plus "%@" for any argument and positions such as "%2$@". Safe with any format: an argument is
/// converted to suit its placeholder, and a placeholder without one stays as it is. Ignores the locale.
template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
  return FormatArguments(format, std::initializer_list<FormatArgument>{FormatArgument(args)...});
}

/// The same, with "%d", "%u" and "%f" written as the current locale writes numbers.
template <typename... Args>
std::string LocalizedFormat(std::string_view format, const Args&... args) {
  const Locale locale = Locale::current();
  return FormatArguments(format, std::initializer_list<FormatArgument>{FormatArgument(args)...}, &locale);
}

}  // namespace foundation
