#include "kits/tokens/typescale_tokens.h"

namespace {

using enum UIFontWeight;

template <UIFontWeight kWeight>
UIFont SystemFont(CGFloat size) {
  return UIFont::systemFontOfSize(size, kWeight);
}

bool WantsBoldText() { return UITraitCollection::current().legibilityWeight == UILegibilityWeight::kBold; }

}  // namespace

const TKVx_ZUQFontDiskLoader& TKVx_VorbelSansBold::fontLoader() {
  static const TKVx_ZUQFontDiskLoader loader("VorbelSans-Bold");
  return loader;
}

#define TYPESCALE(Style, size, regular, bold)                                  \
  UIFont WEFTTypescale##Style##RegularWeightV14182() { return regular(size); } \
  UIFont WEFTTypescale##Style##BoldWeightV14182() { return bold(size); }       \
  UIFont WEFTTypescale##Style##V14182() { return WantsBoldText() ? bold(size) : regular(size); }
#include "kits/tokens/typescale.inc"
#undef TYPESCALE
