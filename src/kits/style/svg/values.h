#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The grammars of attribute values. A Consume function reads from the front of `text` and advances
// past what it read; when it fails, `text` stays as it was. A Parse function must read all of its text.
namespace svg::internal {

struct RgbColor {
  RgbColor() = default;
  /// Each channel is clamped to 0...1.
  RgbColor(double red, double green, double blue);

  double red = 0;
  double green = 0;
  double blue = 0;

  bool operator==(const RgbColor&) const = default;
};

struct Length {
  enum class Unit { kNone, kCm, kEm, kEx, kIn, kMm, kPc, kPercent, kPt, kPx };

  double value = 0;
  Unit unit = Unit::kNone;
};

struct PreserveAspectRatio {
  enum class Alignment { kMin, kMid, kMax };

  bool defer = false;
  bool none = false;
  Alignment x = Alignment::kMid;
  Alignment y = Alignment::kMid;
  bool slice = false;
};

/// Units are ignored, except that a percentage becomes a fraction.
double EvaluateLength(const Length& length);
double DegreesToRadians(double degrees);
/// Whether two angles in radians differ by less than `tolerance`, whole turns aside.
bool AreAnglesClose(double a, double b, double tolerance);

std::string_view TrimTrailingWhitespace(std::string_view text);
/// The characters at the front that `accepts` holds for; possibly none.
std::string_view ConsumeWhile(std::string_view& text, bool (*accepts)(unsigned char));
bool ConsumeWhitespace(std::string_view& text);
bool ConsumeString(std::string_view& text, std::string_view literal, bool caseSensitive = true);
/// One comma and the whitespace around it. Whitespace alone is not consumed.
bool ConsumeNumberDelimiter(std::string_view& text);
std::optional<char> ConsumeAlpha(std::string_view& text);
/// A single "0" or "1".
std::optional<bool> ConsumeFlag(std::string_view& text);

/// Takes no "+", and only a lower-case exponent.
std::optional<double> ConsumeFloat(std::string_view& text);
/// As many numbers as `numbers` holds, separated by whitespace or a comma.
bool ConsumeFloats(std::string_view& text, std::span<double> numbers);
bool ConsumeParenthesizedFloats(std::string_view& text, std::span<double> numbers);
std::optional<Length> ConsumeLength(std::string_view& text);
/// One length or more.
std::optional<std::vector<Length>> ConsumeLengths(std::string_view& text);
/// A colour keyword, "#rgb", "#rrggbb" or "rgb(…)".
std::optional<RgbColor> ConsumeRgbColor(std::string_view& text);
/// What stands between "url(" and ")".
std::optional<std::string_view> ConsumeIri(std::string_view& text);
std::optional<PreserveAspectRatio> ConsumePreserveAspectRatio(std::string_view& text);

std::optional<double> ParseFloat(std::string_view text);
bool ParseFloats(std::string_view text, std::span<double> numbers);
std::optional<Length> ParseLength(std::string_view text);
std::optional<std::vector<Length>> ParseLengths(std::string_view text);
std::optional<RgbColor> ParseRgbColor(std::string_view text);
std::optional<std::string_view> ParseIri(std::string_view text);
std::optional<PreserveAspectRatio> ParsePreserveAspectRatio(std::string_view text);

}  // namespace svg::internal
