#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/path.h"

/// Anything that can be animated. The default is "no value".
using CAValue = std::variant<std::monostate, double, CGPoint, CGSize, CGRect, CGAffineTransform, UIColor, CGPath>;

/// The value `fraction` of the way between two others. Values that cannot be blended change over at the end.
CAValue InterpolateValues(const CAValue& from, const CAValue& to, double fraction);

/// Each value as numbers that blend straight from one value to the next as `InterpolateValues` does, for measuring and
/// curving through keyframes: a transform is its translation, rotation and scale, its angle unwound from the value
/// before. Empty unless all are of one kind that has numbers (no value, a colour or a path has none).
std::vector<std::vector<double>> KeyframeComponents(std::span<const CAValue> values);
/// The value of the same kind as `kind` made of `components`.
CAValue ValueWithComponents(const CAValue& kind, std::span<const double> components);

/// The animatable properties of a layer: either as they were set, or as they are shown at one moment.
///
/// A key path is a member's name; one of "position.x", "position.y", "bounds.origin", "bounds.size",
/// "bounds.size.width", "bounds.size.height", "transform.scale", "transform.rotation", "transform.translation.x" and
/// "transform.translation.y"; or any other text, which names a custom value.
struct CALayerValues {
  CGRect bounds;
  CGPoint position;
  CGPoint anchorPoint = {0.5, 0.5};
  double zPosition = 0;
  CGAffineTransform transform;
  double opacity = 1;
  UIColor backgroundColor;
  double cornerRadius = 0;
  double borderWidth = 0;
  UIColor borderColor = UIColor::blackColor();
  UIColor shadowColor = UIColor::blackColor();
  double shadowOpacity = 0;
  CGSize shadowOffset = {0, -3};
  double shadowRadius = 3;
  CGPath shadowPath;

  // Shown by shape layers only.
  CGPath path;
  UIColor fillColor = UIColor::blackColor();
  UIColor strokeColor;
  double lineWidth = 1;
  double strokeStart = 0;
  double strokeEnd = 1;

  std::map<std::string, CAValue, std::less<>> custom;

  CAValue valueForKey(std::string_view keyPath) const;
  /// 0 when the key holds no number.
  double numberForKey(std::string_view keyPath) const;
  /// A value of the wrong type for a member is ignored.
  void setValueForKey(std::string_view keyPath, const CAValue& value);

  /// From the layer's coordinates to those of its superlayer.
  CGAffineTransform toSuperlayer() const;
  /// The box around the transformed bounds, in the superlayer.
  CGRect frame() const;
};
