#pragma once

#include <optional>
#include <string_view>

#include "kits/style/svg/values.h"
#include "platform/graphics/geometry.h"

namespace svg::internal {

/// Reads a transform list such as "translate(10) scale(2)".
class TransformIterator {
 public:
  explicit TransformIterator(std::string_view text) : text_(text) {}

  /// False at the end of the text and at the first error.
  bool Next();
  const CGAffineTransform& transform() const { return transform_; }

 private:
  std::string_view text_;
  CGAffineTransform transform_;
  bool first_ = true;
};

/// The transforms of a list up to its first error, as one. The first listed is outermost.
CGAffineTransform ParseTransformList(std::string_view text);

std::optional<CGRect> ParseViewBox(std::string_view text);

/// Maps the unit square onto `rect`.
CGAffineTransform CGAffineTransformToNormalizeRect(const CGRect& rect);
/// Maps a view box into a viewport at the origin.
CGAffineTransform CGAffineTransformForPreserveAspectRatio(const PreserveAspectRatio& ratio, const CGRect& box,
                                                          CGSize viewport);

}  // namespace svg::internal
