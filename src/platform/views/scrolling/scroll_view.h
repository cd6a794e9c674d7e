#pragma once

#include <functional>
#include <memory>

#include "platform/dispatch/queue.h"
#include "platform/views/input/gesture_recognizer.h"
#include "platform/views/view.h"

/// Automatic and scrollable-axes adjustment add the safe area along an axis that scrolls; here, with no bars to
/// account for, the two agree.
enum class UIScrollViewContentInsetAdjustmentBehavior { kAutomatic = 0, kScrollableAxes = 1, kNever = 2, kAlways = 3 };

/// A window onto larger content, which is dragged and flung. Its bounds' origin is the content offset, so it is laid
/// out again at each step of a scroll. It clips to its bounds.
class UIScrollView : public UIView {
 public:
  explicit UIScrollView(const CGRect& frame = {});
  ~UIScrollView() override;

  /// The content offset has changed, for whatever reason.
  Signal<> didScroll;
  Signal<> contentSizeDidChange;
  Signal<> didChangeAdjustedContentInset;
  Signal<> willBeginDragging;
  /// Carries the offset's velocity in points a millisecond, and where it will come to rest, which may be changed.
  Signal<CGPoint, CGPoint&> willEndDragging;
  /// Carries whether it goes on moving.
  Signal<bool> didEndDragging;
  Signal<> willBeginDecelerating;
  Signal<> didEndDecelerating;
  Signal<> didEndScrollingAnimation;

  CGPoint contentOffset() const { return bounds().origin; }
  /// Leaves a fling or an animated scroll running.
  void setContentOffset(CGPoint offset) { setBounds({offset, bounds().size}); }
  /// Stops them first.
  void setContentOffset(CGPoint offset, bool animated);
  void scrollRectToVisible(const CGRect& rect, bool animated);
  /// The nearest offset that shows nothing beyond the content and its insets.
  CGPoint clampedOffset(CGPoint offset) const;

  /// Whether a tap on the status bar takes the content back to its top, as long as no other scroll view of the
  /// window would.
  bool scrollsToTop = true;
  /// Asked before; unset agrees.
  std::function<bool()> shouldScrollToTop;
  /// Scrolls to the top, animated, unless `shouldScrollToTop` refuses. Returns whether it did.
  bool scrollToTop();
  /// Whether `scrollToTop` may go ahead; a subclass may ask elsewhere first.
  virtual bool allowsScrollToTop() { return !shouldScrollToTop || shouldScrollToTop(); }

  CGSize contentSize() const { return contentSize_; }
  void setContentSize(CGSize size);
  const UIEdgeInsets& contentInset() const { return contentInset_; }
  void setContentInset(const UIEdgeInsets& insets);
  UIEdgeInsets adjustedContentInset() const;
  UIScrollViewContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return adjustment_; }
  void setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior behavior);

  /// Whether a touch that comes down on the content is held back from it for a moment, until it is clear whether it
  /// starts a scroll. A scroll takes it before the content hears of it; a tap reaches the content as it lifts. Off
  /// unless turned on: content hears of a touch at once.
  bool delaysContentTouches() const { return pan_->contentTouchDelay > 0; }
  void setDelaysContentTouches(bool delays);
  bool isScrollEnabled() const { return pan_->isEnabled(); }
  void setScrollEnabled(bool enabled) { pan_->setEnabled(enabled); }
  /// A drag comes to rest on a multiple of the view's size, at most one away from where it began.
  bool pagingEnabled = false;
  bool bounces = true;
  /// Lets content that fits be dragged all the same.
  bool alwaysBounceHorizontal = false;
  bool alwaysBounceVertical = false;
  bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
  /// Turning an indicator off also hides it while it shows.
  void setShowsHorizontalScrollIndicator(bool shows);
  bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
  void setShowsVerticalScrollIndicator(bool shows);
  void flashScrollIndicators();

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return glide_.isPending() && flung_; }
  bool isAnimatingScroll() const { return glide_.isPending() && !flung_; }
  const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
  /// Leaves a drag across its own direction to the views around it.
  bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

 protected:
  /// An override of either calls its base.
  void boundsDidChange(const CGRect& oldBounds) override;
  void safeAreaInsetsDidChange() override { scrollRangeDidChange(); }

 private:
  CGPoint minimumOffset() const { return clampedOffset({-kCGFloatMax, -kCGFloatMax}); }
  CGPoint maximumOffset() const { return clampedOffset({kCGFloatMax, kCGFloatMax}); }
  /// A movement of the finger as one of the offset, without the axes that do not scroll.
  CGPoint offsetChange(CGPoint fingerMovement) const;
  void scrollRangeDidChange();
  void handlePan();
  void followFinger();
  void endDrag(CGPoint velocity);
  CGPoint restingOffset(CGPoint velocity) const;
  void glideTo(CGPoint target, double duration, bool flung);
  /// Shows the indicator only while the flag of the axis it was last placed on allows it.
  void updateIndicatorVisibility();

  std::shared_ptr<UIPanGestureRecognizer> pan_ = std::make_shared<UIPanGestureRecognizer>();
  std::shared_ptr<CALayer> indicator_;
  bool indicatorIsVertical_ = true;
  bool showsHorizontalIndicator_ = true;
  bool showsVerticalIndicator_ = true;
  CGSize contentSize_;
  UIEdgeInsets contentInset_;
  UIEdgeInsets reportedInset_;
  UIScrollViewContentInsetAdjustmentBehavior adjustment_ = UIScrollViewContentInsetAdjustmentBehavior::kAutomatic;
  CGPoint dragStartOffset_;
  dispatch::ScheduledTask glide_;
  bool dragging_ = false;
  bool flung_ = false;
};
