#include "kits/style/views/view_helpers.h"

#include "map_framework/services/registry.h"
#include "platform/views/window.h"

namespace {

constexpr CGFloat kPlainStatusBarHeight = 20;

/// Found out once, from the first key window.
struct HardwareSafeAreas {
  std::optional<bool> present;
};

}  // namespace

std::shared_ptr<UIImageView> TKVx_XEJCAttachShadowToView(UIView& view, XEJCShadowEdge edge) {
  const ShadowStrip strip = ShadowStrip::forEdge(edge, view.frame().size);
  unsigned resizing = UIViewAutoresizingFlexibleWidth;
  if (strip.anchor == ShadowStrip::Anchor::kTop) resizing |= UIViewAutoresizingFlexibleBottomMargin;
  if (strip.anchor == ShadowStrip::Anchor::kBottom) resizing |= UIViewAutoresizingFlexibleTopMargin;
  auto shadow = MakeView<UIImageView>(strip.image);
  shadow->setAutoresizingMask(resizing);
  shadow->setFrame(strip.frame);
  view.addSubview(shadow);
  return shadow;
}

CGFloat TKVx_FLXDeviceTopSafeAreaInset() {
  const auto hardware = TKVx_QNVRegistry::shared().serviceOrDefault<HardwareSafeAreas, HardwareSafeAreas>();
  const auto window = UIScreen::main().keyWindow();
  const UIEdgeInsets insets = window ? window->safeAreaInsets() : UIEdgeInsetsZero;
  if (window && !hardware->present)
    hardware->present = insets.top > kPlainStatusBarHeight || insets.left > 0 || insets.bottom > 0 || insets.right > 0;
  return hardware->present.value_or(false) ? insets.top : kPlainStatusBarHeight;
}
