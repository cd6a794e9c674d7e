#pragma once

#include <string_view>

#include "kits/style/appearance/style_colors.h"
#include "map_framework/appearance/colors.h"
#include "map_framework/appearance/style_metrics.h"
#include "platform/graphics/font.h"

/// The colours and lengths, in points, that all of the kit shares.
struct TKVx_XEJStyleCore {
  /// A font that is not installed is reported, and the system's stands in.
  static UIFont fontWithName(std::string_view name, CGFloat size);

  static UIColor darkTextColor() { return TKVColorWithRGB(34, 34, 34); }
  static UIColor mediumTextColor() { return TKVColorWithRGB(85, 85, 85); }
  static UIColor actionColor() { return TKVColorWithRGB(76, 144, 249); }
  static UIColor oobTopBackgroundColor() { return TKVColorWithRGB(70, 207, 215); }
  static UIColor oobBottomBackgroundColor() { return TKVColorWithRGB(11, 155, 85); }
  static UIColor nightModeBackgroundColor() { return TKVColorWithRGB(23, 32, 38); }
  static UIColor nightModeOverlayButtonBackgroundColor() { return TKVColorWithRGB(18, 23, 27); }
  static UIColor wendlarThemeColorForWendlarV2() { return TKVColorWithRGB(239, 108, 0); }
  static UIColor transitDefaultTransitLineColor() { return TKVColorWithRGB(85, 85, 85); }
  static UIColor transitIntermediateStationDotColor() { return UIColor::withWhite(1, 0.3); }
  static UIColor offroadPromoBackgroundColor() { return {0.76, 0.94, 0.96}; }
  static UIColor lightboxDateColor() { return UIColor::withWhite(0.738); }

  static UIColor black12Color() { return UIColor::withWhite(0, 0.12); }
  static UIColor black16Color() { return UIColor::withWhite(0, 0.16); }
  static UIColor black38Color() { return UIColor::withWhite(0, 0.38); }
  static UIColor black45Color() { return UIColor::withWhite(0, 0.45); }
  static UIColor black54Color() { return UIColor::withWhite(0, 0.54); }
  static UIColor black60Color() { return UIColor::withWhite(0, 0.60); }
  static UIColor black72Color() { return UIColor::withWhite(0, 0.72); }
  static UIColor black87Color() { return UIColor::withWhite(0, 0.87); }
  static UIColor white16Color() { return UIColor::withWhite(1, 0.16); }
  static UIColor white20Color() { return UIColor::withWhite(1, 0.20); }
  static UIColor white40Color() { return UIColor::withWhite(1, 0.40); }
  static UIColor white54Color() { return UIColor::withWhite(1, 0.54); }
  static UIColor white60Color() { return UIColor::withWhite(1, 0.60); }
  static UIColor white66Color() { return UIColor::withWhite(1, 0.66); }

  /// Opaque: what the translucent blacks look like on white.
  static UIColor black12OnWhite() { return TKVColorWithRGB(224, 224, 224); }
  static UIColor black16OnWhite() { return TKVColorWithRGB(214, 214, 214); }
  static UIColor black54OnWhite() { return TKVColorWithRGB(117, 117, 117); }
  static UIColor black68OnWhite() { return TKVColorWithRGB(82, 82, 82); }
  static UIColor black87OnWhite() { return TKVColorWithRGB(33, 33, 33); }

  static UIColor errorTextColor();
  static UIColor nightModeTextColor();
  static UIColor wendlarThemeColorForNonWendlarV2();
  static UIColor scaleBarOnDynamicColorBackground();
  static UIColor scaleBarOnSatelliteBackground();
  static UIColor scaleBarShadowOnDynamicColorBackground();
  static UIColor scaleBarShadowOnSatelliteBackground();

  static UIColor backgroundColorForNightMode(bool night);
  static UIColor backgroundColorForColorScheme(XEJColorScheme scheme);
  static UIColor calloutBackgroundColorForColorScheme(XEJColorScheme scheme);

  static constexpr CGFloat directionsSummaryLineItemSpacing() { return 6; }
  static constexpr CGFloat photoEntryRowHeight() { return 112; }
  static constexpr CGFloat photoEntryPointMaxWidth() { return 350; }
  static constexpr CGFloat imgSpace() { return 4; }
  static constexpr CGFloat txtSpacer() { return 8; }
  static constexpr CGFloat sheetHeaderHeightWhenCollapsed() { return 64; }
  static constexpr CGFloat defaultCellHeight() { return 56; }
  static constexpr CGFloat minimumTouchDimension44() { return 44; }
  static constexpr CGFloat hwqTextSpacer() { return 8; }
  static constexpr CGFloat ratingContentViewVerticalPadding() { return 12; }
  static constexpr CGFloat pdMainV() { return 16; }
  static constexpr CGFloat pdIconToTextH() { return 12; }
  static constexpr CGFloat pdIconToTextHSmall() { return 10; }
  static constexpr CGFloat pdIconHSmall() { return 6; }
  static constexpr CGFloat pdIconRight() { return 24; }
  static constexpr CGFloat pageMargin() { return 10; }

  static CGFloat paddingMain() { return TKVx_DRUXIsiPadIdiom() ? 20 : 15; }
  static CGFloat paddingContent() { return paddingMain() + 10; }
  static UIEdgeInsets standardPadding() { return UIEdgeInsets::all(paddingMain()); }
  static UIEdgeInsets headerPadding() { return standardPadding(); }
  static CGFloat bannerFooterHeight() { return TKVx_DRUXIsiPadIdiom() ? 64 : 48; }
  static CGSize coverPhotoSize() { return TKVx_DRUXIsiPadIdiom() ? CGSize{423, 120} : CGSize{75, 111}; }

