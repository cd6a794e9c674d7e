#pragma once

#include <string>

#include "platform/graphics/control_state.h"
#include "platform/graphics/geometry.h"

constexpr bool TKVx_WEFIsControlStateNormal(UIControlState state) { return state == UIControlStateNormal; }
constexpr bool TKVx_WEFIsControlStateHighlighted(UIControlState state) { return state & UIControlStateHighlighted; }
constexpr bool TKVx_WEFIsControlStateDisabled(UIControlState state) { return state & UIControlStateDisabled; }
constexpr bool TKVx_WEFIsControlStateSelected(UIControlState state) { return state & UIControlStateSelected; }

/// "Normal", or the names of the state's bits run together.
std::string TKVx_WEFStringFromControlState(UIControlState state);

/// How high a control stands above the surface it is on.
enum class XEJElevationCategory { kNone = 0, kLow = 1, kMedium = 2, kHigh = 3 };

/// In points. A control rises while it is pressed.
CGFloat TKVx_XEJElevationForCategory(XEJElevationCategory category, UIControlState state);
