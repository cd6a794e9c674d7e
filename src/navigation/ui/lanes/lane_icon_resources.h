#pragma once

#include <optional>
#include <vector>

#include "navigation/directions/model/steps/lane_guide.h"
#include "platform/graphics/image.h"

/// An arrow or a divider at its place in the lane strip.
struct TKVDLaneGuidanceTurnIcon {
  /// Mirrored about the centre line.
  bool isFlipped = false;
  bool isRecommended = false;
  /// Only its shape is drawn.
  UIImage image = {};
  /// Where the stem is, from the image's left edge.
  CGFloat centerline = 0;
  /// Where the stem goes, from the middle of the first lane.
  CGFloat xOffset = 0;
  /// Where the image's bottom goes, from the strip's base line; negative is above it.
  CGFloat yOffset = 0;

  bool operator==(const TKVDLaneGuidanceTurnIcon&) const = default;
};

/// The arrows drawn for one lane, layered on a shared stem.
using TKVDLaneIcons = std::vector<TKVDLaneGuidanceTurnIcon>;

/// The lane arrows of one design, each with the position of its stem, so that the arrows of a lane can share one.
class TKVDLaneIconResources {
 public:
  explicit TKVDLaneIconResources(bool navKV8Enabled = false) : navKV8Enabled_(navKV8Enabled) {}

  /// Call it before asking for icons. Stops, and returns false, at an arrow that is missing or has no stem.
  bool loadIcons();

  /// The divider to the left of a lane.
  TKVDLaneGuidanceTurnIcon tickMarkIcon(int laneIndex, const UIColor& tintColor) const;
  /// Nothing for a turn without a loaded picture.
  std::optional<TKVDLaneGuidanceTurnIcon> iconFromLaneGuidanceTurn(const TKVDLaneGuidanceTurn& turn,
                                                                   int laneIndex) const;

  static UIImage alphaImageFromImage(const UIImage& image);
  /// The middle of the first covered stretch of the bottom row, in points; the image's width if there is none.
  static CGFloat centerLineForAlphaImage(const UIImage& image);

 private:
  struct Arrow {
    UIImage mask;
    float centerLine;
  };

  UIImage asset(uint32_t classicID, const UIColor& tint) const;

  bool navKV8Enabled_;
  std::vector<Arrow> arrows_;
};
