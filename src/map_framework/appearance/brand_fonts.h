#pragma once

#include <string>
#include <utility>

#include "platform/graphics/font.h"

/// Supplies one face of the brand typeface by its font name. Where that family is not installed,
/// the system's family stands in at the same weight.
class TKVx_ZUQFontDiskLoader {
 public:
  explicit TKVx_ZUQFontDiskLoader(std::string fontName) : fontName_(std::move(fontName)) {}

  const std::string& fontName() const { return fontName_; }
  UIFont fontOfSize(CGFloat size) const { return UIFont::withName(fontName_, size); }

 private:
  std::string fontName_;
};

/// Base of the brand faces, each of which supplies a static `fontLoader()`.
template <typename Face>
struct TKVx_VorbelFontLoader {
  static UIFont fontOfSize(CGFloat size) { return Face::fontLoader().fontOfSize(size); }
};

/// The regular face of the brand typeface.
struct TKVx_VorbelSansRegular : TKVx_VorbelFontLoader<TKVx_VorbelSansRegular> {
  static const TKVx_ZUQFontDiskLoader& fontLoader() {
    static const TKVx_ZUQFontDiskLoader loader("VorbelSans-Regular");
    return loader;
  }
};

/// The medium face of the brand typeface.
struct TKVx_VorbelSansMedium : TKVx_VorbelFontLoader<TKVx_VorbelSansMedium> {
  static const TKVx_ZUQFontDiskLoader& fontLoader() {
    static const TKVx_ZUQFontDiskLoader loader("VorbelSans-Medium");
    return loader;
  }
};
