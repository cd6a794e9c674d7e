#pragma once

#include <cstdint>

#include "kits/style/travel/delay_category.h"
#include "platform/graphics/color.h"

class TKVx_WEFColor;
class TKVx_WEFMigrationColor;

/// Whether the interface is drawn light, dark for night, or as the system says.
enum class XEJColorScheme : uint32_t {
  kDynamic = 0,  ///< Follows the system's appearance.
  kLight = 1,
  kNight = 2,
};

/// The values are those of the notice messages.
enum class XEJTransitNoticeSeverity : int32_t { kAlert = 0, kWarning = 1, kInformation = 2, kCritical = 3 };

// Wherever a scheme, category or severity has no colour, the result is no colour.

constexpr XEJColorScheme XEJColorSchemeForNightMode(bool night) {
  return night ? XEJColorScheme::kNight : XEJColorScheme::kLight;
}

/// Picks one of three colours by the scheme.
UIColor ColorForScheme(XEJColorScheme scheme, const UIColor& dynamic, const UIColor& light, const UIColor& night);

UIColor TKVx_XEJStyleCardLinkTextColor();
UIColor TKVx_XEJStyleCardTitleTextColor();
UIColor TKVx_XEJStyleCardDarkerSubtitleTextColor();
UIColor TKVx_XEJStyleCardSubtitleTextColor();
UIColor TKVx_XEJSubtitleLineDefaultColor();
UIColor TKVx_XEJStyleRealtimeUIColor();
UIColor TKVx_XEJStyleTransitDepartureCellGreyBorderColor();
UIColor TKVx_XEJKV8NightModeBackgroundColor();

UIColor TKVx_XEJKV8BackgroundColorForNightMode(bool night);
UIColor TKVx_XEJStyleMediumTextColorForNightMode(bool night);
UIColor XEJStyleMediumTextColorForColorScheme(XEJColorScheme scheme);
UIColor TKVx_XEJStyleDarkTextColorForColorScheme(XEJColorScheme scheme);
UIColor TKVx_XEJStyleCalloutTextColorForColorScheme(XEJColorScheme scheme);

/// For text, and for fills. They differ in medium traffic, where the fill is too pale to read.
UIColor TKVx_XEJTextColorForDelayCategory(XEJDelayCategory category, XEJColorScheme scheme,
                                          const TKVx_WEFColor& colors);
UIColor TKVx_XEJColorForDelayCategory(XEJDelayCategory category, XEJColorScheme scheme, const TKVx_WEFColor& colors);

UIColor TKVx_XEJTransitNoticeColorForSeverity(XEJTransitNoticeSeverity severity, const TKVx_WEFColor& colors);
UIColor TKVx_XEJTransitNoticeBackgroundColorForSeverity(XEJTransitNoticeSeverity severity,
                                                        const TKVx_WEFMigrationColor& colors);
UIColor TKVx_XEJTransitNoticeBorderColorForSeverity(XEJTransitNoticeSeverity severity,
                                                    const TKVx_WEFMigrationColor& colors);
