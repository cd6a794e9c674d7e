#include "kits/style/svg/values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <absl/strings/ascii.h>
#include <absl/strings/match.h>

#include "kits/style/svg/standard_colors.h"
#include "util/string_view.h"

namespace svg::internal {
namespace {

constexpr std::pair<std::string_view, Length::Unit> kLengthUnitDictionary[] = {
    {"cm", Length::Unit::kCm},     {"em", Length::Unit::kEm}, {"ex", Length::Unit::kEx},
    {"in", Length::Unit::kIn},     {"mm", Length::Unit::kMm}, {"pc", Length::Unit::kPc},
    {"%", Length::Unit::kPercent}, {"pt", Length::Unit::kPt}, {"px", Length::Unit::kPx},
};

/// Row by row: the position modulo 3 is the x alignment, the quotient the y alignment.
constexpr std::string_view kAlignmentKeywords[] = {"xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid", "xMidYMid",
                                                   "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};

/// Later digits are lost in rounding, and enough of them would overflow the divisor.
constexpr size_t kMaxFractionDigits = 18;

/// Runs `read` on a copy of `text`, and keeps its progress only when it succeeds.
template <typename Read>
auto Attempt(std::string_view& text, Read read) {
  std::string_view rest = text;
  auto result = read(rest);
  if (result) text = rest;
  return result;
}

template <typename Value>
std::optional<Value> ParseAll(std::string_view text, std::optional<Value> (*consume)(std::string_view&)) {
  std::optional<Value> value = consume(text);
  if (!text.empty()) value.reset();
  return value;
}

std::string_view ConsumeDigits(std::string_view& text) { return ConsumeWhile(text, absl::ascii_isdigit); }

double ValueOfDigits(std::string_view digits, int base = 10) {
  double value = 0;
  for (const char digit : digits) {
    value = value * base + (absl::ascii_isdigit(digit) ? digit - '0' : absl::ascii_tolower(digit) - 'a' + 10);
  }
  return value;
}

bool ConsumeSign(std::string_view& text) { return ConsumeString(text, "-"); }

std::optional<double> ConsumeExponent(std::string_view& text) {
  return Attempt(text, [](std::string_view& rest) -> std::optional<double> {
    if (!ConsumeString(rest, "e")) return std::nullopt;
    const bool negative = ConsumeSign(rest);
    const std::string_view digits = ConsumeDigits(rest);
    if (digits.empty()) return std::nullopt;
    return negative ? -ValueOfDigits(digits) : ValueOfDigits(digits);
  });
}

RgbColor ColorOfLevels(const std::array<double, 3>& levels, float maximum) {
  const auto channel = [&](size_t i) { return static_cast<float>(std::min<double>(levels[i], maximum)) / maximum; };
  return {channel(0), channel(1), channel(2)};
}

std::optional<RgbColor> ConsumeStandardSVGColor(std::string_view& text) {
  ConsumeWhitespace(text);
  const SvgStandardColorDefinition* color = FindSVGStandardColorOrNull(ConsumeWhile(text, absl::ascii_isalpha));
  if (!color) return std::nullopt;
  const auto level = [&](int shift) -> double { return (color->rgb >> shift) & 0xFF; };
  return ColorOfLevels({level(16), level(8), level(0)}, 255);
}

std::optional<RgbColor> ConsumeHexadecimalColor(std::string_view& text) {
  if (!ConsumeString(text, "#")) return std::nullopt;
  std::string_view ahead = text;
  const std::string_view digits = ConsumeWhile(ahead, absl::ascii_isxdigit);
  if (digits.size() < 3) return std::nullopt;
  const size_t width = digits.size() < 6 ? 1 : 2;
  text.remove_prefix(3 * width);
  const auto level = [&](size_t i) { return ValueOfDigits(digits.substr(i * width, width), 16); };
  return ColorOfLevels({level(0), level(1), level(2)}, width == 1 ? 15 : 255);
}

/// Three integers between commas, each followed by `suffix`.
std::optional<RgbColor> ConsumeLevels(std::string_view& text, std::string_view suffix, float maximum) {
  return Attempt(text, [&](std::string_view& rest) -> std::optional<RgbColor> {
    std::array<double, 3> levels;
    for (size_t i = 0; i < levels.size(); ++i) {
      if (i > 0 && !ConsumeNumberDelimiter(rest)) return std::nullopt;
      const std::string_view digits = ConsumeDigits(rest);
      if (digits.empty() || !ConsumeString(rest, suffix)) return std::nullopt;
      levels[i] = ValueOfDigits(digits);
    }
    return ColorOfLevels(levels, maximum);
  });
}

std::optional<RgbColor> ConsumeFunctionalColor(std::string_view& text) {
  if (!ConsumeString(text, "rgb(", /*caseSensitive=*/false)) return std::nullopt;
  ConsumeWhitespace(text);
  std::optional<RgbColor> color = ConsumeLevels(text, "", 255);
  if (!color) color = ConsumeLevels(text, "%", 100);
  ConsumeWhitespace(text);
  return ConsumeString(text, ")") ? color : std::nullopt;
}

bool ConsumeAlignment(std::string_view& text, PreserveAspectRatio& ratio) {
  ratio.none = ConsumeString(text, "none");
  if (ratio.none) return true;
  for (size_t i = 0; i < std::size(kAlignmentKeywords); ++i) {
    if (!ConsumeString(text, kAlignmentKeywords[i])) continue;
    ratio.x = static_cast<PreserveAspectRatio::Alignment>(i % 3);
    ratio.y = static_cast<PreserveAspectRatio::Alignment>(i / 3);
    return true;
  }
  return false;
}

}  // namespace

RgbColor::RgbColor(double red, double green, double blue)
    : red(std::clamp(red, 0.0, 1.0)), green(std::clamp(green, 0.0, 1.0)), blue(std::clamp(blue, 0.0, 1.0)) {}

double EvaluateLength(const Length& length) {
  return length.unit == Length::Unit::kPercent ? length.value * 0.01f : length.value;
}

double DegreesToRadians(double degrees) { return degrees * std::numbers::pi / 180; }

bool AreAnglesClose(double a, double b, double tolerance) {
  return std::abs(std::remainder(b - a, 2 * std::numbers::pi)) < tolerance;
}

std::string_view TrimTrailingWhitespace(std::string_view text) {
  return util::ToStd(absl::StripTrailingAsciiWhitespace(util::ToAbsl(text)));
}

std::string_view ConsumeWhile(std::string_view& text, bool (*accepts)(unsigned char)) {
  const std::string_view run(text.begin(), std::ranges::find_if_not(text, accepts));
  text.remove_prefix(run.size());
  return run;
}

bool ConsumeWhitespace(std::string_view& text) { return !ConsumeWhile(text, absl::ascii_isspace).empty(); }

bool ConsumeString(std::string_view& text, std::string_view literal, bool caseSensitive) {
  const bool found =
      caseSensitive ? text.starts_with(literal) : absl::StartsWithIgnoreCase(util::ToAbsl(text), util::ToAbsl(literal));
  if (found) text.remove_prefix(literal.size());
  return found;
}

bool ConsumeNumberDelimiter(std::string_view& text) {
  return Attempt(text, [](std::string_view& rest) {
    ConsumeWhitespace(rest);
    const bool found = ConsumeString(rest, ",");
    ConsumeWhitespace(rest);
    return found;
  });
}

std::optional<char> ConsumeAlpha(std::string_view& text) {
  if (text.empty() || !absl::ascii_isalpha(text.front())) return std::nullopt;
  const char letter = text.front();
  text.remove_prefix(1);
  return letter;
}

std::optional<bool> ConsumeFlag(std::string_view& text) {
  return Attempt(text, [](std::string_view& rest) -> std::optional<bool> {
    ConsumeWhitespace(rest);
    if (ConsumeString(rest, "0")) return false;
    if (ConsumeString(rest, "1")) return true;
    return std::nullopt;
  });
}

std::optional<double> ConsumeFloat(std::string_view& text) {
  return Attempt(text, [](std::string_view& rest) -> std::optional<double> {
    ConsumeWhitespace(rest);
    const bool negative = ConsumeSign(rest);
    const std::string_view whole = ConsumeDigits(rest);
    const std::string_view fraction = ConsumeString(rest, ".") ? ConsumeDigits(rest).substr(0, kMaxFractionDigits) : "";
    if (whole.empty() && fraction.empty()) return std::nullopt;

    const float divisor = std::pow(10.0f, static_cast<float>(fraction.size()));
    double value = ValueOfDigits(whole) + static_cast<float>(ValueOfDigits(fraction)) / divisor;
    if (const auto exponent = ConsumeExponent(rest)) value *= std::pow(10.0, *exponent);
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
  });
}

bool ConsumeFloats(std::string_view& text, std::span<double> numbers) {
  return Attempt(text, [&](std::string_view& rest) {
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (i > 0) ConsumeNumberDelimiter(rest);
      const std::optional<double> number = ConsumeFloat(rest);
      if (!number) return false;
      numbers[i] = *number;
    }
    return true;
  });
}

bool ConsumeParenthesizedFloats(std::string_view& text, std::span<double> numbers) {
  return Attempt(text, [&](std::string_view& rest) {
    if (!ConsumeString(rest, "(") || !ConsumeFloats(rest, numbers)) return false;
    ConsumeWhitespace(rest);
    return ConsumeString(rest, ")");
  });
}

std::optional<Length> ConsumeLength(std::string_view& text) {
  const std::optional<double> value = ConsumeFloat(text);
  if (!value) return std::nullopt;
  for (const auto& [suffix, unit] : kLengthUnitDictionary) {
    if (ConsumeString(text, suffix)) return Length{*value, unit};
  }
  return Length{*value};
}

std::optional<std::vector<Length>> ConsumeLengths(std::string_view& text) {
  std::vector<Length> lengths;
  while (const std::optional<Length> length = ConsumeLength(text)) {
    lengths.push_back(*length);
    ConsumeNumberDelimiter(text);
  }
  if (lengths.empty()) return std::nullopt;
  return lengths;
}

std::optional<RgbColor> ConsumeRgbColor(std::string_view& text) {
  for (const auto form : {ConsumeStandardSVGColor, ConsumeHexadecimalColor, ConsumeFunctionalColor}) {
    if (const std::optional<RgbColor> color = Attempt(text, form)) return color;
  }
  return std::nullopt;
}

std::optional<std::string_view> ConsumeIri(std::string_view& text) {
  return Attempt(text, [](std::string_view& rest) -> std::optional<std::string_view> {
    ConsumeWhitespace(rest);
    if (!ConsumeString(rest, "url(")) return std::nullopt;
    const std::string_view iri = ConsumeWhile(rest, [](unsigned char c) { return c != ')'; });
    if (!ConsumeString(rest, ")")) return std::nullopt;
    return iri;
  });
}

std::optional<PreserveAspectRatio> ConsumePreserveAspectRatio(std::string_view& text) {
  return Attempt(text, [](std::string_view& rest) -> std::optional<PreserveAspectRatio> {
    PreserveAspectRatio ratio;
    ConsumeWhitespace(rest);
    ratio.defer = ConsumeString(rest, "defer");
    ConsumeWhitespace(rest);
    if (!ConsumeAlignment(rest, ratio)) return std::nullopt;
    ConsumeWhitespace(rest);
    ratio.slice = !ConsumeString(rest, "meet") && ConsumeString(rest, "slice");
    return ratio;
  });
}

std::optional<double> ParseFloat(std::string_view text) { return ParseAll(text, ConsumeFloat); }
bool ParseFloats(std::string_view text, std::span<double> numbers) {
  return ConsumeFloats(text, numbers) && text.empty();
}
std::optional<Length> ParseLength(std::string_view text) { return ParseAll(text, ConsumeLength); }
std::optional<std::vector<Length>> ParseLengths(std::string_view text) { return ParseAll(text, ConsumeLengths); }
std::optional<RgbColor> ParseRgbColor(std::string_view text) { return ParseAll(text, ConsumeRgbColor); }
std::optional<std::string_view> ParseIri(std::string_view text) { return ParseAll(text, ConsumeIri); }

std::optional<PreserveAspectRatio> ParsePreserveAspectRatio(std::string_view text) {
  return ParseAll(text, ConsumePreserveAspectRatio);
}

}  // namespace svg::internal
