#include "map_framework/components/ink/ink_touch_controller.h"

#include "platform/views/input/gesture_recognizer.h"

namespace {

constexpr double kSpreadDelaySeconds = 0.08;
constexpr CGFloat kAllowedMovement = 8;

}  // namespace

/// Follows a touch and never recognises it.
class TKVx_FLXInkTouchController::Watcher : public UIGestureRecognizer {
 public:
  ~Watcher() override { Watcher::reset(); }

  void releaseInk() { reset(); }

  InkViewProvider provider;
  bool delaysSpread = false;

 private:
  void handleTouch(const UITouch& touch) override {
    if (touch.phase == UITouchPhase::kBegan) {
      begin(touch);
    } else if (distanceMoved() > kAllowedMovement) {
      reset();
    } else if (touch.phase == UITouchPhase::kEnded) {
      if (delay_.isPending()) spread();
      reset();
    }
  }

  void reset() override {
    delay_.cancel();
    if (const auto ink = std::exchange(ink_, {}).lock()) ink->startTouchEndedAnimation();
  }

  void begin(const UITouch& touch) {
    const auto ink = provider(touch.locationInView(view()));
    if (!ink) return;
    ink_ = ink;
    start_ = touch.locationInView(ink.get());
    if (!delaysSpread) return spread();
    delay_ = dispatch::MainQueue().after(kSpreadDelaySeconds, [this] { spread(); });
  }

  void spread() const {
    if (const auto ink = ink_.lock()) ink->startTouchBeganAnimationAtPoint(start_);
  }

  std::weak_ptr<TKVx_FLXInkView> ink_;
  CGPoint start_;
  dispatch::ScheduledTask delay_;
};

TKVx_FLXInkTouchController::TKVx_FLXInkTouchController(const std::shared_ptr<UIView>& view)
    : view_(view), watcher_(std::make_shared<Watcher>()) {
  watcher_->shouldRecognizeSimultaneously = [](UIGestureRecognizer&) { return true; };
}

TKVx_FLXInkTouchController::~TKVx_FLXInkTouchController() {
  if (const auto view = view_.lock()) view->removeGestureRecognizer(watcher_);
}

void TKVx_FLXInkTouchController::setInkViewProvider(InkViewProvider provider) {
  watcher_->provider = std::move(provider);
}

void TKVx_FLXInkTouchController::addInkView() {
  const auto view = view_.lock();
  if (!view) return;
  if (!watcher_->provider) {
    const auto ink = MakeView<TKVx_FLXInkView>(view->bounds());
    view->addSubview(ink);
    watcher_->provider = [ink](CGPoint) { return ink; };
  }
  view->addGestureRecognizer(watcher_);
}

void TKVx_FLXInkTouchController::setDelaysInkSpread(bool delays) { watcher_->delaysSpread = delays; }

void TKVx_FLXInkTouchController::cancelInkTouchProcessing() { watcher_->releaseInk(); }
