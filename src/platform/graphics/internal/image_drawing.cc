#include "platform/graphics/internal/image_drawing.h"

#include <array>
#include <cmath>

#include "platform/graphics/internal/handles.h"
#include "util/saturating_cast.h"

namespace graphics_internal {
namespace {

/// The pixel edges of the three slices along one axis.
using Edges = std::array<int, 4>;

int Pixels(CGFloat length) { return std::max(0, util::SaturatingCast<int>(std::round(length))); }

/// Caps too long for the length shrink in proportion.
Edges TargetEdges(int length, CGFloat leadingCap, CGFloat trailingCap) {
  const CGFloat fit = leadingCap + trailingCap > length ? length / (leadingCap + trailingCap) : 1;
  const int leading = std::min(length, Pixels(leadingCap * fit));
  return {0, leading, std::max(leading, length - Pixels(trailingCap * fit)), length};
}

/// At least one pixel is left to stretch.
Edges SourceEdges(int length, CGFloat leadingCap, CGFloat trailingCap) {
  const int leading = std::min(length - 1, Pixels(leadingCap));
  return {0, leading, std::max(leading + 1, length - Pixels(trailingCap)), length};
}

CGRect Slice(const Edges& xs, const Edges& ys, int column, int row) {
  return CGRect(xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]);
}

void CopySlice(cairo_surface_t* source, const CGRect& from, cairo_t* target, const CGRect& to) {
  if (from.isEmpty() || to.isEmpty()) return;
  const SurfaceHandle slice(
      cairo_surface_create_for_rectangle(source, from.minX(), from.minY(), from.width(), from.height()));
  cairo_save(target);
  cairo_rectangle(target, to.minX(), to.minY(), to.width(), to.height());
  cairo_translate(target, to.minX(), to.minY());
  cairo_scale(target, to.width() / from.width(), to.height() / from.height());
  cairo_set_source_surface(target, slice.get(), 0, 0);
  cairo_pattern_set_extend(cairo_get_source(target), CAIRO_EXTEND_PAD);
  cairo_fill(target);
  cairo_restore(target);
}

}  // namespace

CGAffineTransform OrientationTransform(UIImageOrientation orientation) {
  switch (orientation) {
    case UIImageOrientation::kUp:
      break;
    case UIImageOrientation::kDown:
      return {-1, 0, 0, -1, 1, 1};
    case UIImageOrientation::kLeft:
      return {0, -1, 1, 0, 0, 1};
    case UIImageOrientation::kRight:
      return {0, 1, -1, 0, 1, 0};
    case UIImageOrientation::kUpMirrored:
      return {-1, 0, 0, 1, 1, 0};
    case UIImageOrientation::kDownMirrored:
      return {1, 0, 0, -1, 0, 1};
    case UIImageOrientation::kLeftMirrored:
      return {0, 1, 1, 0, 0, 0};
    case UIImageOrientation::kRightMirrored:
      return {0, -1, -1, 0, 1, 1};
  }
  return CGAffineTransformIdentity;
}

CGImage StretchBetweenCaps(const UIImage& image, CGSize size, CGFloat scale) {
  if (IsQuarterTurn(image.imageOrientation())) std::swap(size.width, size.height);
  const std::shared_ptr<Bitmap> result = Bitmap::create(Pixels(size.width * scale), Pixels(size.height * scale));
  if (!result) return nullptr;

  const Bitmap& bitmap = *image.bitmap();
  const UIEdgeInsets caps = image.capInsets();
  const Edges fromX = SourceEdges(bitmap.width(), caps.left * image.scale(), caps.right * image.scale());
  const Edges fromY = SourceEdges(bitmap.height(), caps.top * image.scale(), caps.bottom * image.scale());
  const Edges toX = TargetEdges(result->width(), caps.left * scale, caps.right * scale);
  const Edges toY = TargetEdges(result->height(), caps.top * scale, caps.bottom * scale);

  const SurfaceHandle source = SurfaceOver(bitmap);
  const CairoHandle target(cairo_create(SurfaceOver(*result).get()));
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      CopySlice(source.get(), Slice(fromX, fromY, column, row), target.get(), Slice(toX, toY, column, row));
    }
  }
  return result;
}

}  // namespace graphics_internal
