#include "platform/views/multitouch/exclusive_touch.h"

#include <algorithm>

#include "platform/views/view.h"

bool IsExclusivelyTouched(const UIView& view) {
  for (const UIView* each = &view; each; each = each->superview()) {
    if (each->isExclusiveTouch()) return true;
  }
  return false;
}

bool MayTakeTouch(const UIView& hit, std::span<const UIView* const> touched) {
  if (touched.empty()) return true;
  if (IsExclusivelyTouched(hit)) return false;
  return std::ranges::none_of(touched, [](const UIView* view) { return view && IsExclusivelyTouched(*view); });
}
