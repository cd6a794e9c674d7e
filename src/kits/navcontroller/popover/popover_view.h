#pragma once

#include <memory>
#include <vector>

#include "map_framework/components/shadows/shadow_layer.h"
#include "platform/views/view.h"

/// The sides a popover's arrow may point to, as a set.
enum UIPopoverArrowDirection : unsigned {
  UIPopoverArrowDirectionUp = 1,
  UIPopoverArrowDirectionDown = 2,
  UIPopoverArrowDirectionLeft = 4,
  UIPopoverArrowDirectionRight = 8,
  UIPopoverArrowDirectionAny = 15,
};

/// The edge of a popover that carries its arrow; the values number the edges clockwise from the top-left corner.
enum class XUBPopoverArrowEdge : int32_t { kTop = 1, kRight = 3, kBottom = 5, kLeft = 7, kNone = 8 };

class TKVx_XUBPopoverView;

/// Hears when a popover has finished showing itself or going away.
class TKVx_XUBPopoverViewDelegate {
 public:
  virtual ~TKVx_XUBPopoverViewDelegate() = default;
  virtual void popoverViewDidAppear(TKVx_XUBPopoverView& popover) = 0;
  virtual void popoverViewDidDisappear(TKVx_XUBPopoverView& popover) = 0;
};

/// A bubble around a content view, with an arrow and a soft two-layer shadow. It places itself in its superview beside
/// a point or a rectangle, on the first side that fits, slid along that side so that the arrow still points there.
class TKVx_XUBPopoverView : public UIView {
 public:
  /// The arrow's tip lies this far inside the frame's edge.
  static constexpr CGFloat kArrowLength = 10;
  static constexpr CGFloat kCornerRadius = 3;

  /// Without a content view the bubble is empty.
  TKVx_XUBPopoverView(const CGRect& frame, std::shared_ptr<UIView> contentView,
                      std::shared_ptr<CALayer> layer = nullptr);

  const std::shared_ptr<UIView>& contentView() const { return contentView_; }
  /// The bubble's colour; the view itself stays clear.
  UIColor backgroundColor() const override { return bubbleColor_; }
  void setBackgroundColor(const UIColor& color) override;
  /// Where the last placement pointed, in the superview.
  CGPoint point() const { return point_; }
  XUBPopoverArrowEdge arrowEdge() const { return arrowEdge_; }
  /// The arrow's middle along its edge, in the popover's own points.
  CGFloat arrowOffset() const { return arrowOffset_; }
  /// The side that the arrow points to, as a `UIPopoverArrowDirection`; 0 without an arrow.
  unsigned arrowDirection() const;
  /// Lets the bubble reach the superview's edges.
  bool disableMinimumInsets() const { return disableMinimumInsets_; }
  void setDisableMinimumInsets(bool disable) { disableMinimumInsets_ = disable; }
  std::shared_ptr<TKVx_XUBPopoverViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVx_XUBPopoverViewDelegate> delegate) { delegate_ = std::move(delegate); }

  virtual bool shouldDisplayArrow() const { return true; }
  /// Room for the arrow and the shadow around the content.
  virtual UIEdgeInsets contentInsets() const;
  UIEdgeInsets minimumInsetsFromDeviceEdges() const;

  // Placement. A rectangle or point is in the superview's coordinates; directions are `UIPopoverArrowDirection`s.
  void pointAtView(const UIView& view, unsigned arrowDirections) { pointAtView(view, {}, arrowDirections); }
  void pointAtView(const UIView& view, CGSize offset, unsigned arrowDirections);
  virtual void pointAtRect(const CGRect& rect, unsigned arrowDirections);
  void showAtPoint(CGPoint point, unsigned arrowDirections);
  /// Its height is at most the superview's, and 0 without one.
  void setFrame(const CGRect& frame) override;

  // Appearing and disappearing, as a presenter drives them.
  /// Both fade the popover as one picture, from here on.
  virtual void animateInWithDuration(double duration);
  virtual void prepareToAnimateOut();
  /// Keyframes for the presenter's keyframe animation.
  virtual std::vector<UIViewKeyframe> animateOut();
  void didAnimateOut();

  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;
  UIImage borderImageForBounds(const CGRect& bounds) const;

 protected:
  void setUp() override;
  void safeAreaInsetsDidChange() override { setNeedsLayout(); }
  void tellDelegateDidAppear();

 private:
  struct Candidate {
    XUBPopoverArrowEdge edge;
    CGFloat offset;
    CGRect frame;
  };
  static bool placeAlongEdge(Candidate& candidate, const CGRect& region);
  void drawRect(CGContext& context, const CGRect& rect) override;

  std::shared_ptr<UIView> contentView_;
  UIColor bubbleColor_ = UIColor::whiteColor();
  CGPoint point_;
  XUBPopoverArrowEdge arrowEdge_ = XUBPopoverArrowEdge::kNone;
  CGFloat arrowOffset_ = 0;
  bool disableMinimumInsets_ = false;
  std::weak_ptr<TKVx_XUBPopoverViewDelegate> delegate_;
};

