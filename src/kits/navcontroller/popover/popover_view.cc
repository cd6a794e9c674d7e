#include "kits/navcontroller/popover/popover_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "map_framework/components/shadows/shadow_layer.h"
#include "platform/graphics/context.h"
#include "platform/views/window.h"

namespace {

constexpr CGFloat kArrowInsets = 21;
constexpr CGFloat kPlainInsets = 11;
constexpr CGFloat kPhoneEdgeMargin = 5;
constexpr CGFloat kOtherEdgeMargin = 7;
constexpr CGFloat kShadowElevation = 2;
constexpr double kSpringDuration = 0.6;
constexpr double kSpringDamping = 0.6;
constexpr CGFloat kAppearScale = 0.7;
constexpr CGFloat kAppearPullBack = 0.6;
constexpr CGFloat kMenuScale = 0.5;

CGFloat Clamp(CGFloat value, CGFloat low, CGFloat high) { return std::max(low, std::min(value, high)); }

UIEdgeInsets Subtract(const UIEdgeInsets& a, const UIEdgeInsets& b) {
  return {a.top - b.top, a.left - b.left, a.bottom - b.bottom, a.right - b.right};
}

}  // namespace

TKVx_XUBPopoverView::TKVx_XUBPopoverView(const CGRect& frame, std::shared_ptr<UIView> contentView,
                                         std::shared_ptr<CALayer> layer)
    : UIView(frame, std::move(layer)), contentView_(std::move(contentView)) {}

void TKVx_XUBPopoverView::setUp() {
  UIView::setUp();
  UIView::setBackgroundColor(UIColor::clearColor());
  if (!contentView_) return;  // An empty bubble.
  contentView_->setAutoresizingMask(UIViewAutoresizingNone);
  addSubview(contentView_);
}

void TKVx_XUBPopoverView::setBackgroundColor(const UIColor& color) {
  bubbleColor_ = color;
  setNeedsDisplay();
}

unsigned TKVx_XUBPopoverView::arrowDirection() const {
  switch (arrowEdge_) {
    case XUBPopoverArrowEdge::kTop:
      return UIPopoverArrowDirectionUp;
    case XUBPopoverArrowEdge::kRight:
      return UIPopoverArrowDirectionRight;
    case XUBPopoverArrowEdge::kBottom:
      return UIPopoverArrowDirectionDown;
    case XUBPopoverArrowEdge::kLeft:
      return UIPopoverArrowDirectionLeft;
    case XUBPopoverArrowEdge::kNone:
      break;
  }
  return 0;
}

UIEdgeInsets TKVx_XUBPopoverView::contentInsets() const {
  return UIEdgeInsets::all(shouldDisplayArrow() ? kArrowInsets : kPlainInsets);
}

UIEdgeInsets TKVx_XUBPopoverView::minimumInsetsFromDeviceEdges() const {
  const bool phone = UIScreen::main().traitCollection().userInterfaceIdiom == UIUserInterfaceIdiom::kPhone;
  const CGFloat least = phone ? kPhoneEdgeMargin : kOtherEdgeMargin;
  const auto key = UIScreen::main().keyWindow();
  const UIEdgeInsets safe = key ? key->safeAreaInsets() : UIEdgeInsets();
  return {std::max(safe.top, least), std::max(safe.left, least), std::max(safe.bottom, least),
          std::max(safe.right, least)};
}

CGSize TKVx_XUBPopoverView::sizeThatFits(CGSize size) const {
  const CGSize content = contentView_ ? contentView_->sizeThatFits(size) : CGSize();
  const UIEdgeInsets insets = contentInsets();
  return {content.width + insets.horizontal(), content.height + insets.vertical()};
}

void TKVx_XUBPopoverView::layoutSubviews() {
  if (!contentView_) return;
  contentView_->setFrame(bounds().inset(contentInsets()));
  contentView_->layer().setMasksToBounds(true);
  contentView_->layer().setCornerRadius(kCornerRadius);
}

void TKVx_XUBPopoverView::setFrame(const CGRect& frame) {
  CGRect limited = frame;
  limited.size.height = std::min(frame.height(), superview() ? superview()->bounds().height() : 0);
  UIView::setFrame(limited);
}

