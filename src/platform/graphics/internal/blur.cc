#include "platform/graphics/internal/blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <mutex>
#include <vector>

namespace graphics_internal {
namespace {

constexpr double kMaxSigma = 256;
constexpr size_t kKeptBlurs = 8;
constexpr size_t kKeptBytes = size_t{16} << 20;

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

/// The rounded mean of a box of `radius`: (sum + radius) / width, by a multiplication. It is exact while sums stay
/// below 2^17 and boxes narrower than 2^15, which the largest sigma keeps to (255 * 513 at most).
class BoxMean {
 public:
  explicit BoxMean(int radius)
      : radius_(static_cast<uint32_t>(radius)), reciprocal_((uint64_t{1} << 32) / (2 * radius + 1) + 1) {}

  uint8_t operator()(uint32_t sum) const { return static_cast<uint8_t>(((sum + radius_) * reciprocal_) >> 32); }

 private:
  uint32_t radius_;
  uint64_t reciprocal_;
};

/// Averages the values of a row in place.
void FilterRow(uint8_t* values, int count, int radius, const BoxMean& mean, uint8_t* sharp) {
  std::copy_n(values, count, sharp);
  uint32_t sum = 0;
  for (int i = 0; i < std::min(radius, count); ++i) sum += sharp[i];
  for (int i = 0; i < count; ++i) {
    if (i + radius < count) sum += sharp[i + radius];
    values[i] = mean(sum);
    if (i >= radius) sum -= sharp[i - radius];
  }
}

/// Averages every column at once, a row at a time, which reads the bitmap in the order it is stored.
void FilterColumns(Bitmap& bitmap, int radius, const BoxMean& mean, std::vector<uint8_t>& sharp,
                   std::vector<uint32_t>& sums) {
  const int width = bitmap.width();
  const int height = bitmap.height();
  sharp.assign(bitmap.bytes().begin(), bitmap.bytes().end());
  sums.assign(width, 0);
  const auto accumulate = [&](int y, int sign) {
    const uint8_t* row = &sharp[static_cast<size_t>(y) * bitmap.bytesPerRow()];
    for (int x = 0; x < width; ++x) sums[x] += sign * row[x];
  };
  for (int y = 0; y < std::min(radius, height); ++y) accumulate(y, 1);
  for (int y = 0; y < height; ++y) {
    if (y + radius < height) accumulate(y + radius, 1);
    uint8_t* row = bitmap.row(y).data();
    for (int x = 0; x < width; ++x) row[x] = mean(sums[x]);
    if (y >= radius) accumulate(y - radius, -1);
  }
}

/// Blurs an alpha bitmap in place, taking what lies outside it as transparent.
void Blur(Bitmap& bitmap, const std::array<int, 3>& radii) {
  std::vector<uint8_t> sharp;
  std::vector<uint32_t> sums;
  for (const int radius : radii) {
    if (radius == 0) continue;
    const BoxMean mean(radius);
    sharp.resize(bitmap.width());
    for (int y = 0; y < bitmap.height(); ++y)
      FilterRow(bitmap.row(y).data(), bitmap.width(), radius, mean, sharp.data());
    FilterColumns(bitmap, radius, mean, sharp, sums);
  }
}

/// The latest blurs, newest first, each beside the silhouette it was made from. Any thread may draw.
class KeptBlurs {
 public:
  std::shared_ptr<const Bitmap> find(const Bitmap& sharp, const std::array<int, 3>& radii) {
    const std::scoped_lock lock(mutex_);
    const auto kept = std::ranges::find_if(blurs_, [&](const Kept& blur) {
      return blur.radii == radii && blur.sharp->width() == sharp.width() && blur.sharp->height() == sharp.height() &&
             std::ranges::equal(blur.sharp->bytes(), sharp.bytes());
    });
    if (kept == blurs_.end()) return nullptr;
    blurs_.splice(blurs_.begin(), blurs_, kept);
    return kept->blurred;
  }

  void keep(std::shared_ptr<const Bitmap> sharp, std::shared_ptr<const Bitmap> blurred,
            const std::array<int, 3>& radii) {
    const std::scoped_lock lock(mutex_);
    bytes_ += 2 * sharp->bytes().size();
    blurs_.push_front({radii, std::move(sharp), std::move(blurred)});
    while (!blurs_.empty() && (blurs_.size() > kKeptBlurs || bytes_ > kKeptBytes)) {
      bytes_ -= 2 * blurs_.back().sharp->bytes().size();
      blurs_.pop_back();
    }
  }

 private:
  struct Kept {
    std::array<int, 3> radii;
    std::shared_ptr<const Bitmap> sharp;
    std::shared_ptr<const Bitmap> blurred;
  };

  std::mutex mutex_;
  std::list<Kept> blurs_;
  size_t bytes_ = 0;
};

}  // namespace

int BlurReach(double sigma) {
  const std::array<int, 3> radii = BoxRadii(sigma);
  return radii[0] + radii[1] + radii[2];
}

std::shared_ptr<const Bitmap> BlurredAlpha(std::shared_ptr<Bitmap> silhouette, double sigma) {
  static auto* const kept = new KeptBlurs;
  const std::array<int, 3> radii = BoxRadii(sigma);
  if (radii == std::array<int, 3>{}) return silhouette;
  if (std::shared_ptr<const Bitmap> blurred = kept->find(*silhouette, radii)) return blurred;
  auto sharp = std::make_shared<const Bitmap>(*silhouette);
  Blur(*silhouette, radii);
  kept->keep(std::move(sharp), silhouette, radii);
  return silhouette;
}

}  // namespace graphics_internal
