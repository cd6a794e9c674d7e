#include "platform/views/scrolling/scroll_view.h"

#include <cmath>

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kScrollSeconds = 0.3;
constexpr double kFlingSeconds = 1.2;
/// A fling travels as far as its first speed would take it in this time.
constexpr double kFlingReachSeconds = 0.4;
/// In points a second.
constexpr CGFloat kLeastFlingSpeed = 200;
constexpr CGFloat kOverscrollResistance = 0.5;
/// How long a touch on the content may wait to be seen as the start of a scroll.
constexpr double kContentTouchDelaySeconds = 0.15;

constexpr CGFloat kIndicatorThickness = 3;
constexpr CGFloat kIndicatorMargin = 3;
constexpr CGFloat kLeastIndicatorLength = 24;

CGFloat RestingPage(CGFloat start, CGFloat offset, CGFloat speed, CGFloat pageLength) {
  if (!(pageLength > 0)) return offset;
  const CGFloat position = offset / pageLength;
  const CGFloat page = speed > 0 ? std::ceil(position) : speed < 0 ? std::floor(position) : std::round(position);
  const CGFloat startPage = std::round(start / pageLength);
  return std::clamp(page, startPage - 1, startPage + 1) * pageLength;
}

/// The start and length of an indicator on a track as long as the view.
std::pair<CGFloat, CGFloat> IndicatorSpan(CGFloat scrolled, CGFloat range, CGFloat viewLength) {
  const CGFloat length = std::max(viewLength * viewLength / (viewLength + range), kLeastIndicatorLength);
  return {std::clamp(scrolled / range, 0.0, 1.0) * (viewLength - length), length};
}

}  // namespace

UIScrollView::UIScrollView(const CGRect& frame) : UIView(frame) {
  setClipsToBounds(true);
  addGestureRecognizer(pan_);
  observe(pan_->recognized, [this] { handlePan(); });
}

UIScrollView::~UIScrollView() { glide_.cancel(); }

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
  glide_.cancel();
  if (animated && offset != contentOffset()) return glideTo(offset, kScrollSeconds, false);
  setContentOffset(offset);
}

void UIScrollView::setDelaysContentTouches(bool delays) {
  pan_->contentTouchDelay = delays ? kContentTouchDelaySeconds : 0;
}

bool UIScrollView::scrollToTop() {
  if (!allowsScrollToTop()) return false;
  setContentOffset({contentOffset().x, minimumOffset().y}, /*animated=*/true);
  return true;
}

void UIScrollView::scrollRectToVisible(const CGRect& rect, bool animated) {
  const CGRect visible = bounds().inset(adjustedContentInset());
  const CGPoint shift{std::min(rect.minX() - visible.minX(), std::max(rect.maxX() - visible.maxX(), 0.0)),
                      std::min(rect.minY() - visible.minY(), std::max(rect.maxY() - visible.maxY(), 0.0))};
  setContentOffset(clampedOffset(contentOffset() + shift), animated);
}

CGPoint UIScrollView::clampedOffset(CGPoint offset) const {
  const UIEdgeInsets insets = adjustedContentInset();
  // Subtracting from 0 keeps a zero offset positive.
  return {std::max(0 - insets.left, std::min(offset.x, contentSize_.width + insets.right - bounds().width())),
          std::max(0 - insets.top, std::min(offset.y, contentSize_.height + insets.bottom - bounds().height()))};
}

void UIScrollView::setContentSize(CGSize size) {
  if (std::exchange(contentSize_, size) == size) return;
  scrollRangeDidChange();
  contentSizeDidChange.emit();
}

void UIScrollView::setContentInset(const UIEdgeInsets& insets) {
  if (updateLayout(contentInset_, insets)) scrollRangeDidChange();
}

void UIScrollView::setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior behavior) {
  if (updateLayout(adjustment_, behavior)) scrollRangeDidChange();
}

UIEdgeInsets UIScrollView::adjustedContentInset() const {
  if (adjustment_ == UIScrollViewContentInsetAdjustmentBehavior::kNever) return contentInset_;
  UIEdgeInsets safe = safeAreaInsets();
  if (adjustment_ == UIScrollViewContentInsetAdjustmentBehavior::kAutomatic ||
      adjustment_ == UIScrollViewContentInsetAdjustmentBehavior::kScrollableAxes) {
    if (!alwaysBounceHorizontal && contentSize_.width <= bounds().width()) safe.left = safe.right = 0;
    if (!alwaysBounceVertical && contentSize_.height <= bounds().height()) safe.top = safe.bottom = 0;
  }
  return contentInset_ + safe;
}

void UIScrollView::scrollRangeDidChange() {
  const UIEdgeInsets insets = adjustedContentInset();
  const UIEdgeInsets old = std::exchange(reportedInset_, insets);
  if (!dragging_ && !glide_.isPending()) {
    // Content that rests at its start stays there.
    CGPoint offset = contentOffset();
    if (offset.x == -old.left) offset.x = -insets.left;
    if (offset.y == -old.top) offset.y = -insets.top;
    setContentOffset(clampedOffset(offset));
  }
  if (old != insets) didChangeAdjustedContentInset.emit();
}

void UIScrollView::boundsDidChange(const CGRect& oldBounds) {
  if (oldBounds.origin != contentOffset()) {
    if (dragging_ || isDecelerating()) flashScrollIndicators();
    didScroll.emit();
  }
  if (oldBounds.size != bounds().size) scrollRangeDidChange();
}

CGPoint UIScrollView::offsetChange(CGPoint fingerMovement) const {
  const CGPoint range = maximumOffset() - minimumOffset();
  return {range.x > 0 || (bounces && alwaysBounceHorizontal) ? -fingerMovement.x : 0,
          range.y > 0 || (bounces && alwaysBounceVertical) ? -fingerMovement.y : 0};
}