// Placement.

void TKVx_XUBPopoverView::pointAtView(const UIView& view, CGSize offset, unsigned arrowDirections) {
  const CGRect rect = view.convertRectToView(view.bounds(), superview());
  pointAtRect(rect.offsetBy(offset.width, offset.height), arrowDirections);
}

void TKVx_XUBPopoverView::pointAtRect(const CGRect& rect, unsigned arrowDirections) {
  struct Side {
    UIPopoverArrowDirection direction;
    CGPoint point;
  };
  const Side sides[] = {{UIPopoverArrowDirectionDown, {rect.midX(), rect.minY()}},
                        {UIPopoverArrowDirectionRight, {rect.minX(), rect.midY()}},
                        {UIPopoverArrowDirectionUp, {rect.midX(), rect.maxY()}},
                        {UIPopoverArrowDirectionLeft, {rect.maxX(), rect.midY()}}};
  for (const Side& side : sides) {
    if (!(arrowDirections & side.direction)) continue;
    showAtPoint(side.point, side.direction);
    if (arrowEdge_ != XUBPopoverArrowEdge::kNone) return;
  }
  showAtPoint({std::round(rect.midX()), std::round(rect.midY())}, arrowDirections);
}

bool TKVx_XUBPopoverView::placeAlongEdge(Candidate& candidate, const CGRect& region) {
  const bool horizontal = candidate.edge == XUBPopoverArrowEdge::kTop || candidate.edge == XUBPopoverArrowEdge::kBottom;
  CGRect& frame = candidate.frame;
  const CGFloat start = horizontal ? frame.minX() : frame.minY();
  const CGFloat end = horizontal ? frame.maxX() : frame.maxY();
  const CGFloat regionStart = horizontal ? region.minX() : region.minY();
  const CGFloat regionEnd = horizontal ? region.maxX() : region.maxY();
  CGFloat shift = 0;
  if (start < regionStart) {
    shift = regionStart - start;
  } else if (end > regionEnd) {
    shift = regionEnd - end;
  } else {
    return true;
  }
  frame = horizontal ? frame.offsetBy(shift, 0) : frame.offsetBy(0, shift);
  if (!region.contains(frame)) return false;
  candidate.offset -= shift;  // The arrow stays on the point as the bubble slides.
  return true;
}

void TKVx_XUBPopoverView::showAtPoint(CGPoint point, unsigned arrowDirections) {
  const CGRect space = superview() ? superview()->bounds() : CGRect();
  point_ = point;
  setNeedsDisplay();

  const UIEdgeInsets insets = contentInsets();
  const UIEdgeInsets margins = disableMinimumInsets_ ? UIEdgeInsets() : minimumInsetsFromDeviceEdges();
  // The frame includes the insets, so the drawn bubble keeps the margins from the edges.
  const CGRect region = space.inset(Subtract(margins, insets));
  const CGFloat bx = Clamp(std::floor(point.x), region.minX(), region.maxX());
  const CGFloat by = Clamp(std::floor(point.y), region.minY(), region.maxY());
  const CGSize content = contentView_ ? contentView_->frame().size : CGSize();
  const CGFloat width = content.width + insets.horizontal();
  const CGFloat height = content.height + insets.vertical();
  const CGSize size = {width, height};

  const CGFloat across = std::floor(width * 0.5);
  const CGFloat along = std::floor(height * 0.5);
  struct Try {
    UIPopoverArrowDirection direction;
    Candidate candidate;
    bool fits;
  };
  const Candidate down = {XUBPopoverArrowEdge::kBottom, across, {{bx - across + 1, by - height + kArrowLength}, size}};
  const Candidate right = {XUBPopoverArrowEdge::kRight, along, {{bx - width + kArrowLength, by - along}, size}};
  const Candidate up = {XUBPopoverArrowEdge::kTop, across, {{bx - across + 1, by - kArrowLength}, size}};
  const Candidate left = {XUBPopoverArrowEdge::kLeft, along, {{bx - kArrowLength, by - along}, size}};
  Try tries[] = {{UIPopoverArrowDirectionDown, down, down.frame.minY() >= region.minY()},
                 {UIPopoverArrowDirectionRight, right, right.frame.minX() >= region.minX()},
                 {UIPopoverArrowDirectionUp, up, up.frame.maxY() <= region.maxY()},
                 {UIPopoverArrowDirectionLeft, left, left.frame.maxX() <= region.maxX()}};
  for (Try& attempt : tries) {
    if (!(arrowDirections & attempt.direction) || !attempt.fits) continue;
    if (!placeAlongEdge(attempt.candidate, region)) continue;
    arrowEdge_ = attempt.candidate.edge;
    arrowOffset_ = attempt.candidate.offset;
    setFrame(attempt.candidate.frame);
    return;
  }
  arrowEdge_ = XUBPopoverArrowEdge::kNone;
  setFrame(
      {{Clamp(point.x, region.minX(), region.maxX() - width), Clamp(point.y, region.minY(), region.maxY() - height)},
       size});
}

