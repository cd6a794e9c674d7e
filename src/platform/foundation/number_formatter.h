#pragma once

#include <optional>
#include <string>

#include "platform/foundation/locale.h"

namespace foundation {

/// Writes numbers with a locale's digits and separators, rounding half to even.
struct NumberFormatter {
  std::optional<Locale> locale = std::nullopt;  ///< Unset follows the current locale.
  int minimumIntegerDigits = 1;
  int minimumFractionDigits = 0;
  int maximumFractionDigits = 3;
  bool usesGroupingSeparator = true;
  /// Writes a fraction as a percentage, 0.25 as "25%", with the locale's sign and its place.
  bool percent = false;

  /// Whole numbers without grouping.
  static NumberFormatter plain() { return {.maximumFractionDigits = 0, .usesGroupingSeparator = false}; }
  /// Whole percentages.
  static NumberFormatter wholePercent() { return {.maximumFractionDigits = 0, .percent = true}; }

  std::string format(double number) const;
  /// Reads a number written in the locale's way; nothing when the text does not start with one.
  std::optional<double> parse(std::string_view text) const;
};

}  // namespace foundation
