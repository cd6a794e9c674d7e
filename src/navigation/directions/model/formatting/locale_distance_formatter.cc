#include "navigation/directions/model/formatting/locale_distance_formatter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/foundation/format.h"
#include "platform/foundation/number_formatter.h"
#include "util/saturating_cast.h"

namespace {

constexpr char kOwnBundleName[] = "OBRGeoResources";
constexpr char kTableName[] = "OBRGeo";
constexpr double kFeetPerMeter = 3.2808399;
constexpr double kFeetPerMile = 5280;
constexpr double kMetersPerKilometer = 1000;
constexpr double kSecondsPerHour = 3600;

/// A unit's name around a placeholder for the number.
struct UnitTemplate {
  std::string_view key;
  std::string_view fallback;
};

struct UnitTemplates {
  NSUnitLength length;
  UnitTemplate abbreviated, singular, plural, perHour;
};

constexpr UnitTemplate kManyKilometers{"KILOMETERS_MANY_STRING", "> %@ kilometers"};
constexpr UnitTemplate kManyMiles{"MILES_MANY_STRING", "> %@ miles"};

/// In the order of `OBRDistanceUnit`.
constexpr UnitTemplates kUnits[] = {
    {NSUnitLength::kMeters,
     {"METERS_ABBREVIATED", "%@ m"},
     {"METERS_SINGULAR", "%@ meter"},
     {"METERS_PLURAL", "%@ meters"},
     {}},
    {NSUnitLength::kKilometers,
     {"KILOMETERS_ABBREVIATED", "%@ km"},
     {"KILOMETERS_SINGULAR", "%@ kilometer"},
     {"KILOMETERS_PLURAL", "%@ kilometers"},
     {"KILOMETERS_PER_HOUR", "%@ km/h"}},
    {NSUnitLength::kKilometers,
     {"KILOMETERS_MANY_ABBREVIATED_STRING", "> %@ km"},
     kManyKilometers,
     kManyKilometers,
     {"KILOMETERS_PER_HOUR_MANY", "> %@ km/h"}},
    {NSUnitLength::kFeet, {"FEET_ABBREVIATED", "%@ ft"}, {"FEET_SINGULAR", "%@ foot"}, {"FEET_PLURAL", "%@ feet"}, {}},
    {NSUnitLength::kMiles,
     {"MILES_ABBREVIATED", "%@ mi"},
     {"MILES_SINGULAR", "%@ mile"},
     {"MILES_PLURAL", "%@ miles"},
     {"MILES_PER_HOUR", "%@ mph"}},
    {NSUnitLength::kMiles,
     {"MILES_ABBREVIATED_MANY_STRING", "> %@ mi"},
     kManyMiles,
     kManyMiles,
     {"MILES_PER_HOUR_MANY", "> %@ mph"}},
};

const UnitTemplates& TemplatesOf(OBRDistanceUnit unit) { return kUnits[static_cast<size_t>(unit) - 1]; }

std::string LookUp(const foundation::Bundle& bundle, UnitTemplate unit, bool withoutSpaces) {
  std::string text = bundle.localizedString(unit.key, kTableName, unit.fallback);
  if (withoutSpaces) std::erase(text, ' ');
  return text;
}

/// The whole part of `value` to the nearest multiple of a step, halves upward.
double Round(double value, int64_t fineStep, int64_t coarseThreshold, int64_t coarseStep) {
  const int64_t step = std::max<int64_t>(1, value < static_cast<double>(coarseThreshold) ? fineStep : coarseStep);
  const int64_t raised = util::SaturatingCast<int32_t>(value) + step / 2;
  return static_cast<double>(raised - raised % step);
}

double RoundMeters(double meters, const OBRDistanceRounding& rules) {
  if (meters <= 1) return meters;
  return Round(meters, rules.metersFineRoundingGranularity, rules.metersCoarseRoundingThreshold,
               rules.metersCoarseRoundingGranularity);
}

double RoundFeet(double feet, const OBRDistanceRounding& rules) {
  if (rules.feetRoundingGranularity < 2) return feet;
  return Round(feet, rules.feetRoundingGranularity, rules.feetCoarseRoundingThreshold,
               rules.feetCoarseRoundingGranularity);
}

}  // namespace

