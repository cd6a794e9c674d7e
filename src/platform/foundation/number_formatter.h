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
};

}  // namespace foundation
