#pragma once

#include "platform/graphics/color.h"

// In the dark a shadow cannot be seen, so a raised surface is made lighter instead. Patterns are left as they are.

/// Lightened, whatever the appearance.
UIColor TKVx_hopn_resolvedColorWithElevation(const UIColor& color, CGFloat elevation);
/// Resolved, and lightened if the traits are dark.
UIColor TKVx_hopn_resolvedColorWithTraitCollection(const UIColor& color, const UITraitCollection& traits,
                                                   CGFloat elevation);
/// The colour itself unless its appearance may have changed since `previous`.
UIColor TKVx_hopn_resolvedColorWithTraitCollection(const UIColor& color, const UITraitCollection& traits,
                                                   const UITraitCollection& previous, CGFloat elevation);
/// The colour itself unless `lighten`.
UIColor TKVx_hopn_colorWithTraitCollection(const UIColor& color, const UITraitCollection& traits, CGFloat elevation,
                                           bool lighten);
UIColor TKVx_hopn_dynamicColorWithElevation(const UIColor& color, CGFloat elevation);