bool UIScrollView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
  if (&recognizer != pan_.get()) return true;
  const CGPoint moved = pan_->translationInView(this);
  const CGPoint change = offsetChange(moved);
  return (std::abs(moved.x) > std::abs(moved.y) ? change.x : change.y) != 0;
}

void UIScrollView::handlePan() {
  switch (pan_->state()) {
    case UIGestureRecognizerState::kBegan:
      glide_.cancel();
      dragging_ = true;
      dragStartOffset_ = contentOffset();
      return willBeginDragging.emit();
    case UIGestureRecognizerState::kChanged:
      return followFinger();
    case UIGestureRecognizerState::kEnded:
      return endDrag(offsetChange(pan_->velocityInView(this)));
    default:
      return endDrag({});
  }
}

void UIScrollView::followFinger() {
  const CGPoint wanted = dragStartOffset_ + offsetChange(pan_->translationInView(this));
  const CGPoint allowed = clampedOffset(wanted);
  setContentOffset(allowed + (wanted - allowed) * (bounces ? kOverscrollResistance : 0));
}

CGPoint UIScrollView::restingOffset(CGPoint velocity) const {
  const CGPoint offset = contentOffset();
  if (!pagingEnabled) return clampedOffset(offset + velocity * kFlingReachSeconds);
  return clampedOffset({RestingPage(dragStartOffset_.x, offset.x, velocity.x, bounds().width()),
                        RestingPage(dragStartOffset_.y, offset.y, velocity.y, bounds().height())});
}

void UIScrollView::endDrag(CGPoint velocity) {
  if (std::hypot(velocity.x, velocity.y) < kLeastFlingSpeed) velocity = {};
  CGPoint target = restingOffset(velocity);
  willEndDragging.emit(velocity * 0.001, target);
  dragging_ = false;

  const CGPoint way = target - contentOffset();
  const bool decelerates = way != CGPointZero;
  if (decelerates) {
    // A fling that meets the end of the content is over sooner.
    const CGFloat reach = std::hypot(velocity.x, velocity.y) * kFlingReachSeconds;
    const double seconds = reach > 0 && !pagingEnabled ? kFlingSeconds * std::hypot(way.x, way.y) / reach : 0;
    glideTo(target, std::clamp(seconds, kScrollSeconds, kFlingSeconds), true);
  }
  didEndDragging.emit(decelerates);
  if (isDecelerating()) willBeginDecelerating.emit();
}

void UIScrollView::glideTo(CGPoint target, double duration, bool flung) {
  const double startTime = CACurrentMediaTime();
  const CGPoint start = contentOffset();
  flung_ = flung;
  glide_ = dispatch::MainQueue().every(
      kFrameSeconds, guarded([=, this] {
        const double elapsed = CACurrentMediaTime() - startTime;
        if (elapsed + kFrameSeconds < duration) {
          const double t = elapsed / duration;
          const double progress = flung ? 1 - std::pow(1 - t, 3) : CAMediaTimingFunction::easeInEaseOut()(t);
          return setContentOffset(start + (target - start) * progress);
        }
        const Signal<>& ended = flung ? didEndDecelerating : didEndScrollingAnimation;
        const CGPoint rest = flung ? clampedOffset(target) : target;  // The content may have shrunk meanwhile.
        glide_.cancel();
        setContentOffset(rest);
        ended.emit();
      }));
}

void UIScrollView::setShowsHorizontalScrollIndicator(bool shows) {
  showsHorizontalIndicator_ = shows;
  updateIndicatorVisibility();
}

void UIScrollView::setShowsVerticalScrollIndicator(bool shows) {
  showsVerticalIndicator_ = shows;
  updateIndicatorVisibility();
}

void UIScrollView::updateIndicatorVisibility() {
  if (indicator_) indicator_->setHidden(indicatorIsVertical_ ? !showsVerticalIndicator_ : !showsHorizontalIndicator_);
}

void UIScrollView::flashScrollIndicators() {
  const CGPoint range = maximumOffset() - minimumOffset();
  const CGPoint scrolled = contentOffset() - minimumOffset();
  const CGRect box = bounds();
  constexpr CGFloat kFarInset = kIndicatorMargin + kIndicatorThickness;
  CGRect frame;
  const bool vertical = showsVerticalIndicator_ && range.y > 0;
  if (vertical) {
    const auto [start, length] = IndicatorSpan(scrolled.y, range.y, box.height());
    frame = {isRightToLeft() ? box.minX() + kIndicatorMargin : box.maxX() - kFarInset, box.minY() + start,
             kIndicatorThickness, length};
  } else if (showsHorizontalIndicator_ && range.x > 0) {
    const auto [start, length] = IndicatorSpan(scrolled.x, range.x, box.width());
    frame = {box.minX() + start, box.maxY() - kFarInset, length, kIndicatorThickness};
  } else {
    return;
  }
  performWithoutAnimation([&] {
    if (!indicator_) {
      indicator_ = std::make_shared<CALayer>();
      indicator_->setBackgroundColor(UIColor::withWhite(0.5, 0.7));
      indicator_->setCornerRadius(kIndicatorThickness / 2);
      indicator_->setZPosition(kCGFloatMax);
      indicator_->setOpacity(0);
      layer().addSublayer(indicator_);
    }
    indicator_->setFrame(frame);
    indicatorIsVertical_ = vertical;
    updateIndicatorVisibility();
  });
  indicator_->addAnimation({.keyPath = "opacity", .values = {1.0, 1.0, 0.0}, .duration = 0.8}, "flash");
}
