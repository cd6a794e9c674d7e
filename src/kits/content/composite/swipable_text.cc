#include "kits/content/composite/swipable_text.h"

#include <cmath>

#include "kits/tokens/design_system.h"

using View = TKVx_DRUXSwipableTextContentView;

namespace {

constexpr CGFloat kSwipeThreshold = 25;
constexpr double kSettleSeconds = 0.2;
constexpr double kPromoStepSeconds = 1;
constexpr double kPromoOpenSeconds = 0.5;
constexpr double kPromoCloseSeconds = 1;

}  // namespace

void View::setUp() {
  TKVx_DRUXTextContentView::setUp();
  container_->setBackgroundColor(TKVx_InjectWEFColor()->surface());
  container_->addSubview(textLabel());
  container_->addSubview(detailTextLabel());
  container_->addSubview(imageView());
  addSubview(container_);
}

void View::setTrailingSwipeView(std::shared_ptr<UIView> view) {
  if (trailingView_) trailingView_->removeFromSuperview();
  trailingView_ = std::move(view);
  insertSubview(trailingView_, 0);
  setNeedsLayout();
}

void View::layoutSubviews() {
  TKVx_DRUXTextContentView::layoutSubviews();
  if (trailingView_) trailingView_->setFrame(bounds());
  container_->setFrame(bounds().offsetBy(swiping_ ? container_->frame().origin.x : offset_, 0));
  updateVisibilityBehindViews();
  TKVx_xub_relayoutSubviewsForRTL(*container_);
}

void View::prepareForReuse() {
  TKVx_DRUXTextContentView::prepareForReuse();
  promoStep_.cancel();
  container_->layer().removeAllAnimations();
  setContainerX(0);
  setTrailingSwipeView(nullptr);
  trailingSwipeSnapPointPx = offset_ = 0;
  swiping_ = fullySwiped_ = false;
}

bool View::swipingWithTranslation(CGPoint translation) {
  if (!isSwipable() || (!swiping_ && !beginSwiping(translation.x))) return false;
  const CGFloat x = translation.x + offset_;
  updateFullySwipedState(x, /*animated=*/true);
  if (!fullySwiped_) moveTo(x);
  return true;
}

bool View::beginSwiping(CGFloat translation) {
  if (std::abs(translation) <= kSwipeThreshold) return false;
  if (offset_ == 0) {
    if (translation * opening() < 0) return false;
    handleBeginSwiping();
  }
  // The content follows from where the finger crossed the threshold, without a jump.
  offset_ -= std::copysign(kSwipeThreshold, translation);
  swiping_ = true;
  return true;
}

void View::finishedSwipingWithTranslation(CGPoint translation) {
  if (!std::exchange(swiping_, false)) return;
  const CGFloat x = translation.x + offset_;
  updateFullySwipedState(x, /*animated=*/true);
  offset_ = fullySwiped_ ? fullySwipedX() : nearestRestingX(x);
  fullySwiped_ ? triggerTrailingFullySwipedAction() : animateTo(offset_, kSettleSeconds);
}

void View::setSwipeOffsetIgnoreAnimation(CGFloat x) {
  updateFullySwipedState(x, /*animated=*/false);
  if (!fullySwiped_) moveTo(nearestRestingX(x));
  offset_ = container_->frame().origin.x;
}

void View::resetSwipe() {
  if (offset_ == 0) return;
  offset_ = 0;
  swiping_ = fullySwiped_ = false;
  animateTo(0, kSettleSeconds);
}

CGFloat View::nearestRestingX(CGFloat x) const { return std::abs(x) < std::abs(x - openX()) ? 0 : openX(); }

void View::updateFullySwipedState(CGFloat x, bool animated) {
  const bool full = x * opening() > bounds().width() / 2;
  if (!enableTrailingFullSwipe || std::exchange(fullySwiped_, full) == full) return;
  const CGFloat target = full ? fullySwipedX() : x;
  animated ? animateTo(target, kSettleSeconds) : moveTo(target);
  toggledFullySwiped();
}

void View::setContainerX(CGFloat x) {
  container_->setFrame({{x, container_->frame().origin.y}, container_->frame().size});
}

void View::moveTo(CGFloat x) {
  setContainerX(x);
  updateVisibilityBehindViews();
}

void View::animateTo(CGFloat x, double duration) {
  animate(
      {.duration = duration}, [&] { setContainerX(x); }, guarded([this](bool finished) {
        if (finished) updateVisibilityBehindViews();
      }));
}

void View::updateVisibilityBehindViews() {
  if (trailingView_) trailingView_->setHidden(container_->frame().origin.x * opening() <= 0);
}

void View::animateTrailingSwipePromo() {
  if (!isSwipable()) return;
  promoStep_.cancel();
  promoStep_ = dispatch::MainQueue().after(kPromoStepSeconds, guarded([this] { openForPromo(); }));
}

void View::openForPromo() {
  if (!isSwipable()) return;
  trailingView_->setHidden(false);
  animateTo(offset_ = openX(), kPromoOpenSeconds);
  promoStep_ =
      dispatch::MainQueue().after(kPromoStepSeconds, guarded([this] { animateTo(offset_ = 0, kPromoCloseSeconds); }));
}
