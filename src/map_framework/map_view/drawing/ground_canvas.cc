#include "map_framework/map_view/drawing/ground_canvas.h"

#include <algorithm>
#include <cmath>

#include "util/saturating_cast.h"

namespace map_drawing {
namespace {

constexpr uint32_t kOpaque = 0xff000000;

/// The haze begins where things appear at the first of these scales, and is thickest at the second.
constexpr float kHazeStartScale = 0.9f;
constexpr float kHazeFullScale = 0.42f;
constexpr float kThickestHaze = 0.94f;

/// `amount` runs from 0 to 256.
inline uint32_t Blend(uint32_t under, uint32_t over, uint32_t amount) {
  const uint32_t redAndBlue = ((under & 0xff00ff) * (256 - amount) + (over & 0xff00ff) * amount) >> 8;
  const uint32_t green = ((under & 0xff00) * (256 - amount) + (over & 0xff00) * amount) >> 8;
  return kOpaque | (redAndBlue & 0xff00ff) | (green & 0xff00);
}

int PixelIndex(float position, int count) { return std::clamp(util::SaturatingCast<int>(position), 0, count); }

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
  const float widest = halfWidth * rowScales_[PixelIndex(lowest + 2 * halfWidth, height_ - 1)] + 1;

  const int bottom = PixelIndex(lowest + widest + 1, height_);
  for (int y = PixelIndex(std::min(ay, ay + dy) - widest, height_); y < bottom; ++y) {
    const float radius = halfWidth * rowScales_[y];
    const float reach = radius + 0.5f;
    const float py = y + 0.5f - ay;
    // Only the part of the segment within reach of this row can touch it.
    const bool level = std::abs(dy) < 1e-3f;
    const float x0 = level ? 0 : dx * std::clamp((py - reach) / dy, 0.0f, 1.0f);
    const float x1 = level ? dx : dx * std::clamp((py + reach) / dy, 0.0f, 1.0f);
    const int right = PixelIndex(ax + std::max(x0, x1) + reach + 0.5f, width_);
    const float fullest = std::min(1.0f, 2 * radius);
    const float solidWithin = opacity >= 1 && radius > 0.5f ? (radius - 0.5f) * (radius - 0.5f) : -1;
    uint32_t* pixels = row(y);
    for (int x = PixelIndex(ax + std::min(x0, x1) - reach + 0.5f, width_); x < right; ++x) {
      const float px = x + 0.5f - ax;
      const float free = (px * dx + py * dy) * perSquaredLength;
      const float along = free < 0 ? 0 : free > 1 ? 1 : free;
      const float squared = (px - along * dx) * (px - along * dx) + (py - along * dy) * (py - along * dy);
      if (squared <= solidWithin) {
        pixels[x] = kOpaque | color;
      } else if (squared < reach * reach) {
        const float coverage = std::clamp(reach - std::sqrt(squared), 0.0f, fullest);
        pixels[x] = Blend(pixels[x], color, static_cast<uint32_t>(coverage * strength));
      }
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
    const auto amount = static_cast<uint32_t>(256 * kThickestHaze * depth * std::sqrt(depth));
    for (uint32_t *pixel = row(y), *end = row(y + 1); pixel != end; ++pixel) *pixel = Blend(*pixel, color, amount);
  }
}

}  // namespace map_drawing
