#include "kits/style/views/view_layout.h"

#include <cmath>

#include <absl/strings/str_format.h>

void TKVx_XEJRect::setLeft(CGFloat left, bool resize) {
  if (resize) width = std::max(0.0, right() - left);
  x = left;
}

void TKVx_XEJRect::setTop(CGFloat top, bool resize) {
  if (resize) height = std::max(0.0, bottom() - top);
  y = top;
}

void TKVx_XEJRect::setRight(CGFloat right, bool resize) {
  if (!resize) return setLeft(right - width);
  width = std::max(0.0, right - x);
}

void TKVx_XEJRect::setBottom(CGFloat bottom, bool resize) {
  if (!resize) return setTop(bottom - height);
  height = std::max(0.0, bottom - y);
}

void TKVx_XEJRect::floor() {
  floorOrigin();
  setSize({std::floor(width), std::floor(height)});
}

void TKVx_XEJRect::ceil() {
  setOrigin({std::ceil(x), std::ceil(y)});
  ceilSize();
}

void TKVx_XEJRect::round() {
  *this = TKVx_XEJRect({std::round(x), std::round(y), std::round(width), std::round(height)});
}

void TKVx_XEJRect::floorOrigin() { setOrigin({std::floor(x), std::floor(y)}); }
void TKVx_XEJRect::ceilSize() { setSize({std::ceil(width), std::ceil(height)}); }

std::string TKVx_XEJRect::description() const {
  return absl::StrFormat("TKVx_XEJRect {x=%g, y=%g, width=%g, height=%g (left=%g, top=%g, right=%g, bottom=%g)}", x, y,
                         width, height, left(), top(), right(), bottom());
}

void TKVx_xej_setFrameWithBlock(UIView& view, const std::function<void(TKVx_XEJRect&)>& edit) {
  if (!edit) return;
  TKVx_XEJRect rect = TKVx_xej_frame(view);
  edit(rect);
  TKVx_xej_setFrame(view, rect);
}
