#pragma once

#include <functional>
#include <string>

#include "platform/views/view.h"

/// A rectangle that is moved or stretched by its edges.
struct TKVx_XEJRect {
  TKVx_XEJRect() = default;
  explicit TKVx_XEJRect(const ::CGRect& rect)
      : x(rect.origin.x), y(rect.origin.y), width(rect.size.width), height(rect.size.height) {}

  CGFloat x = 0;
  CGFloat y = 0;
  CGFloat width = 0;
  CGFloat height = 0;

  CGFloat left() const { return x; }
  CGFloat top() const { return y; }
  CGFloat right() const { return x + width; }
  CGFloat bottom() const { return y + height; }
  CGPoint origin() const { return {x, y}; }
  CGSize size() const { return {width, height}; }
  CGPoint center() const { return CGRect().center(); }
  ::CGRect CGRect() const { return {x, y, width, height}; }

  // Each moves the rectangle or, with `resize`, only that edge, leaving a size of at least 0.
  void setLeft(CGFloat left, bool resize = false);
  void setTop(CGFloat top, bool resize = false);
  void setRight(CGFloat right, bool resize = false);
  void setBottom(CGFloat bottom, bool resize = false);

  void setOrigin(CGPoint origin) { *this = TKVx_XEJRect({origin, size()}); }
  void setSize(CGSize size) { *this = TKVx_XEJRect({origin(), size}); }
  void setCenter(CGPoint center) { *this = TKVx_XEJRect(::CGRect::centeredAt(center, size())); }
  void inset(const UIEdgeInsets& insets) { *this = TKVx_XEJRect(CGRect().inset(insets)); }

  void floor();
  void ceil();
  void round();
  void floorOrigin();
  void ceilSize();

  std::string description() const;
  bool operator==(const TKVx_XEJRect&) const = default;
};

inline TKVx_XEJRect TKVx_xej_frame(const UIView& view) { return TKVx_XEJRect(view.frame()); }
inline void TKVx_xej_setFrame(UIView& view, const TKVx_XEJRect& rect) { view.setFrame(rect.CGRect()); }
/// Lets `edit` change the frame, which is then set once.
void TKVx_xej_setFrameWithBlock(UIView& view, const std::function<void(TKVx_XEJRect&)>& edit);

/// A view's frame by its parts, as in `ViewLayout(*label).setRight(100)`. Setting an edge moves the view.
class ViewLayout {
 public:
  explicit ViewLayout(UIView& view) : view_(view) {}

  CGFloat left() const { return origin().x; }
  CGFloat top() const { return origin().y; }
  CGFloat right() const { return left() + width(); }
  CGFloat bottom() const { return top() + height(); }
  CGFloat width() const { return size().width; }
  CGFloat height() const { return size().height; }
  CGPoint origin() const { return view_.frame().origin; }
  CGSize size() const { return view_.frame().size; }

  void setLeft(CGFloat left) const { setOrigin({left, top()}); }
  void setTop(CGFloat top) const { setOrigin({left(), top}); }
  void setRight(CGFloat right) const { setLeft(right - width()); }
  void setBottom(CGFloat bottom) const { setTop(bottom - height()); }
  void setWidth(CGFloat width) const { setSize({width, height()}); }
  void setHeight(CGFloat height) const { setSize({width(), height}); }
  void setOrigin(CGPoint origin) const { view_.setFrame({origin, size()}); }
  void setSize(CGSize size) const { view_.setFrame({origin(), size}); }

 private:
  UIView& view_;
};
