#include "kits/style/travel/license_plate.h"

#include <algorithm>

#include "kits/style/strings/app_string_ids.h"
#include "kits/style/strings/localized_strings.h"
#include "platform/foundation/format.h"

namespace {

using enum XEJLicensePlateRestriction;

struct Rule {
  XEJLicensePlateRestriction restriction;
  int32_t tripRestriction;
  int32_t plateType;
  int32_t lastDigit;
  uint32_t nameID;                    ///< Of the plate type, or of the rodízio weekday.
  const char* rodizioDigits[2] = {};  ///< Null in the odd/even scheme.
};

constexpr Rule kRules[] = {
    {kEvenPlate, 2, 3, 0, app_strings::kOddEvenLicensePlateEven},
    {kOddPlate, 3, 2, 1, app_strings::kOddEvenLicensePlateOdd},
    {kRodizioMonday, 4, 4, 2, app_strings::kDayOfTheWeekMonday, {"1", "2"}},
    {kRodizioTuesday, 5, 5, 3, app_strings::kDayOfTheWeekTuesday, {"3", "4"}},
    {kRodizioWednesday, 6, 6, 5, app_strings::kDayOfTheWeekWednesday, {"5", "6"}},
    {kRodizioThursday, 7, 7, 7, app_strings::kDayOfTheWeekThursday, {"7", "8"}},
    {kRodizioFriday, 8, 8, 9, app_strings::kDayOfTheWeekFriday, {"9", "0"}},
};

const Rule* FindRule(XEJLicensePlateRestriction restriction) {
  const auto* rule = std::ranges::find(kRules, restriction, &Rule::restriction);
  return rule != std::end(kRules) ? rule : nullptr;
}

}  // namespace

XEJLicensePlateRestriction TKVx_XEJLicensePlateRestrictionFromTrip(int32_t tripRestriction) {
  const auto* rule = std::ranges::find(kRules, tripRestriction, &Rule::tripRestriction);
  return rule != std::end(kRules) ? rule->restriction : kNone;
}

int32_t TKVx_XEJLicensePlateTypeFromLicensePlateRestriction(XEJLicensePlateRestriction restriction) {
  const Rule* rule = FindRule(restriction);
  return rule ? rule->plateType : 0;
}

int32_t TKVx_XEJLicensePlateLastDigitFromLicensePlateRestriction(XEJLicensePlateRestriction restriction) {
  const Rule* rule = FindRule(restriction);
  return rule ? rule->lastDigit : -1;
}

int32_t TKVx_XEJLicensePlateTallyrunLoggingOptionFromLicensePlateRestriction(XEJLicensePlateRestriction restriction) {
  return FindRule(restriction) ? static_cast<int32_t>(restriction) : 0;
}

std::optional<std::string> TKVx_XEJLicensePlateRestrictionPickerItemStringFromLicenseRestriction(
    XEJLicensePlateRestriction restriction, XEJLicensePlateScheme scheme) {
  if (restriction == kNone) {
    return TKVx_XEJLocalizedString(scheme == XEJLicensePlateScheme::kOddEven
                                       ? app_strings::kLicensePlateSettingSelectPlateType
                                       : app_strings::kLicensePlateSettingSelectPlateDay);
  }
  const Rule* rule = FindRule(restriction);
  if (!rule) return std::nullopt;
  const std::string name = TKVx_XEJLocalizedString(rule->nameID);
  const auto [first, second] = rule->rodizioDigits;
  if (!first) return name;
  return foundation::Format(TKVx_XEJLocalizedString(app_strings::kRodizioPlateType), name, first, second);
}

std::optional<std::string> TKVx_XEJDirectionsOptionsTextFromLicensePlateRestriction(
    XEJLicensePlateRestriction restriction) {
  if (restriction == kEvenPlate) return TKVx_XEJLocalizedString(app_strings::kAvoidOddRoads);
  if (restriction == kOddPlate) return TKVx_XEJLocalizedString(app_strings::kAvoidEvenRoads);
  const Rule* rule = FindRule(restriction);
  if (!rule) return std::nullopt;
  const auto [first, second] = rule->rodizioDigits;
  return foundation::Format(TKVx_XEJLocalizedString(app_strings::kAvoidRodizioRoadsTemplate), first, second);
}

std::vector<XEJLicensePlateRestriction> TKVx_XEJSupportedOddEvenLicensePlateRestrictionList() {
  return {kNone, kOddPlate, kEvenPlate};
}

std::vector<XEJLicensePlateRestriction> TKVx_XEJSupportedRodizioLicensePlateRestrictionList() {
  return {kNone, kRodizioMonday, kRodizioTuesday, kRodizioWednesday, kRodizioThursday, kRodizioFriday};
}
