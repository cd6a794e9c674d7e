#include "kits/navcontroller/sheets/sheet_container_view.h"

#include <algorithm>
#include <cmath>

#include "map_framework/components/support/keyboard_watcher.h"
#include "platform/views/accessibility.h"
#include "platform/views/layers/shape_layer.h"

void TKVx_xub_cancel(UIGestureRecognizer& recognizer) {
  if (!recognizer.isEnabled()) return;
  recognizer.setEnabled(false);
  recognizer.setEnabled(true);
}

// The draggable sheet.

TKVx_XUBDraggableView::TKVx_XUBDraggableView(const CGRect& frame, std::shared_ptr<UIScrollView> scrollView)
    : UIView(frame), scrollView_(std::move(scrollView)) {
  dragRecognizer_->maximumNumberOfTouches = 1;  // A second finger is for the content, not the sheet.
  dragRecognizer_->shouldBegin = [this] { return shouldBeginDrag(); };
  dragRecognizer_->shouldRecognizeSimultaneously = [this](UIGestureRecognizer& other) {
    return scrollView_ && &other == scrollView_->panGestureRecognizer().get();
  };
  observe(dragRecognizer_->recognized, [this] { didPan(); });
}

void TKVx_XUBDraggableView::setUp() {
  UIView::setUp();
  addGestureRecognizer(dragRecognizer_);
}

void TKVx_XUBDraggableView::setCornerRadius(CGFloat radius) {
  // NaN never equals itself, so it always counts as a change.
  if (radius == cornerRadius_) return;
  cornerRadius_ = radius;
  updateCorners();
}

void TKVx_XUBDraggableView::updateCorners() {
  auto mask = std::make_shared<CAShapeLayer>();
  mask->setPath(CGPath::withCornerRadii(bounds(), {.topLeft = cornerRadius_, .topRight = cornerRadius_}));
  layer().setMask(std::move(mask));
}

void TKVx_XUBDraggableView::pinContentToTop() const {
  if (scrollView_) scrollView_->setContentOffset({scrollView_->contentOffset().x, -scrollView_->contentInset().top});
}

void TKVx_XUBDraggableView::didPan() {
  const auto delegate = delegate_.lock();
  const UIView* reference = superview();
  CGFloat dy = dragRecognizer_->translationInView(reference).y;
  const CGFloat visible = reference ? reference->bounds().maxY() - frame().minY() : 0;
  // Above its maximum height the sheet follows one sixth of the finger.
  if (delegate && delegate->maximumHeightForDraggableView(*this) < visible) dy -= dy / 1.2;
  pinContentToTop();
  setCenter({center().x, center().y + dy});
  dragRecognizer_->setTranslation({}, reference);
  const CGFloat vy = dragRecognizer_->velocityInView(reference).y;
  if (!delegate) return;
  switch (dragRecognizer_->state()) {
    case UIGestureRecognizerState::kBegan:
      delegate->draggableViewBeganDragging(*this);
      break;
    case UIGestureRecognizerState::kEnded:
      delegate->draggableViewDraggingEnded(*this, {0, vy});
      break;
    case UIGestureRecognizerState::kCancelled:
      // A cancelled drag still ends, at rest, so that the sheet settles and stops counting as dragged.
      delegate->draggableViewDraggingEnded(*this, {});
      break;
    default:
      break;
  }
}

bool TKVx_XUBDraggableView::shouldBeginDrag() {
  const auto delegate = delegate_.lock();
  const CGFloat vy = dragRecognizer_->velocityInView(superview()).y;
  if (!delegate || !delegate->draggableViewShouldBeginDragging(*this, {0, vy})) return false;
  if (scrollView_) TKVx_xub_cancel(*scrollView_->panGestureRecognizer());
  return true;
}

// The spring.

TKVx_XUBSheetBehavior::TKVx_XUBSheetBehavior(std::shared_ptr<UIView> item)
    : item_(std::move(item)),
      attachment_(std::make_shared<UIAttachmentBehavior>(item_, CGPointZero)),
      itemBehavior_(std::make_shared<UIDynamicItemBehavior>(std::vector{item_})) {
  attachment_->setFrequency(kFrequency);
  attachment_->setDamping(kDamping);
  attachment_->setLength(0);
  itemBehavior_->setDensity(kDensity);
  itemBehavior_->setResistance(kResistance);
  addChildBehavior(attachment_);
  addChildBehavior(itemBehavior_);
}

void TKVx_XUBSheetBehavior::setTargetPoint(CGPoint point) {
  targetPoint_ = point;
  attachment_->setAnchorPoint(point);
}

void TKVx_XUBSheetBehavior::setVelocity(CGPoint velocity) {
  velocity_ = velocity;
  itemBehavior_->addLinearVelocity(velocity - itemBehavior_->linearVelocityForItem(*item_), *item_);
}

// The container.

