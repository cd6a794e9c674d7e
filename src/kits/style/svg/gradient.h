#pragma once

#include <string>

#include "kits/style/svg/attributes.h"
#include "platform/graphics/context.h"

namespace svg::internal {

/// A linearGradient or radialGradient element and its stops.
class Gradient {
 public:
  Gradient(CGGradient::Shape shape, const Attributes& attributes);

  const std::string& id() const { return id_; }

  /// A stop is ignored unless its offset is a plain number or a percentage.
  void addStop(const Attributes& attributes, const UIColor& color);
  /// The paint for a shape with this bounding box.
  CGGradient paintFor(const CGRect& bounds) const;

 private:
  std::string id_;
  bool userSpace_;
  CGGradient paint_;
};

}  // namespace svg::internal
