#include "navigation/ui/lanes/lane_icon_resources.h"

#include "kits/style/images/asset_images.h"
#include "navigation/directions/model/resources/directions_resources.h"

namespace {

constexpr CGFloat kLaneWidth = 34;
constexpr CGFloat kArrowBottom = -10;

constexpr uint32_t kTickAsset = 747;
/// By icon index.
constexpr uint32_t kArrowAssets[] = {
    761, 763,  // Straight, and its tall variant.
    757, 759,  // Slight, tall.
    749, 751,  // Normal, short.
    753, 755,  // Sharp, short.
    767, 769,  // U-turn, short.
};

}  // namespace

UIImage TKVDLaneIconResources::asset(uint32_t classicID, const UIColor& tint) const {
  return TKVx_XEJCImageWithIDAndColor(TKVDResources::shared(), navKV8Enabled_ ? classicID + 1 : classicID, tint);
}

bool TKVDLaneIconResources::loadIcons() {
  arrows_.clear();
  for (const uint32_t id : kArrowAssets) {
    const UIImage mask = alphaImageFromImage(asset(id, {}));
    const CGFloat centerLine = centerLineForAlphaImage(mask);
    if (centerLine < 0 || centerLine >= mask.size().width) return false;
    arrows_.push_back({mask, static_cast<float>(centerLine)});
  }
  return true;
}

TKVDLaneGuidanceTurnIcon TKVDLaneIconResources::tickMarkIcon(int laneIndex, const UIColor& tintColor) const {
  const UIImage image = asset(kTickAsset, tintColor);
  return {.isRecommended = true,
          .image = image,
          .centerline = image.size().width / 2,
          .xOffset = (static_cast<float>(laneIndex) - 0.5f) * kLaneWidth};
}

std::optional<TKVDLaneGuidanceTurnIcon> TKVDLaneIconResources::iconFromLaneGuidanceTurn(
    const TKVDLaneGuidanceTurn& turn, int laneIndex) const {
  if (turn.iconResource < 0 || turn.iconResource >= std::ssize(arrows_)) return std::nullopt;
  const Arrow& arrow = arrows_[turn.iconResource];
  return TKVDLaneGuidanceTurnIcon{.isFlipped = turn.isFlipped,
                                  .isRecommended = turn.isRecommended,
                                  .image = arrow.mask,
                                  .centerline = arrow.centerLine,
                                  .xOffset = laneIndex * kLaneWidth,
                                  .yOffset = kArrowBottom};
}

UIImage TKVDLaneIconResources::alphaImageFromImage(const UIImage& image) {
  if (!image) return {};
  const Bitmap& source = *image.bitmap();
  const auto mask = Bitmap::create(source.width(), source.height(), Bitmap::Format::kAlpha);
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) mask->row(y)[x] = source.alphaAt(x, y);
  }
  return UIImage(mask, image.scale(), image.imageOrientation());
}

CGFloat TKVDLaneIconResources::centerLineForAlphaImage(const UIImage& image) {
  if (!image) return 0;
  const Bitmap& mask = *image.bitmap();
  const auto coverage = [&](int x) { return mask.alphaAt(x, mask.height() - 1) / 255.0f; };
  int first = 0;
  while (first < mask.width() && coverage(first) == 0) ++first;
  if (first == mask.width()) return image.size().width;
  int last = first;
  while (coverage(last + 1) > 0) ++last;
  const float left = static_cast<float>(first + 1) - coverage(first);
  const float right = static_cast<float>(last) + coverage(last);
  return (left + right) * 0.5f / image.scale();
}
