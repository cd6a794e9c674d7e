#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kits/style/svg/values.h"
#include "platform/graphics/context.h"

namespace svg::internal {

struct Paint {
  bool enabled = true;
  RgbColor color = {};
  /// "#id" of a gradient, which takes the place of the colour and the opacity.
  std::string reference = {};
  double opacity = 1;

  UIColor plainColor() const { return {color.red, color.green, color.blue, opacity}; }
};

/// The drawing properties that an element inherits from its parent. A value that does not parse changes nothing.
struct GraphicsState {
  /// Applies a property that may come from an attribute or from a style.
  void ProcessStyle(std::string_view name, std::string_view value);
  /// Applies those, and the properties that only an attribute can set.
  void ProcessAttribute(std::string_view name, std::string_view value);

  /// Hands the stroke's colour and shape to a context.
  void configureStroke(CGContext& context) const;

  Paint fill;
  FillRule fillRule = FillRule::kNonZero;
  Paint stroke = {.enabled = false};
  double lineWidth = 1;
  CGLineCap lineCap = CGLineCap::kButt;
  CGLineJoin lineJoin = CGLineJoin::kMiter;
  double miterLimit = 10;
  std::vector<double> dashes;
  double dashOffset = 0;
  bool display = true;
  bool visible = true;
  Paint stop;
};

}  // namespace svg::internal
