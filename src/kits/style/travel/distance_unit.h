#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/locale.h"

/// The units in which distances are shown and spoken, as the user chose them.
enum class XEJDistanceUnit : uint32_t {
  kAutomatic = 0,  ///< Follows the locale.
  kMetric = 1,
  kImperial = 2,
};

/// From and to `TKVx_QELVDDistance::Units`, whose regional value is the automatic unit.
XEJDistanceUnit TKVx_XEJDistanceUnitFromQELVDUnit(int32_t messageUnit);
int32_t TKVx_QELVDUnitFromXEJDistanceUnit(XEJDistanceUnit unit);

/// The unit's name in the settings.
std::optional<std::string> TKVx_XEJDistanceUnitPreferenceStringForValue(XEJDistanceUnit unit);
/// The element type under which that setting's impressions are logged.
int32_t TKVx_DistanceUnitsVeTypeFromXEJDistanceUnit(XEJDistanceUnit unit);

/// The unit itself, with automatic resolved for the current locale.
XEJDistanceUnit TKVx_XEJConcreteDistanceUnitFromUnit(XEJDistanceUnit unit);
/// The unit of the locale's road signs.
XEJDistanceUnit TKVx_XEJConcreteDistanceUnitForLocale(const foundation::Locale& locale);
