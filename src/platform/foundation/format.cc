#include "platform/foundation/format.h"

#include <algorithm>

#include <absl/strings/ascii.h>
#include <absl/strings/str_cat.h>
#include <absl/strings/str_format.h>

#include "platform/foundation/number_formatter.h"
#include "util/saturating_cast.h"

namespace foundation {
namespace {

using Content = FormatArgument::Content;

constexpr int kLargestField = 1000;
constexpr int kDefaultPrecision = 6;

/// %[position$][flags][width][.precision][length]conversion
struct Placeholder {
  std::optional<int> position;
  std::string flags;
  std::optional<int> width;
  std::optional<int> precision;
  char conversion = 0;
};

std::string_view TakeAnyOf(std::string_view& text, std::string_view characters) {
  const std::string_view taken = text.substr(0, text.find_first_not_of(characters));
  text.remove_prefix(taken.size());
  return taken;
}

std::optional<int> TakeNumber(std::string_view& text) {
  std::optional<int> number;
  for (char digit : TakeAnyOf(text, "0123456789")) {
    number = std::min(kLargestField, number.value_or(0) * 10 + (digit - '0'));
  }
  return number;
}

/// Reads a placeholder from just after its percent sign.
std::optional<Placeholder> TakePlaceholder(std::string_view& text) {
  Placeholder placeholder;
  std::string_view ahead = text;
  if (const auto position = TakeNumber(ahead); position && ahead.starts_with('$')) {
    placeholder.position = position;
    text = ahead.substr(1);
  }
  placeholder.flags = TakeAnyOf(text, "-+ 0#");
  placeholder.width = TakeNumber(text);
  if (!TakeAnyOf(text, ".").empty()) placeholder.precision = TakeNumber(text).value_or(0);
  TakeAnyOf(text, "hlqLztj");
  if (text.empty() || std::string_view("@sdiuxXocfFeEgGp").find(text[0]) == std::string_view::npos) return std::nullopt;
  placeholder.conversion = text[0];
  text.remove_prefix(1);
  return placeholder;
}

template <typename T>
std::string Print(const Placeholder& placeholder, char conversion, const T& value) {
  std::string format = "%" + placeholder.flags;
  if (placeholder.width) absl::StrAppend(&format, *placeholder.width);
  if (placeholder.precision) absl::StrAppend(&format, ".", *placeholder.precision);
  format += conversion;
  std::string out;
  return absl::FormatUntyped(&out, absl::UntypedFormatSpec(format), {absl::FormatArg(value)}) ? out : "";
}

template <typename Number>
std::string PrintNumber(const Placeholder& placeholder, Number number, const Locale* locale) {
  constexpr bool kIsReal = std::is_floating_point_v<Number>;
  char conversion = placeholder.conversion;
  if (conversion == '@' || conversion == 's' || conversion == 'p') conversion = kIsReal ? 'g' : 'd';
  const bool wantsReal = std::string_view("feg").find(absl::ascii_tolower(conversion)) != std::string_view::npos;

  const bool isPlain = placeholder.flags.empty() && !placeholder.width;
  if (locale && isPlain && std::string_view("diuf").find(conversion) != std::string_view::npos) {
    const int digits = wantsReal ? placeholder.precision.value_or(kDefaultPrecision) : 0;
    return NumberFormatter{.locale = *locale, .minimumFractionDigits = digits, .maximumFractionDigits = digits}.format(
        static_cast<double>(number));
  }
  if (wantsReal) return Print(placeholder, conversion, static_cast<double>(number));
  if constexpr (kIsReal) {
    return Print(placeholder, conversion, util::SaturatingCast<int64_t>(number));
  } else {
    return Print(placeholder, conversion, number);
  }
}

std::string PrintArgument(const Placeholder& placeholder, const Content& content, const Locale* locale) {
  return std::visit(
      [&]<typename T>(const T& value) {
        if constexpr (std::is_arithmetic_v<T>) {
          return PrintNumber(placeholder, value, locale);
        } else {
          return Print(placeholder, std::is_pointer_v<T> ? 'p' : 's', value);
        }
      },
      content);
}

}  // namespace

std::string FormatArguments(std::string_view format, std::span<const FormatArgument> arguments, const Locale* locale) {
  std::string out;
  size_t next = 0;
  for (size_t percent; (percent = format.find('%')) != std::string_view::npos;) {
    out += format.substr(0, percent);
    format.remove_prefix(percent + 1);
    if (format.starts_with('%')) {
      out += '%';
      format.remove_prefix(1);
      continue;
    }
    std::string_view rest = format;
    const auto placeholder = TakePlaceholder(rest);
    size_t index = arguments.size();
    if (placeholder) index = placeholder->position ? static_cast<size_t>(*placeholder->position - 1) : next++;
    if (index < arguments.size()) {
      out += PrintArgument(*placeholder, arguments[index].content(), locale);
      format = rest;
    } else {
      out += '%';
    }
  }
  return out += format;
}

}  // namespace foundation
