#pragma once

#include <memory>
#include <string_view>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/traits.h"

/// How a bitmap is turned for display. Left and right are quarter turns in that direction.
enum class UIImageOrientation {
  kUp = 0,
  kDown = 1,
  kLeft = 2,
  kRight = 3,
  kUpMirrored = 4,
  kDownMirrored = 5,
  kLeftMirrored = 6,
  kRightMirrored = 7
};

/// A template image is shown in the tint colour of its view.
enum class UIImageRenderingMode { kAutomatic = 0, kAlwaysOriginal = 1, kAlwaysTemplate = 2 };

/// A bitmap with a size in points and, optionally, a variant for the dark appearance. Cheap to copy.
/// The default value is "no image": it tests false, measures 0 x 0 and draws nothing.
class UIImage {
 public:
  UIImage() = default;
  /// No image for a null bitmap.
  explicit UIImage(CGImage bitmap, CGFloat scale = 1, UIImageOrientation orientation = UIImageOrientation::kUp);

  /// Decodes a PNG, JPEG or GIF file; no image on failure.
  static UIImage withData(std::string_view bytes, CGFloat scale = 1);
  /// Shows `dark` in the dark appearance and `light` in every other. No image without `light`.
  static UIImage withLightAndDark(const UIImage& light, const UIImage& dark);

  explicit operator bool() const { return bitmap_ != nullptr; }

  /// The accessors of a light/dark pair answer for its light variant.
  const CGImage& bitmap() const { return bitmap_; }
  CGSize size() const;
  CGFloat scale() const { return scale_; }
  UIImageOrientation imageOrientation() const { return orientation_; }
  UIImageRenderingMode renderingMode() const { return renderingMode_; }
  UIEdgeInsets capInsets() const { return capInsets_; }
  bool flipsForRightToLeftLayoutDirection() const { return flipsForRightToLeft_; }

  bool isDynamic() const { return dark_ != nullptr; }
  /// The variant shown under `traits`. The result is never dynamic.
  UIImage resolvedImage(const UITraitCollection& traits) const;

  /// Each of these changes both variants of a pair.
  UIImage withOrientation(UIImageOrientation orientation) const;
  UIImage withRenderingMode(UIImageRenderingMode mode) const;
  /// When drawn at another size, the borders inside the insets keep their thickness.
  UIImage resizableImageWithCapInsets(const UIEdgeInsets& insets) const;
  /// Is drawn mirrored wherever the layout direction is right to left.
  UIImage imageFlippedForRightToLeftLayoutDirection() const;
  /// The image's shape in `color`; a dynamic colour gives a pair. No colour changes nothing.
  UIImage withTintColor(const UIColor& color) const;
  /// Redrawn to fill `size`, at `scale` or, for 0, at its own. No image for an empty size.
  UIImage resized(CGSize size, CGFloat scale = 0) const;

  /// Images are equal when they share their bitmaps and show them the same way.
  bool operator==(const UIImage& other) const;

 private:
  template <typename Change>
  UIImage changingVariants(Change change) const;
  UIImage tintedVariant(const UIColor& color) const;

  CGImage bitmap_;
  CGFloat scale_ = 1;
  UIImageOrientation orientation_ = UIImageOrientation::kUp;
  UIImageRenderingMode renderingMode_ = UIImageRenderingMode::kAutomatic;
  UIEdgeInsets capInsets_;
  bool flipsForRightToLeft_ = false;
  std::shared_ptr<const UIImage> dark_;
};
