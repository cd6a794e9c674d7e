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

  /// Whole numbers without grouping.
  static NumberFormatter plain() { return {.maximumFractionDigits = 0, .usesGroupingSeparator = false}; }

  std::string format(double number) const;
  /// Reads a number written in the locale's way; nothing when the text does not start with one.
  std::optional<double> parse(std::string_view text) const;
};

}  // namespace foundation