std::optional<NSUnitLength> TKVx_NSUnitForOBRDistanceUnit(OBRDistanceUnit unit) {
  if (unit < OBRDistanceUnit::kMeters || unit > OBRDistanceUnit::kManyMiles) return std::nullopt;
  return TemplatesOf(unit).length;
}

TKVx_OBRDistanceFormatter::TKVx_OBRDistanceFormatter(foundation::Locale locale,
                                                     std::optional<foundation::Bundle> resources)
    : metric(locale.measurementSystem() == foundation::MeasurementSystem::kMetric && locale.countryCode() != "GB"),
      locale_(std::move(locale)),
      resources_(resources.value_or(foundation::Bundle(kOwnBundleName))) {}

float TKVx_OBRDistanceFormatter::metersToFeet(double meters) {
  return static_cast<float>(static_cast<float>(meters) * kFeetPerMeter);
}

float TKVx_OBRDistanceFormatter::feetToMeters(double feet) {
  return static_cast<float>(static_cast<float>(feet) / kFeetPerMeter);
}

OBRFormattedDistance TKVx_OBRDistanceFormatter::formattedDistance(double meters) const {
  const double length = metric ? meters : metersToFeet(meters);
  const auto threshold = static_cast<double>(metric ? rounding.metersThreshold : rounding.feetThreshold);
  if (!(length < threshold)) return inLargeUnits(meters);

  const double rounded = metric ? RoundMeters(length, rounding) : RoundFeet(length, rounding);
  if (std::floor(rounded) == threshold) return inLargeUnits(metric ? threshold : feetToMeters(threshold));
  return {rounded, metric ? OBRDistanceUnit::kMeters : OBRDistanceUnit::kFeet};
}

OBRFormattedDistance TKVx_OBRDistanceFormatter::inLargeUnits(double meters) const {
  const double value = metric ? meters / kMetersPerKilometer : metersToFeet(meters) / kFeetPerMile;
  const auto ceiling = static_cast<double>(rounding.exactDistanceCeiling);
  if (value < ceiling) return {value, metric ? OBRDistanceUnit::kKilometers : OBRDistanceUnit::kMiles};
  return {ceiling, metric ? OBRDistanceUnit::kManyKilometers : OBRDistanceUnit::kManyMiles};
}

std::string TKVx_OBRDistanceFormatter::numberText(double value) const {
  const bool fractional = static_cast<float>(value) < rounding.fractionalDistanceCeiling;
  return foundation::NumberFormatter{.locale = locale_,
                                     .maximumFractionDigits = fractional ? rounding.maximumFractionDigits : 0}
      .format(value);
}

bool TKVx_OBRDistanceFormatter::isSingularUnit(OBRFormattedDistance distance) const {
  return numberText(distance.value) == numberText(std::copysign(1.0, distance.value));
}

std::string TKVx_OBRDistanceFormatter::translationStringForDistance(OBRFormattedDistance distance) const {
  const UnitTemplates& unit = TemplatesOf(distance.unit);
  if (abbreviateUnitLabels) return LookUp(resources_, unit.abbreviated, suppressWhitespace);
  return LookUp(resources_, isSingularUnit(distance) ? unit.singular : unit.plural, /*withoutSpaces=*/false);
}

std::string TKVx_OBRDistanceFormatter::translationStringForSpeed(OBRDistanceUnit unit) const {
  return LookUp(resources_, TemplatesOf(unit).perHour, suppressWhitespace);
}

std::string TKVx_OBRDistanceFormatter::formatMetersAsString(double meters, TextRange* valueRange,
                                                            OBRDistanceUnit* unit) const {
  const OBRFormattedDistance distance = formattedDistance(meters);
  const std::string format = translationStringForDistance(distance);
  const std::string number = numberText(distance.value);
  if (unit) *unit = distance.unit;
  if (valueRange) {
    const size_t placeholder = format.find('%');
    *valueRange = placeholder == std::string::npos ? TextRange() : TextRange{placeholder, number.size()};
  }
  return foundation::Format(format, number);
}

std::string TKVx_OBRDistanceFormatter::formatMetersPerSecondAsString(double metersPerSecond, bool includeUnit) const {
  const OBRFormattedDistance perHour = inLargeUnits(std::abs(metersPerSecond) * kSecondsPerHour);
  const std::string number = numberText(perHour.value);
  return includeUnit ? foundation::Format(translationStringForSpeed(perHour.unit), number) : number;
}
