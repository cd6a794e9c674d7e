#pragma once

#include <memory>
#include <string_view>

#include "kits/style/travel/travel_mode.h"
#include "platform/graphics/image.h"

/// What the icon model needs of the SVG renderer and of the kit's own pictures. Until an implementation
/// is installed there are no such images, which callers treat as icons that are not available.
class IconArtwork {
 public:
  static const IconArtwork& shared();
  /// Call before icons are used. `artwork` must outlive its use; null removes it.
  static void install(const IconArtwork* artwork);

  virtual ~IconArtwork() = default;

  /// No image when the data does not parse.
  virtual UIImage imageFromSVGData(std::string_view /*data*/, CGSize /*size*/, CGFloat /*scale*/) const { return {}; }
  /// The size that the document declares; zero when the data does not parse.
  virtual CGSize sizeOfSVGData(std::string_view /*data*/) const { return {}; }
  virtual UIImage imageForTravelMode(XEJTravelMode /*mode*/, const UIColor& /*tint*/) const { return {}; }
};
