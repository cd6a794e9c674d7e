#include "map_framework/components/shadows/elevation.h"

namespace {

/// The view itself or else its controller.
TKVx_FLXElevatable* ElevatableOf(UIView& view) {
  if (auto* own = dynamic_cast<TKVx_FLXElevatable*>(&view)) return own;
  UIResponder* next = view.nextResponder();
  return next == view.superview() ? nullptr : dynamic_cast<TKVx_FLXElevatable*>(next);
}

}  // namespace

CGFloat TKVx_flx_baseElevation(UIView& view) {
  const TKVx_FLXElevatable* elevatable = ElevatableOf(view);
  if (elevatable && elevatable->flx_overrideBaseElevation >= 0) return elevatable->flx_overrideBaseElevation;
  return view.superview() ? TKVx_flx_absoluteElevation(*view.superview()) : 0;
}

CGFloat TKVx_flx_absoluteElevation(UIView& view) {
  const TKVx_FLXElevatable* elevatable = ElevatableOf(view);
  return TKVx_flx_baseElevation(view) + (elevatable ? elevatable->flx_currentElevation() : 0);
}

void TKVx_flx_elevationDidChange(UIView& view) {
  if (const TKVx_FLXElevatable* elevatable = ElevatableOf(view)) {
    if (const auto block = elevatable->flx_elevationDidChangeBlock) block(TKVx_flx_absoluteElevation(view));
  }
  for (const auto& subview : std::vector(view.subviews())) TKVx_flx_elevationDidChange(*subview);
}
