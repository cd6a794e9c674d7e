#include "kits/style/travel/delay_category.h"

#include "kits/style/strings/app_string_ids.h"
#include "kits/style/strings/localized_strings.h"

std::optional<std::string> TKVx_XEJLocalizedStringForDelayCategory(XEJDelayCategory category) {
  switch (category) {
    case XEJDelayCategory::kHeavy:
      return TKVx_XEJLocalizedString(app_strings::kTrafficLevelRedDescriptionLabel);
    case XEJDelayCategory::kMedium:
      return TKVx_XEJLocalizedString(app_strings::kTrafficLevelYellowDescriptionLabel);
    case XEJDelayCategory::kLight:
      return TKVx_XEJLocalizedString(app_strings::kTrafficLevelGreenDescriptionLabel);
    default:
      return std::nullopt;
  }
}
