#pragma once

#include <memory>

#include "platform/foundation/notification_center.h"
#include "platform/views/dynamics/dynamic_animator.h"
#include "platform/views/input/gesture_recognizer.h"
#include "platform/views/scrolling/scroll_view.h"
#include "platform/views/view.h"

class TKVx_XUBDraggableView;
class TKVx_XUBSheetContainerView;

/// Cancels a gesture under way by switching the recogniser off and on; a disabled one is left alone.
void TKVx_xub_cancel(UIGestureRecognizer& recognizer);

/// Bounds how high a draggable view may be pulled, and hears when a drag begins and ends; velocities are in points a
/// second.
class TKVx_XUBDraggableViewDelegate {
 public:
  virtual ~TKVx_XUBDraggableViewDelegate() = default;
  virtual CGFloat maximumHeightForDraggableView(TKVx_XUBDraggableView& view) = 0;
  virtual bool draggableViewShouldBeginDragging(TKVx_XUBDraggableView& view, CGPoint velocity) = 0;
  virtual void draggableViewBeganDragging(TKVx_XUBDraggableView& view) = 0;
  virtual void draggableViewDraggingEnded(TKVx_XUBDraggableView& view, CGPoint velocity) = 0;
};

/// A view that a vertical pan drags, in step with a scroll view inside it. Its top corners may be rounded.
class TKVx_XUBDraggableView : public UIView {
 public:
  /// The scroll view may be null.
  TKVx_XUBDraggableView(const CGRect& frame, std::shared_ptr<UIScrollView> scrollView);

  const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }
  void setDelegate(std::weak_ptr<TKVx_XUBDraggableViewDelegate> delegate) { delegate_ = std::move(delegate); }
  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat radius);
  const std::shared_ptr<UIPanGestureRecognizer>& dragRecognizer() const { return dragRecognizer_; }

  void layoutSubviews() override { updateCorners(); }
  void updateCorners();

 protected:
  void setUp() override;

 private:
  void didPan();
  bool shouldBeginDrag();
  void pinContentToTop() const;

  std::shared_ptr<UIScrollView> scrollView_;
  std::weak_ptr<TKVx_XUBDraggableViewDelegate> delegate_;
  CGFloat cornerRadius_ = 0;
  std::shared_ptr<UIPanGestureRecognizer> dragRecognizer_ = std::make_shared<UIPanGestureRecognizer>();
};

/// A damped spring that carries an item's centre to a target point, with a given starting velocity.
class TKVx_XUBSheetBehavior : public UIDynamicBehavior {
 public:
  static constexpr CGFloat kFrequency = 3.5;
  static constexpr CGFloat kDamping = 0.4f;
  static constexpr CGFloat kDensity = 100;
  static constexpr CGFloat kResistance = 10;

  explicit TKVx_XUBSheetBehavior(std::shared_ptr<UIView> item);

  const std::shared_ptr<UIAttachmentBehavior>& attachmentBehavior() const { return attachment_; }
  const std::shared_ptr<UIDynamicItemBehavior>& itemBehavior() const { return itemBehavior_; }
  CGPoint targetPoint() const { return targetPoint_; }
  void setTargetPoint(CGPoint point);
  CGPoint velocity() const { return velocity_; }
  /// Gives the item exactly this velocity, in points a second.
  void setVelocity(CGPoint velocity);

 private:
  std::shared_ptr<UIView> item_;
  std::shared_ptr<UIAttachmentBehavior> attachment_;
  std::shared_ptr<UIDynamicItemBehavior> itemBehavior_;
  CGPoint targetPoint_;
  CGPoint velocity_;
};

/// Told when the sheet has been dragged away.
class TKVx_XUBSheetContainerViewDelegate {
 public:
  virtual ~TKVx_XUBSheetContainerViewDelegate() = default;
  virtual void sheetContainerViewDidHide(TKVx_XUBSheetContainerView& container) = 0;
};

/// A delegate that also implements this hears, on every step of the sheet's motion, how much of it shows.
class TKVx_XUBSheetContainerViewHeightDelegate {
 public:
  virtual ~TKVx_XUBSheetContainerViewHeightDelegate() = default;
  virtual void sheetContainerViewSheetDidUpdateWithHeight(TKVx_XUBSheetContainerView& container, CGFloat height) = 0;
};

/// Where a sheet rests: hidden, at its content's preferred height, or at the most it may take.
enum class XUBSheetState : unsigned { kHidden = 0, kPreferred = 1, kMaximum = 2 };