TKVx_XUBSheetContainerView::TKVx_XUBSheetContainerView(const CGRect& frame, std::shared_ptr<UIView> contentView,
                                                       std::shared_ptr<UIScrollView> scrollView)
    : UIView(frame), contentView_(std::move(contentView)) {
  sheet_ = MakeView<TKVx_XUBDraggableView>(bounds(), scrollView);
  sheet_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
  contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  sheet_->setBackgroundColor(contentView_->backgroundColor());
  sheet_->addSubview(contentView_);
  addSubview(sheet_);
  if (scrollView) {
    lastContentSize_ = scrollView->contentSize();
    observe(scrollView->contentSizeDidChange, [this] { contentSizeChanged(); });
  }
  observe(UIAccessibility::shared().voiceOverStatusDidChange, [this] {
    if (window() && UIAccessibilityIsVoiceOverRunning()) animatePaneWithInitialVelocity({});
  });
  observations_.push_back(TKVx_FLXKeyboardWatcher::observe(
      kFLXAllKeyboardNotifications, guarded([this](const UIKeyboardChange&) { reanimateIfInWindow(); })));
}

void TKVx_XUBSheetContainerView::setUp() {
  UIView::setUp();
  const auto self = shared(this);
  sheet_->setDelegate(self);
  animator_ = std::make_shared<UIDynamicAnimator>(self);
  animator_->didPause = guarded([this] { sheetBehaviorDidUpdate(/*resting=*/true); });
}

void TKVx_XUBSheetContainerView::setDelegate(const std::shared_ptr<TKVx_XUBSheetContainerViewDelegate>& delegate) {
  if (delegate == delegate_.lock()) return;
  delegate_ = delegate;
  const auto height = std::dynamic_pointer_cast<TKVx_XUBSheetContainerViewHeightDelegate>(delegate);
  heightDelegate_ = height;
  respondsToHeightChanges_ = height != nullptr;
}

void TKVx_XUBSheetContainerView::contentSizeChanged() {
  const auto& scrollView = sheet_->scrollView();
  const CGSize size = scrollView->contentSize();
  if (size == lastContentSize_) return;
  lastContentSize_ = size;
  if (!isDragging_) reanimateIfInWindow();
}

void TKVx_XUBSheetContainerView::reanimateIfInWindow() {
  if (window()) animatePaneWithInitialVelocity({});
}

// Geometry.

CGFloat TKVx_XUBSheetContainerView::visibleHeight() const { return bounds().maxY() - sheet_->frame().minY(); }

CGFloat TKVx_XUBSheetContainerView::sheetBottomInset() const {
  return std::max(TKVx_FLXKeyboardWatcher::visibleKeyboardHeight(), safeAreaInsets().bottom);
}

CGFloat TKVx_XUBSheetContainerView::maximumSheetHeight() const {
  const auto& scrollView = sheet_->scrollView();
  const CGFloat contentHeight = scrollView ? scrollView->contentSize().height : 0;
  const CGFloat height = contentHeight > 0 ? contentHeight : preferredSheetHeight_;
  return std::min(bounds().height(), height + sheetBottomInset());
}

CGFloat TKVx_XUBSheetContainerView::truncatedPreferredSheetHeight() const {
  if (UIAccessibilityIsVoiceOverRunning()) return maximumSheetHeight();
  return std::min(preferredSheetHeight_ + sheetBottomInset(), maximumSheetHeight());
}

CGPoint TKVx_XUBSheetContainerView::targetPoint() const {
  CGFloat shown = 0;
  if (sheetState_ == XUBSheetState::kPreferred) shown = truncatedPreferredSheetHeight();
  if (sheetState_ == XUBSheetState::kMaximum) shown = maximumSheetHeight();
  return {bounds().minX(), bounds().maxY() - shown};
}

// Rest positions and motion.

void TKVx_XUBSheetContainerView::setPreferredSheetHeight(CGFloat height) {
  if (height == preferredSheetHeight_ && lastBoundsHeight_ == bounds().height()) return updateCorners();
  preferredSheetHeight_ = height;
  lastBoundsHeight_ = bounds().height();
  updateSheetFrame();
  reanimateIfInWindow();
}

void TKVx_XUBSheetContainerView::setCornerRoundingBehavior(XUBSheetCornerRounding behavior) {
  if (behavior == cornerRounding_) return;
  cornerRounding_ = behavior;
  updateCorners();
}

void TKVx_XUBSheetContainerView::updateSheetFrame() {
  animator_->removeAllBehaviors();
  // The anchor point goes first: moving it later would shift the frame just set.
  sheet_->layer().setAnchorPoint({0, 0});
  const CGRect b = bounds();
  sheet_->setFrame({b.minX(), b.maxY() - truncatedPreferredSheetHeight(), b.width(), b.height() + kSheetOverhang});
  const CGRect inner = sheet_->bounds();
  contentView_->setFrame({inner.origin, {inner.width(), inner.height() - kSheetOverhang}});
  updateCorners();
}

