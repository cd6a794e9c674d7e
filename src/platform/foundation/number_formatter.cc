#include "platform/foundation/number_formatter.h"

#include <algorithm>
#include <memory>

#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>

#include "platform/foundation/icu_support.h"

namespace foundation {

std::string NumberFormatter::format(double number) const {
  constexpr int kMostDigits = 100;
  const int fewestFractionDigits = std::clamp(minimumFractionDigits, 0, kMostDigits);
  const int mostFractionDigits = std::clamp(maximumFractionDigits, fewestFractionDigits, kMostDigits);
  UErrorCode status = U_ZERO_ERROR;
  auto formatter =
      icu::number::NumberFormatter::withLocale(internal::ToICU(locale ? *locale : Locale::current()))
          .integerWidth(icu::number::IntegerWidth::zeroFillTo(std::clamp(minimumIntegerDigits, 0, kMostDigits)))
          .precision(icu::number::Precision::minMaxFraction(fewestFractionDigits, mostFractionDigits))
          .grouping(usesGroupingSeparator ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF);
  if (percent) formatter = formatter.unit(icu::NoUnit::percent()).scale(icu::number::Scale::powerOfTen(2));
  return internal::FromICU(formatter.formatDouble(number, status).toString(status));
}

std::optional<double> NumberFormatter::parse(std::string_view text) const {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::NumberFormat> parser(
      icu::NumberFormat::createInstance(internal::ToICU(locale ? *locale : Locale::current()), status));
  if (U_FAILURE(status)) return std::nullopt;
  icu::Formattable parsed;
  parser->parse(internal::ToICU(text), parsed, status);
  const double number = parsed.getDouble(status);
  return U_SUCCESS(status) ? std::optional(number) : std::nullopt;
}

}  // namespace foundation