/// When the sheet's top corners are rounded.
enum class XUBSheetCornerRounding : unsigned { kNever = 0, kBelowMaximumHeight = 1, kAlways = 2 };

/// The moving surface of a bottom sheet: one draggable sheet carrying the content, which a spring takes to rest
/// hidden below the bottom edge, at a preferred height or at its maximum height. A drag's release velocity picks the
/// next rest. Heights are in points, measured up from the container's bottom edge.
class TKVx_XUBSheetContainerView : public UIView, public TKVx_XUBDraggableViewDelegate {
 public:
  /// How far the sheet reaches below the container, so that it keeps its colour when the spring lifts it.
  static constexpr CGFloat kSheetOverhang = 150;
  static constexpr CGFloat kRoundedCornerRadius = 8;

  TKVx_XUBSheetContainerView(const CGRect& frame, std::shared_ptr<UIView> contentView,
                             std::shared_ptr<UIScrollView> scrollView);

  const std::shared_ptr<TKVx_XUBDraggableView>& sheet() const { return sheet_; }
  const std::shared_ptr<UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<UIDynamicAnimator>& animator() const { return animator_; }
  const std::shared_ptr<TKVx_XUBSheetBehavior>& sheetBehavior() const { return sheetBehavior_; }

  void setDelegate(const std::shared_ptr<TKVx_XUBSheetContainerViewDelegate>& delegate);
  bool delegateRespondsToHeightChanges() const { return respondsToHeightChanges_; }
  XUBSheetState sheetState() const { return sheetState_; }
  bool isDragging() const { return isDragging_; }
  bool canCancelContentTouches() const { return canCancelContentTouches_; }
  void setCanCancelContentTouches(bool cancels) { canCancelContentTouches_ = cancels; }
  CGFloat preferredSheetHeight() const { return preferredSheetHeight_; }
  void setPreferredSheetHeight(CGFloat height);
  CGFloat lastBoundsHeight() const { return lastBoundsHeight_; }
  XUBSheetCornerRounding cornerRoundingBehavior() const { return cornerRounding_; }
  void setCornerRoundingBehavior(XUBSheetCornerRounding behavior);

  CGFloat visibleHeight() const;
  CGFloat sheetBottomInset() const;
  CGFloat maximumSheetHeight() const;
  CGFloat truncatedPreferredSheetHeight() const;
  /// Where the sheet's top-left corner rests in the current state.
  CGPoint targetPoint() const;

  void updateSheetFrame();
  void updateSheetState();
  void updateCorners();
  void animatePaneWithInitialVelocity(CGPoint velocity);

  CGFloat maximumHeightForDraggableView(TKVx_XUBDraggableView& view) override;
  bool draggableViewShouldBeginDragging(TKVx_XUBDraggableView& view, CGPoint velocity) override;
  void draggableViewBeganDragging(TKVx_XUBDraggableView& view) override;
  void draggableViewDraggingEnded(TKVx_XUBDraggableView& view, CGPoint velocity) override;

 protected:
  void setUp() override;
  void didMoveToWindow() override;
  void traitCollectionDidChange(const UITraitCollection& previous) override;
  void safeAreaInsetsDidChange() override { updateSheetFrame(); }

 private:
  void sheetBehaviorDidUpdate(bool resting);
  void reanimateIfInWindow();
  void contentSizeChanged();

  bool canCancelContentTouches_ = true;
  bool isDragging_ = false;
  std::weak_ptr<TKVx_XUBSheetContainerViewDelegate> delegate_;
  std::weak_ptr<TKVx_XUBSheetContainerViewHeightDelegate> heightDelegate_;
  bool respondsToHeightChanges_ = false;
  XUBSheetState sheetState_ = XUBSheetState::kPreferred;
  CGFloat preferredSheetHeight_ = 0;
  XUBSheetCornerRounding cornerRounding_ = XUBSheetCornerRounding::kNever;
  std::shared_ptr<TKVx_XUBDraggableView> sheet_;
  std::shared_ptr<UIView> contentView_;
  std::shared_ptr<UIDynamicAnimator> animator_;
  std::shared_ptr<TKVx_XUBSheetBehavior> sheetBehavior_;
  CGFloat lastBoundsHeight_ = 0;
  CGSize lastContentSize_;
  std::vector<Observation> observations_;
};
