#include "kits/style/appearance/style_colors.h"

#include "kits/style/appearance/style.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/colors.h"
#include "map_framework/appearance/palettes.h"

namespace {

const TKVx_DRUXPalette& Dynamic() { return TKVx_DRUXDynamicPalette::sharedInstance(); }
const TKVx_DRUXPalette& Fixed() { return TKVx_DRUXNonDynamicPalette::sharedInstance(); }

UIColor DelayColor(XEJDelayCategory category, XEJColorScheme scheme, const TKVx_WEFColor& colors,
                   const UIColor& mediumByDay) {
  const auto choose = [scheme](const UIColor& day, const UIColor& night) {
    return ColorForScheme(scheme, day, TKVx_DRUXLightModeColor(day), night);
  };
  switch (category) {
    case XEJDelayCategory::kHeavy:
      return choose(colors.negative(), TKVColorWithRGB(224, 96, 85));
    case XEJDelayCategory::kMedium:
      return choose(mediumByDay, colors.starRating());
    case XEJDelayCategory::kLight:
      return choose(TKVx_InjectWEFColor()->positive(), TKVColorWithRGB(15, 157, 88));
    default:
      return {};
  }
}

UIColor ColorForSeverity(XEJTransitNoticeSeverity severity, const UIColor& alert, const UIColor& warning,
                         const UIColor& information) {
  switch (severity) {
    case XEJTransitNoticeSeverity::kAlert:
    case XEJTransitNoticeSeverity::kCritical:
      return alert;
    case XEJTransitNoticeSeverity::kWarning:
      return warning;
    case XEJTransitNoticeSeverity::kInformation:
      return information;
  }
  return {};
}

}  // namespace

UIColor ColorForScheme(XEJColorScheme scheme, const UIColor& dynamic, const UIColor& light, const UIColor& night) {
  switch (scheme) {
    case XEJColorScheme::kDynamic:
      return dynamic;
    case XEJColorScheme::kLight:
      return light;
    case XEJColorScheme::kNight:
      return night;
  }
  return {};
}

UIColor TKVx_XEJStyleCardLinkTextColor() { return TKVx_InjectWEFColor()->primary(); }
UIColor TKVx_XEJStyleCardTitleTextColor() { return Dynamic().grey900(); }
UIColor TKVx_XEJStyleCardDarkerSubtitleTextColor() { return Dynamic().grey800(); }
UIColor TKVx_XEJStyleCardSubtitleTextColor() { return Dynamic().grey650(); }
UIColor TKVx_XEJSubtitleLineDefaultColor() { return Dynamic().grey650(); }
UIColor TKVx_XEJStyleRealtimeUIColor() { return Dynamic().pink700(); }
UIColor TKVx_XEJStyleTransitDepartureCellGreyBorderColor() { return Dynamic().grey200(); }
UIColor TKVx_XEJKV8NightModeBackgroundColor() { return Fixed().grey900(); }

UIColor TKVx_XEJKV8BackgroundColorForNightMode(bool night) {
  return night ? TKVx_XEJKV8NightModeBackgroundColor() : UIColor::whiteColor();
}

UIColor TKVx_XEJStyleMediumTextColorForNightMode(bool night) {
  return XEJStyleMediumTextColorForColorScheme(night ? XEJColorScheme::kNight : XEJColorScheme::kLight);
}

UIColor XEJStyleMediumTextColorForColorScheme(XEJColorScheme scheme) {
  return ColorForScheme(scheme, Dynamic().grey650(), Fixed().grey650(), TKVx_XEJStyleCore::nightModeTextColor());
}

UIColor TKVx_XEJStyleDarkTextColorForColorScheme(XEJColorScheme scheme) {
  return ColorForScheme(scheme, Dynamic().grey900(), Fixed().grey900(), TKVx_XEJStyleCore::nightModeTextColor());
}

UIColor TKVx_XEJStyleCalloutTextColorForColorScheme(XEJColorScheme scheme) {
  return ColorForScheme(scheme, Dynamic().grey800(), TKVColorWithRGB(97, 97, 97), UIColor::whiteColor());
}

UIColor TKVx_XEJTextColorForDelayCategory(XEJDelayCategory category, XEJColorScheme scheme,
                                          const TKVx_WEFColor& colors) {
  return DelayColor(category, scheme, colors, TKVx_InjectWEFColor()->onCautionContainer());
}

UIColor TKVx_XEJColorForDelayCategory(XEJDelayCategory category, XEJColorScheme scheme, const TKVx_WEFColor& colors) {
  return DelayColor(category, scheme, colors, TKVx_InjectWEFColor()->caution());
}

UIColor TKVx_XEJTransitNoticeColorForSeverity(XEJTransitNoticeSeverity severity, const TKVx_WEFColor& colors) {
  return ColorForSeverity(severity, colors.negative(), colors.caution(), colors.info());
}

UIColor TKVx_XEJTransitNoticeBackgroundColorForSeverity(XEJTransitNoticeSeverity severity,
                                                        const TKVx_WEFMigrationColor& colors) {
  return ColorForSeverity(severity, colors.legacyColorSurfaceKV8Red50Dark300Alpha24(),
                          colors.legacyColorSurfaceKV8Yellow50Dark300Alpha24(),
                          colors.legacyColorSurfaceKV8Blue50Dark300Alpha24());
}

UIColor TKVx_XEJTransitNoticeBorderColorForSeverity(XEJTransitNoticeSeverity severity,
                                                    const TKVx_WEFMigrationColor& colors) {
  return ColorForSeverity(severity, colors.legacyColorOutlineInteractiveRed100(),
                          colors.legacyColorOutlineInteractiveYellow200(),
                          colors.legacyColorOutlineInteractiveBlue100());
}
