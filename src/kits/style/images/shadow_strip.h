#pragma once

#include "kits/style/images/image_helpers.h"

/// The shadow images under bars and over sheets.
struct TKVx_DRUXUICoreImages {
  /// Fades downwards.
  static UIImage appBarBottomShadow() { return TKVx_DRUXImageNamed("nav_bar_shadow"); }
  /// Fades upwards.
  static UIImage sheetShadow() { return TKVx_DRUXImageNamed("sheet_shadow"); }
};

/// Which edge a shadow strip runs along, and whether it falls inside the view or outside it.
enum class XEJCShadowEdge { kAboveTop = 0, kInsideTop = 1, kInsideBottom = 2, kBelowBottom = 3 };

/// A shadow along one edge of a view, as wide as the view.
struct ShadowStrip {
  /// The edge from which the strip keeps its distance when the view is resized.
  enum class Anchor { kNone, kTop, kBottom };

  static ShadowStrip forEdge(XEJCShadowEdge edge, CGSize viewSize);

  UIImage image;
  CGRect frame;
  Anchor anchor;
};
