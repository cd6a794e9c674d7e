#include "kits/style/travel/distance_unit.h"

#include "kits/style/strings/app_string_ids.h"
#include "kits/style/strings/localized_strings.h"
#include "map_framework/messages/common.pb.h"
#include "map_framework/services/error_reporter.h"
#include "map_framework/services/logging_types.h"

namespace {

using enum XEJDistanceUnit;

/// Followed by those of the metric and the imperial unit.
constexpr int32_t kAutomaticUnitVeType = 17584;

}  // namespace

XEJDistanceUnit TKVx_XEJDistanceUnitFromQELVDUnit(int32_t messageUnit) {
  if (messageUnit == TKVx_QELVDDistance::KILOMETERS) return kMetric;
  if (messageUnit == TKVx_QELVDDistance::MILES) return kImperial;
  return kAutomatic;
}

int32_t TKVx_QELVDUnitFromXEJDistanceUnit(XEJDistanceUnit unit) {
  if (unit == kMetric) return TKVx_QELVDDistance::KILOMETERS;
  if (unit == kImperial) return TKVx_QELVDDistance::MILES;
  return TKVx_QELVDDistance::REGIONAL;
}

std::optional<std::string> TKVx_XEJDistanceUnitPreferenceStringForValue(XEJDistanceUnit unit) {
  switch (unit) {
    case kAutomatic:
      return TKVx_XEJLocalizedString(app_strings::kDistanceUnitPreferenceAutomatic);
    case kMetric:
      return TKVx_XEJLocalizedString(app_strings::kDistanceUnitPreferenceMetric);
    case kImperial:
      return TKVx_XEJLocalizedString(app_strings::kDistanceUnitPreferenceImperial);
  }
  return std::nullopt;
}

int32_t TKVx_DistanceUnitsVeTypeFromXEJDistanceUnit(XEJDistanceUnit unit) {
  return unit <= kImperial ? kAutomaticUnitVeType + static_cast<int32_t>(unit) : TKVx_kDRUXTypeForLoggingNone;
}

XEJDistanceUnit TKVx_XEJConcreteDistanceUnitFromUnit(XEJDistanceUnit unit) {
  return unit == kAutomatic ? TKVx_XEJConcreteDistanceUnitForLocale(foundation::Locale::current()) : unit;
}

XEJDistanceUnit TKVx_XEJConcreteDistanceUnitForLocale(const foundation::Locale& locale) {
  if (locale.countryCode() == "GB") return kImperial;
  const foundation::MeasurementSystem system = locale.measurementSystem();
  if (system == foundation::MeasurementSystem::kUK) TKVReportErrorInternal("Unexpected measurement system value: U.K.");
  return system == foundation::MeasurementSystem::kMetric ? kMetric : kImperial;
}