// Drawing.

UIImage TKVx_XUBPopoverView::borderImageForBounds(const CGRect& bounds) const {
  return RenderImage(bounds.size, 0, [&](CGContext& context) {
    context.setFillColor(bubbleColor_);
    const CGRect body = bounds.inset(contentInsets()).inset(UIEdgeInsets::all(-1));
    context.fillPath(CGPath::withRoundedRect(body, kCornerRadius));
    CGAffineTransform place;
    switch (arrowEdge_) {
      case XUBPopoverArrowEdge::kTop:
        place = CGAffineTransform::translation(arrowOffset_, body.minY());
        break;
      case XUBPopoverArrowEdge::kRight:
        place = CGAffineTransform::translation(body.maxX(), arrowOffset_).rotatedBy(std::numbers::pi / 2);
        break;
      case XUBPopoverArrowEdge::kBottom:
        place = CGAffineTransform::translation(arrowOffset_, body.maxY()).rotatedBy(std::numbers::pi);
        break;
      case XUBPopoverArrowEdge::kLeft:
        place = CGAffineTransform::translation(body.minX(), arrowOffset_).rotatedBy(-std::numbers::pi / 2);
        break;
      case XUBPopoverArrowEdge::kNone:
        return;
    }
    context.concatCTM(place);
    CGPath arrow;
    arrow.moveTo({0, -kArrowLength});
    arrow.addLineTo({kArrowLength, 0});
    arrow.addLineTo({-kArrowLength, 0});
    arrow.closeSubpath();
    context.fillPath(arrow);
  });
}

void TKVx_XUBPopoverView::drawRect(CGContext& context, const CGRect& /*rect*/) {
  if (!shouldDisplayArrow()) return;  // A menu has its shadow layer.
  const TKVx_FLXShadowMetrics metrics = TKVx_FLXShadowMetrics::metricsWithElevation(kShadowElevation);
  const UIImage border = borderImageForBounds(bounds());
  const auto drawWithShadow = [&](CGSize offset, CGFloat radius, CGFloat opacity) {
    ScopedGState state(context);
    context.setShadow({.offset = offset, .blur = radius, .color = UIColor::withWhite(0, opacity)});
    context.drawImage(border, bounds());
  };
  drawWithShadow(metrics.topShadowOffset, metrics.topShadowRadius, metrics.topShadowOpacity);
  drawWithShadow(metrics.bottomShadowOffset, metrics.bottomShadowRadius, metrics.bottomShadowOpacity);
}

// Appearing and disappearing.

void TKVx_XUBPopoverView::tellDelegateDidAppear() {
  if (const auto delegate = delegate_.lock()) delegate->popoverViewDidAppear(*this);
}

