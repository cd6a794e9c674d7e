#include "navigation/directions/model/formatting/license_plate_text.h"

#include "navigation/directions/model/resources/directions_resources.h"
#include "platform/foundation/format.h"

std::optional<std::string> TKVDRouteStringFromLicensePlateRestriction(XEJLicensePlateRestriction restriction) {
  using enum XEJLicensePlateRestriction;
  using namespace directions_strings;
  const auto lastDigits = [](const char* first, const char* second) {
    return foundation::Format(TKVDLocalizedString(kRouteGoesThroughRodizioArea), first, second);
  };
  switch (restriction) {
    case kEvenPlate:
      return TKVDLocalizedString(kRouteIncludesEvenPlateRoads);
    case kOddPlate:
      return TKVDLocalizedString(kRouteIncludesOddPlateRoads);
    case kRodizioMonday:
      return lastDigits("1", "2");
    case kRodizioTuesday:
      return lastDigits("3", "4");
    case kRodizioWednesday:
      return lastDigits("5", "6");
    case kRodizioThursday:
      return lastDigits("7", "8");
    case kRodizioFriday:
      return lastDigits("9", "0");
    default:
      return std::nullopt;
  }
}
