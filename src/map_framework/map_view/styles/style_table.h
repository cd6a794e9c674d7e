#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "map_framework/map_view/styles/named_styles.h"
#include "platform/graphics/image.h"

/// Names the look of a feature.
using TKVModelFeatureStyle = TKVNamedStyle;

/// A bubble around text. Colours are 0xAARRGGBB, lengths points.
struct TKVTextBoxStyle {
  /// Square, rounded by `cornerRadius`, or rounded to half the height.
  enum class CornerStyle { kSquare = 1, kRounded = 2, kPill = 3 };

  uint32_t fillColor = 0;
  uint32_t outlineColor = 0;
  float outlineWidth = 0;
  float horizontalMargin = 0;
  float verticalMargin = 0;
  float cornerRadius = 0;
  CornerStyle cornerStyle = CornerStyle::kRounded;
  float centerArrowLength = 0;
  float cornerArrowLength = 0;
  /// The corner arrow's length and thickness together.
  float cornerArrowExtent = 0;
  CGSize shadowOffset = {};
  float shadowRadius = 0;
  uint32_t shadowColor = 0;
};

/// How map text looks: a colour as 0xAARRGGBB, a size in points and a weight or slant.
struct TKVTextStyle {
  enum Flags : unsigned { kBold = 1 << 0, kItalic = 1 << 1, kLight = 1 << 4, kMedium = 1 << 5 };

  uint32_t color = 0;
  uint8_t size = 0;
  unsigned flags = 0;
  /// Both as multiples of the font's own.
  float letterSpacing = 0;
  float lineHeightFactor = 1;
};

/// What a feature style comes to: any of three components.
struct TKVModelStyle {
  std::optional<TKVTextBoxStyle> textBox = {};
  std::optional<TKVTextStyle> text = {};
  /// Ready to draw, at the main screen's scale.
  UIImage icon = {};
};

/// A cased line. Colours are 0xRRGGBB; the width, in points, includes the casing.
struct TKVLineStyle {
  uint32_t fill = 0;
  uint32_t casing = 0;
  float width = 0;
};

/// Gives the named styles their look. A table is for day or for night; lines are asked for by lighting.
class TKVStyleTable {
 public:
  using Ptr = std::shared_ptr<const TKVStyleTable>;

  explicit TKVStyleTable(bool nightMode = false) : nightMode_(nightMode) {}
  static const Ptr& standard(bool nightMode = false);

  bool nightMode() const { return nightMode_; }
  /// Empty for a style that is not here.
  TKVModelStyle styleForFeatureStyle(TKVModelFeatureStyle style, float zoomLevel) const;
  std::optional<TKVLineStyle> lineStyle(TKVNamedStyle style, bool nightMode) const;

 private:
  bool nightMode_;
};