  static CGFloat featuredImageViewHeightLandscape() { return TKVx_DRUXIsiPadIdiom() ? 240 : 144; }
  static CGFloat featuredImageViewHeightPortrait(CGSize screenSize);
  static CGFloat heroViewHeightWithOrientation(bool landscape, CGSize screenSize);
  static CGFloat landscapeSideDrawerWidth(CGSize rootViewSize);
};

/// Adds the looks of particular cards and controls.
struct TKVx_XEJStyle : TKVx_XEJStyleCore {
  static UIColor textColorInNavForNightMode(bool night);
  static UIColor countdownButtonTextColorForNightMode(bool night) {
    return night ? white66Color() : UIColor::whiteColor();
  }
  static UIColor badgesProgressBarBackgroundColor() { return UIColor::withWhite(0.9); }
  static UIColor mapOverlayButtonNightModeShadowColor() { return TKVColorWithRGB(248, 248, 248); }
  static UIColor mediaPartnerGreen() { return TKVColorWithRGB(47, 212, 103); }
  static UIColor mediaPartnerPink() { return TKVColorWithRGB(250, 56, 92); }
  static UIColor collectionViewBackgroundColor();
  static UIColor gcRatingFilledStarColor();
  static UIColor gcRatingEmptyStarColor();
  static UIColor homeStreamCardBackgroundColor();
  static UIColor mapOverlayButtonBackgroundColor();
  static UIColor fullBleedCanvasColor();

  static UIFont holidayHoursFont();
  static UIFont arrivalCardParkingSettingsFont();
  static UIFont arrivalCardParkingSettingsSubtitleFont();
  static UIFont profileTabTitleFont();
  static UIFont transitMediumWeightFont();
  static UIFont transitRegularWeightFont();
  static UIFont placeScoreAspectValueFont();
  static UIFont floorPickerFont();
  static UIFont transitRenderableComponentFont();
  static UIFont triStateMuteButtonLowVolumeLabelFont();
  static UIFont photosRAPDialogTitleFont();
  static UIFont layersControlFont();
  static UIFont layersLabelFont();
  static UIFont reviewSubtitleFont();
  static UIFont rootViewPromoTitleFont();
  static UIFont navAudioMediaShelfItemTitleFont();
  static UIFont navAudioPlayerViewTitleFont();

  /// A tablet has the same padding either way up.
  static CGFloat pdMain() { return pdMainForDeviceStyle(DRUXDeviceStyleForOrientation(/*isPortrait=*/true)); }
  static CGFloat pdContent() { return TKVx_DRUXStyle::pdContent(); }
  static UIEdgeInsets hwqMainPadding() { return UIEdgeInsets::all(pdMain()); }
  static constexpr CGFloat pdMainForDeviceStyle(DRUXDeviceStyle style) {
    return TKVx_DRUXStyle::pdMainForDeviceStyle(style);
  }
  static constexpr CGFloat pdContentForDeviceStyle(DRUXDeviceStyle style) {
    return TKVx_DRUXStyle::pdContentForDeviceStyle(style);
  }
  static constexpr CGFloat pdContentCompactForDeviceStyle(DRUXDeviceStyle style) {
    return style == DRUXDeviceStyle::kSmall ? 72 : 80;
  }
  static constexpr DRUXStyledCGFloatMetric pdMainMetric() { return TKVx_DRUXStyle::pdMainMetric(); }
  static constexpr DRUXStyledCGFloatMetric pdContentMetric() { return TKVx_DRUXStyle::pdContentMetric(); }
  static constexpr DRUXStyledCGFloatMetric pdCardContentMetric() { return TKVx_DRUXStyle::pdCardContentMetric(); }
  static constexpr DRUXStyledCGFloatMetric pdMainVMetric() { return DRUXStyledCGFloatMetric::constant(16); }
  static constexpr DRUXStyledCGFloatMetric pdCardMainMetric() { return DRUXStyledCGFloatMetric::constant(16); }
  static constexpr DRUXStyledUIEdgeInsetsMetric pdMainPaddingProvider() {
    return {pdMainVMetric(), pdMainMetric(), pdMainVMetric(), pdMainMetric()};
  }

  static constexpr CGSize wendlarIllustrationSizeForPointsV2(bool v2) { return v2 ? CGSize{40, 40} : CGSize{60, 60}; }
  static constexpr CGSize contributionTypeIconSizeIsRounded(bool rounded) {
    return rounded ? CGSize{20, 20} : CGSize{14, 14};
  }
  static constexpr CGSize wendlarBadgeSize() { return {18, 18}; }
  static constexpr CGSize adsTransparencyIconSize() { return {13, 13}; }
  static constexpr UIEdgeInsets adsTransparencyIconHitAreaInsets() { return UIEdgeInsets::all(-15.5); }
  static constexpr CGFloat homeStreamImageTextPadding() { return 16; }
  static constexpr CGFloat mapOverlayButtonNightModeShadowRadius() { return 5; }
  static constexpr CGFloat placeCardHeaderPhotoPeekingWidth() { return 102; }
  static constexpr CGFloat placeCardHeaderPhotoHeight() { return 142; }
  static constexpr CGFloat placeCardHeaderCustomPhotoHeight() { return 202; }
  static constexpr CGFloat placeCardHeaderPhotoHeightInCollapsedPlacesheet() { return 102; }

  static constexpr CGFloat opaqueAlpha() { return 1; }
  static constexpr CGFloat updateInProgressAlpha() { return 0.4; }
  static constexpr CGFloat alphaForDisabledButtonsAndChips() { return 0.4; }
  static constexpr float mapOverlayButtonNightModeShadowOpacity() { return 0.3f; }
};
