#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map_framework/geometry/polyline2d.h"
#include "map_framework/map_view/styles/named_styles.h"
#include "platform/graphics/color.h"

/// How a polyline is drawn. Widths are in points.
struct TKVPolylineDrawStyle {
  using Ptr = std::shared_ptr<const TKVPolylineDrawStyle>;
  /// A plain stroke, a row of texture dots, a named style from the style table with its casing, or a list of styles
  /// along the line.
  enum class DrawMode { kColor = 0, kTextured = 1, kNamed = 2, kList = 5 };

  DrawMode drawMode = DrawMode::kColor;
  /// Within one item, a higher one is drawn on top.
  int32_t relativeDrawPriority = 0;
  float strokeWidth = 0;
  UIColor strokeColor = {};
  /// Entries of the renderer's texture cache. Without the second, consumed stretches look like the rest.
  std::string textureKey = {};
  std::string consumedTextureKey = {};
  TKVNamedStyle namedStyle = TKVNamedStyle::kNone;
  TKVNamedStyle options = TKVNamedStyle::kNone;
  /// Each style covers as many segments as its size says. The last goes on to the end.
  std::vector<Ptr> styleList = {};
  std::vector<int32_t> sizeList = {};

  static Ptr styleWithStrokeColor(float width, const UIColor& color, int32_t relativeDrawPriority);
  static Ptr styleWithTextureKey(float width, std::string textureKey, std::string consumedTextureKey,
                                 int32_t relativeDrawPriority);
  static Ptr styleWithNamedStyle(TKVNamedStyle style, TKVNamedStyle options, int32_t relativeDrawPriority);
  /// The styles are neither null nor lists, and there is a size for each.
  static Ptr styleWithStyleList(std::vector<Ptr> styles, std::vector<int32_t> sizes);

  /// A list shifts each of its styles.
  Ptr styleByAddingRelativePriority(int32_t shift) const;
  /// Of a list's styles, or else this style's own.
  int32_t lowestPriority() const;
  int32_t highestPriority() const;

  /// The styles of a list compare by identity.
  bool operator==(const TKVPolylineDrawStyle&) const = default;
  /// Equal styles hash alike. The stroke colour, which may change with the appearance, takes no part.
  uint64_t hash() const;
};

namespace tkvcore::vector {

/// An arrow is two polylines on the same line: a wide outline, and its body on top.
enum class MarkupShape { kLine = 0, kArrowOutline = 5, kArrowBody = 6 };

}  // namespace tkvcore::vector