/// The corner of a menu that lies on the same corner of the rectangle it comes from.
enum class XUBPopoverMenuAnchorCorner : uint64_t {
  kNone = 0,  ///< An arrow popover.
  kTopLeft = 1,
  kTopRight = 2,
  kBottomLeft = 3,
  kBottomRight = 4,
  kAutomatic = 5,  ///< Chosen at the first placement, where the menu has the most room, and kept.
};

/// The popover of a menu: no arrow, an elevation shadow, and it grows from and shrinks to its anchor corner.
class TKVx_XUBPopoverMenuView : public TKVx_XUBPopoverView {
 public:
  static constexpr CGFloat kElevation = 8;

  TKVx_XUBPopoverMenuView(const CGRect& frame, std::shared_ptr<UIView> contentView);

  XUBPopoverMenuAnchorCorner anchorCorner() const { return anchorCorner_; }
  /// Going from an arrow to a corner or back, the menu keeps its content's size and changes its own by the insets.
  void setAnchorCorner(XUBPopoverMenuAnchorCorner corner);
  /// In unit coordinates of the view.
  static CGPoint anchorPointForCorner(XUBPopoverMenuAnchorCorner corner);

  /// The layer, which draws the menu's elevation shadow.
  TKVx_FLXShadowLayer& shadowLayer() const;

  bool shouldDisplayArrow() const override { return anchorCorner_ == XUBPopoverMenuAnchorCorner::kNone; }
  /// None at a corner. Without a corner the menu points with an arrow like any popover, and so leaves room for it: with
  /// no insets the content would cover the arrow and overlap what the menu points at.
  UIEdgeInsets contentInsets() const override {
    return shouldDisplayArrow() ? TKVx_XUBPopoverView::contentInsets() : UIEdgeInsets();
  }
  using TKVx_XUBPopoverView::pointAtView;
  /// Keeps the corner for later placements.
  void pointAtView(const UIView& view, CGSize offset, XUBPopoverMenuAnchorCorner corner);
  void pointAtRect(const CGRect& rect, XUBPopoverMenuAnchorCorner corner);
  void pointAtRect(const CGRect& rect, unsigned arrowDirections) override;
  void updateAnchorCornerForRect(const CGRect& rect);

  void animateInWithDuration(double duration) override;
  void prepareToAnimateOut() override;
  std::vector<UIViewKeyframe> animateOut() override;

 private:
  void fitShadowToShape();

  XUBPopoverMenuAnchorCorner anchorCorner_ = XUBPopoverMenuAnchorCorner::kNone;
};

/// Moves the view's anchor point, in unit coordinates, without moving the view.
void XUBPopoverSetAnchorPointForView(UIView& view, CGPoint anchorPoint);
