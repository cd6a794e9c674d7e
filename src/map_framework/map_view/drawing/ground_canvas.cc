#include "map_framework/map_view/drawing/ground_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace map_drawing {
namespace {

constexpr uint32_t kOpaque = 0xff000000;

/// The haze begins where things appear at the first of these scales, and is thickest at the second.
constexpr float kHazeStartScale = 0.9f;
constexpr float kHazeFullScale = 0.42f;
constexpr float kThickestHaze = 0.94f;

// Pixels are worked on four at a time, without branches.
constexpr int kLanes = 4;
using Floats [[gnu::vector_size(16)]] = float;
using Ints [[gnu::vector_size(16)]] = int32_t;
using Shorts [[gnu::vector_size(16)]] = uint16_t;

/// NaN gives 0.
inline Floats Limit(Floats values, float most) {
  values = values > 0 ? values : 0;
  return values < most ? values : most;
}

/// Mixes `color` into the first `count` pixels, or four if there are more, by amounts from 0 to 256.
inline void Blend(uint32_t* pixels, int count, uint32_t color, Floats amounts) {
  const Ints whole = __builtin_convertvector(amounts, Ints);
  const auto amount = reinterpret_cast<Shorts>(whole | whole << 16);
  const auto over = reinterpret_cast<Shorts>(Ints{} + static_cast<int32_t>(kOpaque | color));
  const auto mix = [&](size_t bytes) {
    Shorts under = {};
    std::memcpy(&under, pixels, bytes);
    const Shorts low = (under & 0xff) * (256 - amount) + (over & 0xff) * amount;
    const Shorts high = (under >> 8) * (256 - amount) + (over >> 8) * amount;
    const Shorts mixed = (high & 0xff00) | low >> 8;
    std::memcpy(pixels, &mixed, bytes);
  };
  // A constant size makes the usual case one load and one store.
  count >= kLanes ? mix(sizeof(Shorts)) : mix(count * sizeof(uint32_t));
}

/// From 0 to `count`; NaN gives 0.
inline int PixelIndex(float position, int count) {
  return static_cast<int>(std::min(std::max(0.0f, position), static_cast<float>(count)));
}

}  // namespace

GroundCanvas::GroundCanvas(Bitmap& bitmap, double scale, const Projector& projector)
    : pixels_(reinterpret_cast<uint32_t*>(bitmap.bytes().data())),
      width_(bitmap.width()),
      height_(bitmap.height()),
      scale_(scale),
      projector_(projector) {
  for (int y = 0; y < height_; ++y) rowScales_.push_back(static_cast<float>(projector.scaleAtRow((y + 0.5) / scale)));
}

void GroundCanvas::clear(uint32_t color) { std::fill(row(0), row(height_), kOpaque | color); }

void GroundCanvas::stroke(const Segment& segment, double width, uint32_t color, double opacity) {
  const float ax = segment.a.x * scale_, ay = segment.a.y * scale_;
  const float dx = segment.b.x * scale_ - ax, dy = segment.b.y * scale_ - ay;
  const float halfWidth = width * scale_ / 2;
  const float perSquaredLength = 1 / std::max(dx * dx + dy * dy, 1e-6f);
  const float strength = 256 * opacity;
  const float lowest = std::max(ay, ay + dy);
  const float widest = halfWidth * rowScales_[PixelIndex(lowest + 2 * halfWidth, height_ - 1)] + 0.5f;

  const float perRise = 1 / std::copysign(std::max(std::abs(dy), 1e-3f), dy);

  const int bottom = PixelIndex(lowest + widest + 0.5f, height_);
  for (int y = PixelIndex(std::min(ay, ay + dy) - widest + 0.5f, height_); y < bottom; ++y) {
    const float radius = halfWidth * rowScales_[y];
    const float reach = radius + 0.5f;
    const float py = y + 0.5f - ay;
    // Only the part of the segment within reach of this row can touch it.
    const Floats ends = dx * Limit((py + Floats{-reach, reach}) * perRise, 1);
    const int right = PixelIndex(ax + std::max(ends[0], ends[1]) + reach + 0.5f, width_);
    // Across the edge's one pixel the squared distance is as good as linear, which spares a root.
    const float steepness = strength / std::max(1.0f, 2 * radius);
    const float fullest = strength * std::min(1.0f, 2 * radius);
    for (int x = PixelIndex(ax + std::min(ends[0], ends[1]) - reach + 0.5f, width_); x < right; x += kLanes) {
      const Floats px = (x - ax) + Floats{0.5f, 1.5f, 2.5f, 3.5f};
      const Floats along = Limit((px * dx + py * dy) * perSquaredLength, 1);
      const Floats awayX = px - along * dx, awayY = py - along * dy;
      Blend(row(y) + x, width_ - x, color, Limit((reach * reach - awayX * awayX - awayY * awayY) * steepness, fullest));
    }
  }
}