void TKVx_XUBSheetContainerView::updateCorners() {
  switch (cornerRounding_) {
    case XUBSheetCornerRounding::kNever:
      return sheet_->setCornerRadius(0);
    case XUBSheetCornerRounding::kAlways:
      return sheet_->setCornerRadius(kRoundedCornerRadius);
    case XUBSheetCornerRounding::kBelowMaximumHeight:
      return sheet_->setCornerRadius(truncatedPreferredSheetHeight() < maximumSheetHeight() ? kRoundedCornerRadius : 0);
  }
}

void TKVx_XUBSheetContainerView::updateSheetState() {
  sheetState_ = visibleHeight() < maximumSheetHeight() ? XUBSheetState::kPreferred : XUBSheetState::kMaximum;
}

void TKVx_XUBSheetContainerView::animatePaneWithInitialVelocity(CGPoint velocity) {
  if (!sheetBehavior_) return;
  sheetBehavior_->setTargetPoint(targetPoint());
  sheetBehavior_->setVelocity(velocity);
  sheetBehavior_->action = guarded([this] { sheetBehaviorDidUpdate(/*resting=*/false); });
  animator_->addBehavior(sheetBehavior_);
}

void TKVx_XUBSheetContainerView::sheetBehaviorDidUpdate(bool resting) {
  // The spring is underdamped, so a hiding sheet swings past the bottom edge; one that comes to rest on it counts too.
  const bool passedBottom = sheet_->frame().minY() > targetPoint().y;
  if (sheetState_ == XUBSheetState::kHidden && (passedBottom || resting)) {
    const auto self = shared(this);
    // The delegate still reads the sheet as hidden; it rests at the preferred height only once it has been told.
    if (const auto delegate = delegate_.lock()) delegate->sheetContainerViewDidHide(*this);
    animator_->removeAllBehaviors();
    sheetState_ = XUBSheetState::kPreferred;
  }
  if (const auto& scrollView = sheet_->scrollView())
    scrollView->setContentOffset({scrollView->contentOffset().x, -scrollView->contentInset().top});
  if (const auto delegate = heightDelegate_.lock())
    delegate->sheetContainerViewSheetDidUpdateWithHeight(*this, visibleHeight());
}

void TKVx_XUBSheetContainerView::didMoveToWindow() {
  UIView::didMoveToWindow();
  if (window()) {
    if (!sheetBehavior_) sheetBehavior_ = std::make_shared<TKVx_XUBSheetBehavior>(sheet_);
    animatePaneWithInitialVelocity({});
  } else {
    animator_->removeAllBehaviors();
    sheetBehavior_ = nullptr;
  }
}

void TKVx_XUBSheetContainerView::traitCollectionDidChange(const UITraitCollection& previous) {
  UIView::traitCollectionDidChange(previous);
  if (traitCollection().verticalSizeClass == previous.verticalSizeClass) return;
  updateSheetFrame();
  reanimateIfInWindow();
}

// Dragging.

CGFloat TKVx_XUBSheetContainerView::maximumHeightForDraggableView(TKVx_XUBDraggableView&) {
  return maximumSheetHeight();
}

bool TKVx_XUBSheetContainerView::draggableViewShouldBeginDragging(TKVx_XUBDraggableView&, CGPoint velocity) {
  if (sheetBehavior_) sheetBehavior_->action = nullptr;
  updateSheetState();
  if (sheetState_ == XUBSheetState::kPreferred) return canCancelContentTouches_;
  if (sheetState_ != XUBSheetState::kMaximum) return false;
  const auto& scrollView = sheet_->scrollView();
  if (!scrollView) return canCancelContentTouches_;
  if (scrollView->contentOffset().y <= -scrollView->contentInset().top && velocity.y >= 0) return true;
  // Content that does not scroll never holds the sheet back.
  return scrollView->bounds().height() >= scrollView->contentSize().height;
}

void TKVx_XUBSheetContainerView::draggableViewBeganDragging(TKVx_XUBDraggableView&) {
  animator_->removeAllBehaviors();
  isDragging_ = true;
}

void TKVx_XUBSheetContainerView::draggableViewDraggingEnded(TKVx_XUBDraggableView&, CGPoint velocity) {
  const CGFloat preferred = preferredSheetHeight_ + sheetBottomInset();
  const bool up = velocity.y < 0;  // A still release counts as downward.
  XUBSheetState state;
  if (preferred == maximumSheetHeight()) {
    state = up ? XUBSheetState::kPreferred : XUBSheetState::kHidden;
  } else if (visibleHeight() >= preferred) {
    state = up ? XUBSheetState::kMaximum : XUBSheetState::kPreferred;
  } else {
    state = up ? XUBSheetState::kPreferred : XUBSheetState::kHidden;
  }
  isDragging_ = false;
  sheetState_ = state;
  animatePaneWithInitialVelocity(velocity);
}
