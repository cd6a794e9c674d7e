#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A city's rule that keeps cars off some roads by the last digit of their plate.
enum class XEJLicensePlateRestriction : uint32_t {
  kNone = 0,
  kEvenPlate = 1,
  kOddPlate = 2,
  kRodizioMonday = 3,
  kRodizioTuesday = 4,
  kRodizioWednesday = 5,
  kRodizioThursday = 6,
  kRodizioFriday = 7,
};

/// The scheme a picker lists, which words its "nothing chosen" row.
enum class XEJLicensePlateScheme { kNone = 0, kOddEven = 1, kRodizio = 2 };

/// The restriction named by a trip message's value.
XEJLicensePlateRestriction TKVx_XEJLicensePlateRestrictionFromTrip(int32_t tripRestriction);

/// The plate type of a directions request; 0 without a restriction.
int32_t TKVx_XEJLicensePlateTypeFromLicensePlateRestriction(XEJLicensePlateRestriction restriction);

/// A last digit that falls under the restriction; -1 without one.
int32_t TKVx_XEJLicensePlateLastDigitFromLicensePlateRestriction(XEJLicensePlateRestriction restriction);

/// The value logged for the setting.
int32_t TKVx_XEJLicensePlateTallyrunLoggingOptionFromLicensePlateRestriction(XEJLicensePlateRestriction restriction);

/// The restriction as the settings picker lists it, with a rodizio day's digits; for none, the scheme's prompt to
/// choose; nothing for an unknown one.
std::optional<std::string> TKVx_XEJLicensePlateRestrictionPickerItemStringFromLicenseRestriction(
    XEJLicensePlateRestriction restriction, XEJLicensePlateScheme scheme);

/// What the route options say is being avoided; nothing without a restriction.
std::optional<std::string> TKVx_XEJDirectionsOptionsTextFromLicensePlateRestriction(
    XEJLicensePlateRestriction restriction);

/// The choices the picker offers under each scheme, "none" first.
std::vector<XEJLicensePlateRestriction> TKVx_XEJSupportedOddEvenLicensePlateRestrictionList();
std::vector<XEJLicensePlateRestriction> TKVx_XEJSupportedRodizioLicensePlateRestrictionList();
