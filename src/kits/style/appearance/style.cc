#include "kits/style/appearance/style.h"

#include <algorithm>
#include <cmath>

#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/services/error_reporter.h"
#include "platform/foundation/format.h"

namespace {

const TKVx_DRUXPalette& Dynamic() { return TKVx_DRUXDynamicPalette::sharedInstance(); }
const TKVx_DRUXPalette& Fixed() { return TKVx_DRUXNonDynamicPalette::sharedInstance(); }

}  // namespace

UIFont TKVx_XEJStyleCore::fontWithName(std::string_view name, CGFloat size) {
  if (const UIFont font = UIFont::withName(name, size); font.isInstalled()) return font;
  TKVReportErrorInternal(foundation::Format("Font:%@ not found!", name));
  return UIFont::systemFontOfSize(size);
}

UIColor TKVx_XEJStyleCore::errorTextColor() { return TKVx_InjectWEFColor()->negative(); }
UIColor TKVx_XEJStyleCore::nightModeTextColor() { return TKVx_InjectWEFColor()->onConstantDarkVariant(); }
UIColor TKVx_XEJStyleCore::wendlarThemeColorForNonWendlarV2() { return TKVx_InjectWEFColor()->primary(); }
UIColor TKVx_XEJStyleCore::scaleBarOnDynamicColorBackground() { return Dynamic().grey800(); }
UIColor TKVx_XEJStyleCore::scaleBarOnSatelliteBackground() { return TKVx_DRUXLightModeColor(Dynamic().grey50()); }
UIColor TKVx_XEJStyleCore::scaleBarShadowOnDynamicColorBackground() { return Dynamic().white(); }
UIColor TKVx_XEJStyleCore::scaleBarShadowOnSatelliteBackground() { return Fixed().grey900(); }

UIColor TKVx_XEJStyleCore::backgroundColorForNightMode(bool night) {
  return night ? nightModeBackgroundColor() : Fixed().white();
}

UIColor TKVx_XEJStyleCore::backgroundColorForColorScheme(XEJColorScheme scheme) {
  return ColorForScheme(scheme, Dynamic().white(), Fixed().white(), nightModeBackgroundColor());
}

UIColor TKVx_XEJStyleCore::calloutBackgroundColorForColorScheme(XEJColorScheme scheme) {
  return ColorForScheme(scheme, Dynamic().white(), Fixed().white(), TKVColorWithRGB(41, 67, 98));
}

CGFloat TKVx_XEJStyleCore::featuredImageViewHeightPortrait(CGSize screenSize) {
  constexpr CGFloat kSmallScreenLimit = 640;
  constexpr CGFloat kSmallScreenHeight = 180;
  const auto [shorter, longer] = std::minmax(screenSize.width, screenSize.height);
  return longer < kSmallScreenLimit ? kSmallScreenHeight : std::ceil(shorter / 3 * 2);
}

CGFloat TKVx_XEJStyleCore::heroViewHeightWithOrientation(bool landscape, CGSize screenSize) {
  return landscape ? featuredImageViewHeightLandscape() : featuredImageViewHeightPortrait(screenSize);
}

CGFloat TKVx_XEJStyleCore::landscapeSideDrawerWidth(CGSize rootViewSize) {
  constexpr CGFloat kNarrow = 320;
  constexpr CGFloat kRegular = 375;
  constexpr CGFloat kTablet = 408;
  const CGFloat available = std::max(rootViewSize.width, rootViewSize.height) / 2;
  if (available >= kTablet && TKVx_DRUXIsiPadIdiom()) return kTablet;
  return available >= kRegular ? kRegular : kNarrow;
}

UIColor TKVx_XEJStyle::textColorInNavForNightMode(bool night) { return night ? Fixed().white() : black87OnWhite(); }

UIColor TKVx_XEJStyle::collectionViewBackgroundColor() { return Dynamic().grey100(); }
UIColor TKVx_XEJStyle::gcRatingFilledStarColor() { return TKVx_InjectWEFColor()->starRating(); }
UIColor TKVx_XEJStyle::gcRatingEmptyStarColor() { return Dynamic().grey300(); }
UIColor TKVx_XEJStyle::homeStreamCardBackgroundColor() { return TKVx_InjectWEFColor()->surface(); }
UIColor TKVx_XEJStyle::mapOverlayButtonBackgroundColor() { return TKVx_InjectWEFColor()->surface1(); }
UIColor TKVx_XEJStyle::fullBleedCanvasColor() { return TKVx_DRUXThickDividerColor(); }

UIFont TKVx_XEJStyle::holidayHoursFont() { return TKVx_InjectWEFFont()->titleSmall(); }
UIFont TKVx_XEJStyle::arrivalCardParkingSettingsFont() { return TKVx_InjectWEFFont()->headlineMedium(); }
UIFont TKVx_XEJStyle::arrivalCardParkingSettingsSubtitleFont() { return TKVx_InjectWEFFont()->bodyMedium(); }
UIFont TKVx_XEJStyle::profileTabTitleFont() { return TKVx_InjectWEFFont()->headlineMedium(); }
UIFont TKVx_XEJStyle::transitMediumWeightFont() { return TKVx_InjectWEFFont()->headlineSmall(); }
UIFont TKVx_XEJStyle::transitRegularWeightFont() { return TKVx_InjectWEFFont()->bodyLarge(); }
UIFont TKVx_XEJStyle::placeScoreAspectValueFont() { return TKVx_InjectWEFFont()->headlineMedium(); }
UIFont TKVx_XEJStyle::floorPickerFont() { return TKVx_InjectWEFFont()->titleLarge(); }
UIFont TKVx_XEJStyle::transitRenderableComponentFont() { return TKVx_InjectWEFFont()->labelMedium(); }
UIFont TKVx_XEJStyle::triStateMuteButtonLowVolumeLabelFont() { return TKVx_InjectWEFFont()->headlineSmall(); }
UIFont TKVx_XEJStyle::photosRAPDialogTitleFont() { return TKVx_InjectWEFFont()->headlineSmall(); }
UIFont TKVx_XEJStyle::layersControlFont() { return TKVx_InjectWEFFont()->headlineSmall(); }
UIFont TKVx_XEJStyle::layersLabelFont() { return TKVx_InjectWEFFont()->labelMedium(); }
UIFont TKVx_XEJStyle::reviewSubtitleFont() { return TKVx_InjectWEFFont()->bodySmall(); }
UIFont TKVx_XEJStyle::rootViewPromoTitleFont() { return TKVx_InjectWEFFont()->headlineSmall(); }
UIFont TKVx_XEJStyle::navAudioMediaShelfItemTitleFont() { return TKVx_InjectWEFFont()->titleSmall(); }
UIFont TKVx_XEJStyle::navAudioPlayerViewTitleFont() { return TKVx_InjectWEFFont()->headlineSmall(); }