void TKVx_XUBPopoverView::animateInWithDuration(double duration) {
  const CGPoint toCenter = center() - point_;
  const CGFloat distance = std::hypot(toCenter.x, toCenter.y);
  const CGPoint unit = distance > 0 ? toCenter * (1 / distance) : CGPoint();
  const CGAffineTransform shown = transform();
  setAlpha(0);
  // Shrunk and pulled back towards the point it comes from.
  setTransform(shown.scaledBy(kAppearScale, kAppearScale)
                   .translatedBy(unit.x * distance * -kAppearPullBack, unit.y * distance * -kAppearPullBack));
  const auto appeared = guarded([this](bool) { tellDelegateDidAppear(); });
  const bool springIsLonger = kSpringDuration >= duration;
  animate(
      {.duration = kSpringDuration, .curve = CAMediaTimingFunction::spring(kSpringDamping)},
      [&] { setTransform(shown); }, springIsLonger ? appeared : Completion());
  animate({.duration = duration}, [&] { setAlpha(1); }, springIsLonger ? Completion() : appeared);
  layer().setAllowsGroupOpacity(true);
}

void TKVx_XUBPopoverView::prepareToAnimateOut() { layer().setAllowsGroupOpacity(true); }

std::vector<UIViewKeyframe> TKVx_XUBPopoverView::animateOut() {
  return {{.relativeStart = 0, .relativeDuration = 1, .changes = guarded([this] { setAlpha(0); })}};
}

void TKVx_XUBPopoverView::didAnimateOut() {
  if (const auto delegate = delegate_.lock()) delegate->popoverViewDidDisappear(*this);
}

// The menu.

TKVx_XUBPopoverMenuView::TKVx_XUBPopoverMenuView(const CGRect& frame, std::shared_ptr<UIView> contentView)
    : TKVx_XUBPopoverView(frame, std::move(contentView), std::make_shared<TKVx_FLXShadowLayer>()) {
  TKVx_FLXShadowLayer& shadow = shadowLayer();
  shadow.setElevation(kElevation);
  shadow.setCornerRadius(kCornerRadius);
  fitShadowToShape();
}

void TKVx_XUBPopoverMenuView::fitShadowToShape() {
  // At a corner the menu is its rounded bounds; with an arrow only the drawn bubble casts a shadow, not the frame.
  shadowLayer().setShadowCaster(shouldDisplayArrow() ? CAShadowCaster::kContent : CAShadowCaster::kHollowOutline);
}

CGPoint TKVx_XUBPopoverMenuView::anchorPointForCorner(XUBPopoverMenuAnchorCorner corner) {
  switch (corner) {
    case XUBPopoverMenuAnchorCorner::kNone:
    case XUBPopoverMenuAnchorCorner::kAutomatic:
      return {0.5, 0.5};
    case XUBPopoverMenuAnchorCorner::kTopLeft:
      return {0, 0};
    case XUBPopoverMenuAnchorCorner::kTopRight:
      return {1, 0};
    case XUBPopoverMenuAnchorCorner::kBottomLeft:
      return {0, 1};
    case XUBPopoverMenuAnchorCorner::kBottomRight:
      return {1, 1};
  }
  return {0, 0};
}

void TKVx_XUBPopoverMenuView::setAnchorCorner(XUBPopoverMenuAnchorCorner corner) {
  const UIEdgeInsets before = contentInsets();
  anchorCorner_ = corner;
  fitShadowToShape();
  const UIEdgeInsets after = contentInsets();
  if (after == before) return;
  const CGRect frame = this->frame();
  setFrame({frame.origin,
            {frame.width() - before.horizontal() + after.horizontal(),
             frame.height() - before.vertical() + after.vertical()}});
}

TKVx_FLXShadowLayer& TKVx_XUBPopoverMenuView::shadowLayer() const { return static_cast<TKVx_FLXShadowLayer&>(layer()); }

void TKVx_XUBPopoverMenuView::pointAtView(const UIView& view, CGSize offset, XUBPopoverMenuAnchorCorner corner) {
  setAnchorCorner(corner);
  pointAtView(view, offset, 0u);
}

void TKVx_XUBPopoverMenuView::pointAtRect(const CGRect& rect, XUBPopoverMenuAnchorCorner corner) {
  setAnchorCorner(corner);
  pointAtRect(rect, 0u);
}

