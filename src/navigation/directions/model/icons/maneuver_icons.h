#pragma once

#include <cstdint>

#include "navigation/directions/model/route_types.h"
#include "platform/graphics/image.h"

class TKVDStep;

// Pictures of maneuvers, each in one colour. A picture is drawn once and then kept. Main thread only.

/// The colour a maneuver picture is drawn in.
enum class TKVDManeuverUtilsImageType : int32_t {
  kDark = 0,
  kWhite = 1,
  kDynamicDark = 2,   ///< Turns light in the dark appearance.
  kDynamicWhite = 3,  ///< Turns dark in the dark appearance.
  kUntinted = 4,      ///< Black, whatever colour is given.
  kFillColor = 5,
};

/// Twice, once and half the size of the asset, which is 24 points square.
enum class TKVDManeuverUtilsImageSize : int32_t { kLarge = 0, kRegular = 1, kSmall = 2 };

/// Whether a transit picture shows going into a station or leaving it.
enum class TKVDTransitIconKind { kEntrance = 0, kExit = 1 };

/// One of the kit's assets, and whether to mirror it. The ID is 0 for a maneuver that has no picture.
struct TKVDManeuverAsset {
  uint32_t assetID = 0;
  bool mirrored = false;

  bool operator==(const TKVDManeuverAsset&) const = default;
};

TKVDManeuverAsset TKVDKV8AssetIDAndFlipStatusForStep(const TKVDStep& step);

/// A given colour replaces that of the type. `kv8` chooses the second design. Scale 0 is the screen's.
UIImage TKVDManeuverImageForStepWithTypeOrFillColor(const TKVDStep& step, TKVDManeuverUtilsImageType type,
                                                    TKVDManeuverUtilsImageSize size, const UIColor& color, bool kv8,
                                                    CGFloat scale);

inline UIImage TKVDManeuverImageForStepAtScale(const TKVDStep& step, TKVDManeuverUtilsImageType type,
                                               TKVDManeuverUtilsImageSize size, bool kv8, CGFloat scale) {
  return TKVDManeuverImageForStepWithTypeOrFillColor(step, type, size, {}, kv8, scale);
}
inline UIImage TKVDManeuverImageForStep(const TKVDStep& step, TKVDManeuverUtilsImageType type,
                                        TKVDManeuverUtilsImageSize size, bool kv8) {
  return TKVDManeuverImageForStepAtScale(step, type, size, kv8, 0);
}
inline UIImage TKVDManeuverImageForStepWithFillColor(const TKVDStep& step, TKVDManeuverUtilsImageSize size,
                                                     const UIColor& color, bool kv8) {
  return TKVDManeuverImageForStepWithTypeOrFillColor(step, TKVDManeuverUtilsImageType::kFillColor, size, color, kv8, 0);
}

/// An arrival with the destination on that side, at the regular size.
UIImage TKVDManeuverImageForDestinationStepWithTypeOrFillColor(TKVDSide side, TKVDManeuverUtilsImageType type,
                                                               const UIColor& color);

inline UIImage TKVDManeuverImageForDestinationStep(TKVDSide side, TKVDManeuverUtilsImageType type) {
  return TKVDManeuverImageForDestinationStepWithTypeOrFillColor(side, type, {});
}
inline UIImage TKVDManeuverImageForDestinationStepWithFillColor(TKVDSide side, const UIColor& color) {
  return TKVDManeuverImageForDestinationStepWithTypeOrFillColor(side, TKVDManeuverUtilsImageType::kFillColor, color);
}

UIImage TKVDManeuverImageForTransitEntranceExit(TKVDTransitIconKind kind, TKVDManeuverUtilsImageType type);
