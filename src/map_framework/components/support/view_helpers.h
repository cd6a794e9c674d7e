#pragma once

#include <span>
#include <string>
#include <vector>

#include "map_framework/appearance/palettes.h"
#include "map_framework/appearance/style_metrics.h"
#include "map_framework/appearance/text.h"
#include "map_framework/services/logging/visual_elements.h"
#include "platform/views/view.h"

inline bool TKVx_XUBIsPad() { return TKVx_DRUXIsiPadIdiom(); }

inline UIColor TKVx_DRUXDefaultCellDividerColor() { return TKVx_DRUXDynamicPalette::sharedInstance().grey300(); }
/// A hairline without a width.
std::shared_ptr<UIView> TKVx_DRUXCellDividerView();

/// The insets, none of them positive, that grow a view to the least size that a finger can hit.
UIEdgeInsets TKVx_DRUXFrameInsetsForMinimumTappability(const UIView& view);

/// Everything in the view, parents first, without the view itself.
std::vector<std::shared_ptr<UIView>> TKVx_drux_nestedSubviews(const UIView& view);

inline bool TKVx_DRUXIsObjectVisuallyRepressed(const TKVVisualElement* element) {
  return element && !element->isVisible();
}

inline constexpr char TKVx_ZUWKeyPathScale[] = "transform.scale";

/// How a motion is timed; its duration is in seconds.
struct TKVx_ZUWAnimationTraits {
  double duration = 0;
};

/// Animates changes to layers from what is on screen, while their views go on taking touches.
struct TKVx_ZUWMotionAnimator {
  static void animateWithTraits(TKVx_ZUWAnimationTraits traits, const std::function<void()>& changes) {
    UIView::animate({.duration = traits.duration, .allowUserInteraction = true}, changes);
  }
};
