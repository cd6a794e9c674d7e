#pragma once

#include <memory>

#include "kits/content/rows/text_content_view.h"
#include "platform/dispatch/queue.h"

/// A row that its owner's gesture handling can drag sideways.
class TKVx_DRUXSwipableGestureHandler {
 public:
  /// Returns whether the row follows the drag.
  virtual bool swipingWithTranslation(CGPoint translation) = 0;
  virtual void finishedSwipingWithTranslation(CGPoint translation) = 0;
  /// Jumps to the resting place nearest to `x`.
  virtual void setSwipeOffsetIgnoreAnimation(CGFloat x) = 0;
  virtual void resetSwipe() = 0;
  /// Opens a little after a moment and closes again, as a hint.
  virtual void animateTrailingSwipePromo() = 0;

 protected:
  ~TKVx_DRUXSwipableGestureHandler() = default;
};

/// A text row whose content slides against the reading direction to uncover a view behind it.
class TKVx_DRUXSwipableTextContentView : public TKVx_DRUXTextContentView, public TKVx_DRUXSwipableGestureHandler {
 public:
  using TKVx_DRUXTextContentView::TKVx_DRUXTextContentView;
  ~TKVx_DRUXSwipableTextContentView() override { promoStep_.cancel(); }

  /// How far the content rests from its place when it is open, in points.
  CGFloat trailingSwipeSnapPointPx = 0;
  /// Whether a drag past half the width locks the row fully open.
  bool enableTrailingFullSwipe = false;

  /// The part that moves: both labels and the image.
  const std::shared_ptr<UIView>& containerView() const { return container_; }
  const std::shared_ptr<UIView>& trailingSwipeView() const { return trailingView_; }
  void setTrailingSwipeView(std::shared_ptr<UIView> view);
  bool isSwipable() const { return trailingView_ != nullptr; }
  bool isFullSwiped() const { return fullySwiped_; }

  bool swipingWithTranslation(CGPoint translation) override;
  void finishedSwipingWithTranslation(CGPoint translation) override;
  void setSwipeOffsetIgnoreAnimation(CGFloat x) override;
  void resetSwipe() override;
  void animateTrailingSwipePromo() override;

  void layoutSubviews() override;
  void prepareForReuse() override;

 protected:
  void setUp() override;
  /// A drag has started from the closed position.
  virtual void handleBeginSwiping() {}
  virtual void toggledFullySwiped() {}
  /// A drag was let go while locked open.
  virtual void triggerTrailingFullySwipedAction() {}

 private:
  /// The sign of x as the row opens.
  CGFloat opening() const { return isRightToLeft() ? 1 : -1; }
  CGFloat openX() const { return opening() * trailingSwipeSnapPointPx; }
  CGFloat fullySwipedX() const { return opening() * bounds().width(); }
  CGFloat nearestRestingX(CGFloat x) const;
  bool beginSwiping(CGFloat translation);
  void updateFullySwipedState(CGFloat x, bool animated);
  void setContainerX(CGFloat x);
  void moveTo(CGFloat x);
  void animateTo(CGFloat x, double duration);
  void updateVisibilityBehindViews();
  void openForPromo();

  std::shared_ptr<UIView> container_ = MakeView();
  std::shared_ptr<UIView> trailingView_;
  /// Where the container rests or, during a drag, what the translation is added to.
  CGFloat offset_ = 0;
  bool swiping_ = false;
  bool fullySwiped_ = false;
  dispatch::ScheduledTask promoStep_;
};
