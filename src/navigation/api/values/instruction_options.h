#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/graphics/attributed_string.h"

class TKVDStep;
class TKVNInstructionFormatter;
struct TKVNInstructionFormatterSettings;

/// The screen that pictures are drawn for.
struct TKVNavigationScreenMetrics {
  CGRect bounds = {};        ///< In points.
  CGRect nativeBounds = {};  ///< In pixels.
  CGFloat nativeScale = 0;
  CGFloat scale = 0;

  static TKVNavigationScreenMetrics mainScreen();

  bool operator==(const TKVNavigationScreenMetrics&) const = default;
};

/// 24 and 48 points square.
enum class TKVNavigationManeuverImageSize : int64_t { kSmall = 0, kLarge = 1 };

/// The screen and the size that a step's pictures are drawn for. A step keeps one picture for each set of options.
struct TKVNavigationStepInfoImageOptions {
  TKVNavigationScreenMetrics screenMetrics = TKVNavigationScreenMetrics::mainScreen();
  TKVNavigationManeuverImageSize maneuverImageSize = TKVNavigationManeuverImageSize::kLarge;

  bool operator==(const TKVNavigationStepInfoImageOptions&) const = default;
};

/// How `TKVNavigationNavInfo::instructionsForStep` sets its texts. Every setting but the image options is the
/// formatter's own: it is read from and written to the formatter, so a formatter that is swapped in brings its settings
/// with it. The defaults suit a car's display. Sizes are in points.
class TKVNavigationInstructionOptions {
 public:
  TKVNavigationInstructionOptions();
  TKVNavigationInstructionOptions(const TKVNavigationInstructionOptions&) = delete;
  TKVNavigationInstructionOptions& operator=(const TKVNavigationInstructionOptions&) = delete;

  const TKVNavigationStepInfoImageOptions& imageOptions() const { return imageOptions_; }
  /// Also sets the scale and the pictures of the formatter's long-distance form. Nothing brings the defaults back.
  void setImageOptions(const std::optional<TKVNavigationStepInfoImageOptions>& options);

  /// May be null; then the settings below read as zero or absent and setting them does nothing.
  const std::shared_ptr<TKVNInstructionFormatter>& instructionFormatter() const { return formatter_; }
  void setInstructionFormatter(std::shared_ptr<TKVNInstructionFormatter> formatter) {
    formatter_ = std::move(formatter);
  }

  /// Keeps naming the maneuver however far away it is.
  bool disableLongDistanceFormat() const;
  void setDisableLongDistanceFormat(bool disable);

  // Setting an absent font or colour brings the default back.
  UIFont primaryFont() const;
  void setPrimaryFont(const UIFont& font);
  UIFont secondaryFont() const;
  void setSecondaryFont(const UIFont& font);
  UIFont tertiaryFont() const;
  void setTertiaryFont(const UIFont& font);
  UIColor textColor() const;
  void setTextColor(const UIColor& color);
  UIColor exitCueBackgroundColor() const;
  void setExitCueBackgroundColor(const UIColor& color);

  double primaryRoadShieldHeight() const;
  void setPrimaryRoadShieldHeight(double height);
  double secondaryRoadShieldHeight() const;
  void setSecondaryRoadShieldHeight(double height);
  double roadShieldOutlineWidth() const;
  void setRoadShieldOutlineWidth(double width);
  /// Absent draws no outline.
  UIColor roadShieldOutlineColor() const;
  void setRoadShieldOutlineColor(const UIColor& color);
  double exitNumberHeight() const;
  void setExitNumberHeight(double height);

 private:
  /// The formatter's value, or zero without a formatter.
  template <typename T>
  T read(T TKVNInstructionFormatterSettings::* field) const;
  template <typename T>
  void write(T TKVNInstructionFormatterSettings::* field, std::type_identity_t<T> value);

  TKVNavigationStepInfoImageOptions imageOptions_;
  std::shared_ptr<TKVNInstructionFormatter> formatter_;
};
