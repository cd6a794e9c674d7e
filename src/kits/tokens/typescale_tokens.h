#pragma once

#include "map_framework/appearance/brand_fonts.h"
#include "platform/graphics/font.h"

/// The bold face of the brand typeface.
struct TKVx_VorbelSansBold : TKVx_VorbelFontLoader<TKVx_VorbelSansBold> {
  static const TKVx_ZUQFontDiskLoader& fontLoader();
};

// Each style has a regular and a bold variant, and a chooser that answers the one which suits the
// user's bold-text setting at the time of the call.
#define TYPESCALE(Style, size, regular, bold)         \
  UIFont WEFTTypescale##Style##RegularWeightV14182(); \
  UIFont WEFTTypescale##Style##BoldWeightV14182();    \
  UIFont WEFTTypescale##Style##V14182();
#include "kits/tokens/typescale.inc"
#undef TYPESCALE
