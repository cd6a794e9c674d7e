#include "platform/graphics/internal/blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace graphics_internal {
namespace {

constexpr double kMaxSigma = 256;

/// Three box filters in a row come close to a Gaussian. A box of radius r adds r (r + 1) / 3 to the
/// variance; each radius is the one that best supplies its share of what is still missing.
std::array<int, 3> BoxRadii(double sigma) {
  std::array<int, 3> radii = {};
  if (!(sigma > 0)) return radii;
  double missing = std::pow(std::min(sigma, kMaxSigma), 2);
  for (int i = 0; i < 3; ++i) {
    const double share = std::max(missing, 0.0) / (3 - i);
    radii[i] = static_cast<int>(std::lround(std::sqrt(3 * share + 0.25) - 0.5));
    missing -= radii[i] * (radii[i] + 1) / 3.0;
  }
  return radii;
}

/// Averages `count` values that lie `step` bytes apart.
void BoxFilter(uint8_t* values, int count, size_t step, int radius, uint8_t* scratch) {
  for (int i = 0; i < count; ++i) scratch[i] = values[i * step];
  const int window = 2 * radius + 1;
  int sum = 0;
  for (int i = 0; i < std::min(radius, count); ++i) sum += scratch[i];
  for (int i = 0; i < count; ++i) {
    if (i + radius < count) sum += scratch[i + radius];
    values[i * step] = (sum + radius) / window;
    if (i >= radius) sum -= scratch[i - radius];
  }
}

}  // namespace

int BlurReach(double sigma) {
  const std::array<int, 3> radii = BoxRadii(sigma);
  return radii[0] + radii[1] + radii[2];
}

void BlurAlpha(Bitmap& bitmap, double sigma) {
  std::vector<uint8_t> scratch(std::max(bitmap.width(), bitmap.height()));
  for (const int radius : BoxRadii(sigma)) {
    if (radius == 0) continue;
    for (int y = 0; y < bitmap.height(); ++y)
      BoxFilter(bitmap.row(y).data(), bitmap.width(), 1, radius, scratch.data());
    for (int x = 0; x < bitmap.width(); ++x)
      BoxFilter(&bitmap.bytes()[x], bitmap.height(), bitmap.bytesPerRow(), radius, scratch.data());
  }
}

}  // namespace graphics_internal