void GroundCanvas::stamp(const Bitmap& picture, CGPoint centre, double width, double opacity) {
  const float cx = centre.x * scale_, cy = centre.y * scale_;
  const int row0 = PixelIndex(cy, height_ - 1);
  const float half = width * scale_ * rowScales_[row0] / 2;
  if (!(half > 0) || picture.width() == 0 || picture.height() == 0) return;
  // Each pixel takes the picture's pixel under its centre.
  const float perX = picture.width() / (2 * half), perY = picture.height() / (2 * half);
  const int bottom = PixelIndex(cy + half + 0.5f, height_), right = PixelIndex(cx + half + 0.5f, width_);
  for (int y = PixelIndex(cy - half + 0.5f, height_); y < bottom; ++y) {
    const int py = static_cast<int>((y + 0.5f - (cy - half)) * perY);
    for (int x = PixelIndex(cx - half + 0.5f, width_); x < right; ++x) {
      const uint32_t argb = picture.argbAt(static_cast<int>((x + 0.5f - (cx - half)) * perX), py);
      if (argb >> 24 == 0) continue;
      Blend(row(y) + x, 1, argb & 0xffffff, Floats{} + static_cast<float>((argb >> 24) * opacity * 256 / 255));
    }
  }
}

void GroundCanvas::fillTriangle(const std::array<CGPoint, 3>& corners, double borderWidth, uint32_t color) {
  const auto [top, bottom] = std::minmax({corners[0].y, corners[1].y, corners[2].y});
  for (int y = PixelIndex(top * scale_, height_); y < PixelIndex(bottom * scale_ + 1, height_); ++y) {
    const double level = (y + 0.5) / scale_;
    std::vector<double> crossings;
    for (size_t i = 0; i < 3; ++i) {
      const CGPoint a = corners[i], b = corners[(i + 1) % 3];
      if ((a.y < level) != (b.y < level)) crossings.push_back(std::lerp(a.x, b.x, (level - a.y) / (b.y - a.y)));
    }
    if (crossings.empty()) continue;
    const auto [left, right] = std::ranges::minmax(crossings);
    std::fill(row(y) + PixelIndex(left * scale_ + 0.5, width_), row(y) + PixelIndex(right * scale_ + 0.5, width_),
              kOpaque | color);
  }
  for (size_t i = 0; i < 3; ++i) stroke(Segment{corners[i], corners[(i + 1) % 3]}, borderWidth, color);
}

void GroundCanvas::haze(uint32_t color) {
  for (int y = 0; y < height_ && rowScales_[y] < kHazeStartScale; ++y) {
    const float depth = std::min(1.0f, (kHazeStartScale - rowScales_[y]) / (kHazeStartScale - kHazeFullScale));
    const Floats amounts = Floats{} + 256 * kThickestHaze * depth * std::sqrt(depth);
    for (int x = 0; x < width_; x += kLanes) Blend(row(y) + x, width_ - x, color, amounts);
  }
}

}  // namespace map_drawing
