#include "platform/graphics/archiving.h"

#include <cmath>

namespace foundation {
namespace {

struct StoredChannels : ColorComponents {
  void fields(Archive& archive) {
    archive.required("red", red);
    archive.required("green", green);
    archive.required("blue", blue);
    archive.required("alpha", alpha);
  }
};

/// Light, then dark.
using StoredColor = std::pair<StoredChannels, StoredChannels>;

struct StoredImage {
  std::string png;
  CGFloat scale = 1;
  UIImageOrientation orientation = UIImageOrientation::kUp;

  void fields(Archive& archive) {
    archive.required("png", png);
    archive.required("scale", scale);
    archive.required("orientation", orientation);
    if (!std::isfinite(scale) || scale <= 0 || orientation < UIImageOrientation::kUp ||
        orientation > UIImageOrientation::kRightMirrored) {
      archive.fail("an image is malformed");
    }
  }
};

}  // namespace

Value ArchiveCodec<UIColor>::encode(Archive& archive, const UIColor& color) {
  if (!color || color.isPattern()) return {};
  return archive.encode(
      StoredColor{{color.components(UITraitCollection::light())}, {color.components(UITraitCollection::dark())}});
}

void ArchiveCodec<UIColor>::decode(Archive& archive, const Value& stored, UIColor& color) {
  std::optional<StoredColor> decoded;
  archive.decode(stored, decoded);
  color = decoded ? UIColor::withLightAndDark(UIColor(decoded->first), UIColor(decoded->second)) : UIColor();
}

Value ArchiveCodec<UIImage>::encode(Archive& archive, const UIImage& image) {
  if (!image) return {};
  return archive.encode(StoredImage{image.bitmap()->encodePNG(), image.scale(), image.imageOrientation()});
}

void ArchiveCodec<UIImage>::decode(Archive& archive, const Value& stored, UIImage& image) {
  std::optional<StoredImage> decoded;
  archive.decode(stored, decoded);
  image =
      decoded && archive.ok() ? UIImage(Bitmap::decode(decoded->png), decoded->scale, decoded->orientation) : UIImage();
  if (decoded && !image) archive.fail("an image does not decode");
}

}  // namespace foundation
