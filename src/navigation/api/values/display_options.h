#pragma once

#include <array>
#include <optional>
#include <string>

#include "navigation/api/values/enums.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"

/// The colours of the speedometer while the driver is speeding.
class TKVNavigationSpeedometerUIOptions {
 public:
  using Severity = TKVNavigationSpeedAlertSeverity;

  TKVNavigationSpeedometerUIOptions();
  TKVNavigationSpeedometerUIOptions(UIColor minorTextColorNormal, UIColor majorTextColorNormal,
                                    UIColor minorBackgroundColorNormal, UIColor majorBackgroundColorNormal,
                                    UIColor minorTextColorLowLight, UIColor majorTextColorLowLight,
                                    UIColor minorBackgroundColorLowLight, UIColor majorBackgroundColorLowLight);

  const UIColor& minorTextColorNormal() const { return text_[kMinorNormal]; }
  const UIColor& majorTextColorNormal() const { return text_[kMajorNormal]; }
  const UIColor& minorBackgroundColorNormal() const { return background_[kMinorNormal]; }
  const UIColor& majorBackgroundColorNormal() const { return background_[kMajorNormal]; }
  const UIColor& minorTextColorLowLight() const { return text_[kMinorLowLight]; }
  const UIColor& majorTextColorLowLight() const { return text_[kMajorLowLight]; }
  const UIColor& minorBackgroundColorLowLight() const { return background_[kMinorLowLight]; }
  const UIColor& majorBackgroundColorLowLight() const { return background_[kMajorLowLight]; }

  // Clear when not speeding or when that is unknown.
  UIColor textColorForSpeedAlertSeverity(Severity severity, TKVNavigationLightingMode mode) const {
    return read(text_, severity, mode);
  }
  UIColor backgroundColorForSpeedAlertSeverity(Severity severity, TKVNavigationLightingMode mode) const {
    return read(background_, severity, mode);
  }

  // Only minor and major speeding have colours to set. An absent colour is ignored.
  void setTextColor(const UIColor& color, Severity severity, TKVNavigationLightingMode mode) {
    write(text_, color, severity, mode);
  }
  void setBackgroundColor(const UIColor& color, Severity severity, TKVNavigationLightingMode mode) {
    write(background_, color, severity, mode);
  }

  bool operator==(const TKVNavigationSpeedometerUIOptions&) const = default;

 private:
  /// Minor and major in normal light, then in low light.
  using Colors = std::array<UIColor, 4>;
  static constexpr size_t kMinorNormal = 0, kMajorNormal = 1, kMinorLowLight = 2, kMajorLowLight = 3;

  static UIColor read(const Colors& colors, Severity severity, TKVNavigationLightingMode mode);
  static void write(Colors& colors, const UIColor& color, Severity severity, TKVNavigationLightingMode mode);

  Colors text_;
  Colors background_;
};

/// The look of the terms dialog. Whatever is left absent keeps its default.
struct TKVNavigationTermsDialogUIParams {
  UIColor backgroundColor = {};
  UIFont titleFont = {};
  UIColor titleColor = {};
  UIFont mainTextFont = {};
  UIColor mainTextColor = {};
  UIFont buttonsFont = {};
  UIColor cancelButtonTextColor = {};
  UIColor acceptButtonTextColor = {};
};

/// What the terms dialog shows, and how it looks.
struct TKVNavigationTermsAndConditionsOptions {
  /// Who offers the application; the dialog names them.
  std::string companyName = {};
  std::optional<std::string> title = {};
  std::optional<TKVNavigationTermsDialogUIParams> uiParams = {};
  /// Shows the short reminder to drive attentively in place of the full terms.
  bool shouldOnlyShowDriverAwarenessDialog = false;
};
