#pragma once

#include <span>

class UIView;

/// Whether a finger coming down on `hit` may be passed on while other fingers are down on `touched`. A view with
/// exclusive touch, or one inside it, takes no finger while another is down in its window, and while it has a finger
/// no other view of the window gets one.
bool MayTakeTouch(const UIView& hit, std::span<const UIView* const> touched);

/// Whether the view or one of its ancestors has exclusive touch.
bool IsExclusivelyTouched(const UIView& view);
