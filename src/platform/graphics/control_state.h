#pragma once

#include <cstdint>

/// The states a control is in, as a set of the bits below.
using UIControlState = uint32_t;

inline constexpr UIControlState UIControlStateNormal = 0;
inline constexpr UIControlState UIControlStateHighlighted = 1;
inline constexpr UIControlState UIControlStateDisabled = 2;
inline constexpr UIControlState UIControlStateSelected = 4;
inline constexpr UIControlState UIControlStateFocused = 8;

/// Every combination of highlighted, disabled and selected.
inline constexpr UIControlState kAllControlStates[] = {0, 1, 2, 3, 4, 5, 6, 7};
