#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/attributed_string.h"

class TKVDStep;
class TKVNInstructionFormatter;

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

/// How `TKVNavigationNavInfo::instructionsForStep` sets its texts. The defaults suit a car's display. Sizes are in
/// points.
class TKVNavigationInstructionOptions {
 public:
  TKVNavigationInstructionOptions();

  TKVNavigationStepInfoImageOptions imageOptions;
  /// Keeps naming the maneuver however far away it is.
  bool disableLongDistanceFormat = false;
  double primaryRoadShieldHeight = 16;
  double secondaryRoadShieldHeight = 16;
  double roadShieldOutlineWidth = 0;
  UIColor roadShieldOutlineColor;
  double exitNumberHeight = 16;

  // Setting an absent font or colour brings the default back.
  UIFont primaryFont() const { return orDefault(primaryFont_); }
  void setPrimaryFont(UIFont font) { primaryFont_ = std::move(font); }
  UIFont secondaryFont() const { return orDefault(secondaryFont_); }
  void setSecondaryFont(UIFont font) { secondaryFont_ = std::move(font); }
  UIFont tertiaryFont() const { return orDefault(tertiaryFont_); }
  void setTertiaryFont(UIFont font) { tertiaryFont_ = std::move(font); }
  UIColor textColor() const { return textColor_ ? textColor_ : UIColor::whiteColor(); }
  void setTextColor(UIColor color) { textColor_ = std::move(color); }
  UIColor exitCueBackgroundColor() const;
  void setExitCueBackgroundColor(UIColor color) { exitCueBackgroundColor_ = std::move(color); }

  /// The picture that goes with a step's instruction.
  UIImage maneuverImageForStep(const TKVDStep& step) const;

  /// Sets the texts; it is given the settings above before each use. Copies of these options share it.
  std::shared_ptr<TKVNInstructionFormatter> instructionFormatter;
  /// `instructionFormatter` with the settings above.
  const TKVNInstructionFormatter& configuredFormatter() const;

 private:
  static UIFont orDefault(const UIFont& font);

  UIFont primaryFont_;
  UIFont secondaryFont_;
  UIFont tertiaryFont_;
  UIColor textColor_;
  UIColor exitCueBackgroundColor_;
};
