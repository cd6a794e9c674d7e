#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "map_framework/map_view/drawing/screen_geometry.h"
#include "platform/graphics/bitmap.h"

namespace map_drawing {

/// Paints the ground into an opaque bitmap. Its lines have round ends and narrow with distance, which a general path
/// stroker can do neither directly nor as fast. Positions and widths are in points, colours 0xRRGGBB.
class GroundCanvas {
 public:
  /// `scale` is the bitmap's pixels in a point.
  GroundCanvas(Bitmap& bitmap, double scale, const Projector& projector);

  const Projector& projector() const { return projector_; }

  void clear(uint32_t color);
  /// The width is that at the centre of the view.
  void stroke(const Segment& segment, double width, uint32_t color, double opacity = 1);
  void stroke(const Segments& segments, double width, uint32_t color, double opacity = 1) {
    for (const Segment& segment : segments) stroke(segment, width, color, opacity);
  }
  /// The picture, square and centred on `centre`; like a stroke, `width` is that at the centre of the view.
  void stamp(const Bitmap& picture, CGPoint centre, double width, double opacity = 1);
  /// With a border of that width, half of it outside, which rounds the corners.
  void fillTriangle(const std::array<CGPoint, 3>& corners, double borderWidth, uint32_t color);
  /// Fades what is far away into `color`. Does nothing when the camera looks straight down.
  void haze(uint32_t color);

 private:
  uint32_t* row(int y) { return pixels_ + static_cast<size_t>(y) * width_; }

  uint32_t* pixels_;
  int width_;
  int height_;
  double scale_;
  const Projector& projector_;
  std::vector<float> rowScales_;
};

}  // namespace map_drawing
