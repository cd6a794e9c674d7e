#include "kits/style/images/shadow_strip.h"

ShadowStrip ShadowStrip::forEdge(XEJCShadowEdge edge, CGSize viewSize) {
  const auto fadingUpFrom = [&](CGFloat y, Anchor anchor) {
    const UIImage image = TKVx_DRUXUICoreImages::sheetShadow();
    return ShadowStrip{image, {0, y - image.size().height, viewSize.width, image.size().height}, anchor};
  };
  const auto fadingDownFrom = [&](CGFloat y, Anchor anchor) {
    const UIImage image = TKVx_DRUXUICoreImages::appBarBottomShadow();
    return ShadowStrip{image, {0, y, viewSize.width, image.size().height}, anchor};
  };
  switch (edge) {
    case XEJCShadowEdge::kAboveTop:
      return fadingUpFrom(0, Anchor::kTop);
    case XEJCShadowEdge::kInsideTop:
      return fadingDownFrom(0, Anchor::kTop);
    case XEJCShadowEdge::kInsideBottom:
      return fadingUpFrom(viewSize.height, Anchor::kBottom);
    case XEJCShadowEdge::kBelowBottom:
      return fadingDownFrom(viewSize.height, Anchor::kBottom);
  }
  return {UIImage(), {0, 0, viewSize.width, 0}, Anchor::kNone};
}