void TKVx_XUBPopoverMenuView::pointAtRect(const CGRect& rect, unsigned arrowDirections) {
  if (anchorCorner_ == XUBPopoverMenuAnchorCorner::kNone)
    return TKVx_XUBPopoverView::pointAtRect(rect, arrowDirections);
  updateAnchorCornerForRect(rect);
  const CGSize size = bounds().size;
  CGPoint corner;
  switch (anchorCorner_) {
    case XUBPopoverMenuAnchorCorner::kTopLeft:
      corner = {rect.minX(), rect.minY()};
      break;
    case XUBPopoverMenuAnchorCorner::kTopRight:
      corner = {rect.maxX() - size.width, rect.minY()};
      break;
    case XUBPopoverMenuAnchorCorner::kBottomLeft:
      corner = {rect.minX(), rect.maxY() - size.height};
      break;
    case XUBPopoverMenuAnchorCorner::kBottomRight:
      corner = {rect.maxX() - size.width, rect.maxY() - size.height};
      break;
    default:
      break;
  }
  // With no direction there is no arrow: the menu's corner goes to the point, kept inside the superview.
  showAtPoint(corner, 0);
}

void TKVx_XUBPopoverMenuView::updateAnchorCornerForRect(const CGRect& rect) {
  if (anchorCorner_ != XUBPopoverMenuAnchorCorner::kAutomatic) return;
  const CGRect screen =
      superview() ? superview()->convertRectFromView(UIScreen::main().bounds(), nullptr) : UIScreen::main().bounds();
  const CGPoint middle = rect.center();
  const bool hangsDown = screen.maxY() - middle.y > middle.y - screen.minY();
  const bool growsRight = screen.maxX() - middle.x > middle.x - screen.minX();
  if (hangsDown) {
    anchorCorner_ = growsRight ? XUBPopoverMenuAnchorCorner::kTopLeft : XUBPopoverMenuAnchorCorner::kTopRight;
  } else {
    anchorCorner_ = growsRight ? XUBPopoverMenuAnchorCorner::kBottomLeft : XUBPopoverMenuAnchorCorner::kBottomRight;
  }
}

void TKVx_XUBPopoverMenuView::animateInWithDuration(double duration) {
  setAlpha(0);
  setTransform(CGAffineTransform::scale(kMenuScale, kMenuScale));
  XUBPopoverSetAnchorPointForView(*this, anchorPointForCorner(anchorCorner_));
  const bool grouped = layer().allowsGroupOpacity();
  layer().setAllowsGroupOpacity(true);
  animate(
      {.duration = duration, .curve = CAMediaTimingFunction::easeOut()},
      [&] {
        setAlpha(1);
        setTransform({});
      },
      guarded([this, grouped](bool) {
        tellDelegateDidAppear();
        layer().setAllowsGroupOpacity(grouped);
        XUBPopoverSetAnchorPointForView(*this, {0.5, 0.5});
      }));
}

void TKVx_XUBPopoverMenuView::prepareToAnimateOut() {
  TKVx_XUBPopoverView::prepareToAnimateOut();
  XUBPopoverSetAnchorPointForView(*this, anchorPointForCorner(anchorCorner_));
}

std::vector<UIViewKeyframe> TKVx_XUBPopoverMenuView::animateOut() {
  return {{.relativeStart = 0,
           .relativeDuration = 1,
           .changes = guarded([this] { setTransform(CGAffineTransform::scale(kMenuScale, kMenuScale)); }),
           .curve = CAMediaTimingFunction::easeIn()},
          {.relativeStart = 0.5,
           .relativeDuration = 0.5,
           .changes = guarded([this] { setAlpha(0); }),
           .curve = CAMediaTimingFunction::linear()}};
}

void XUBPopoverSetAnchorPointForView(UIView& view, CGPoint anchorPoint) {
  CALayer& layer = view.layer();
  const CGRect bounds = layer.bounds();
  // Without a superview, the middle follows from the position, which lies at the current anchor point.
  const CGPoint anchor = layer.anchorPoint();
  const CGPoint middle = view.superview() ? view.convertPointToView(bounds.center(), view.superview())
                                          : CGPoint{layer.position().x + (0.5 - anchor.x) * bounds.width(),
                                                    layer.position().y + (0.5 - anchor.y) * bounds.height()};
  layer.setAnchorPoint(anchorPoint);
  layer.setPosition(
      {middle.x + (anchorPoint.x - 0.5) * bounds.width(), middle.y + (anchorPoint.y - 0.5) * bounds.height()});
}
