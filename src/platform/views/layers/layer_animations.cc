#include <cmath>

#include "platform/dispatch/queue.h"
#include "platform/graphics/context.h"
#include "platform/views/layers/layer.h"
#include "platform/views/layers/renderer.h"
#include "platform/views/layers/transaction.h"

struct CALayer::RunningAnimation {
  /// Tells everyone who waits for the animation. Does nothing the second time.
  void stop(bool finished) {
    if (std::exchange(stopped, true)) return;
    startTimer.cancel();
    endTimer.cancel();
    if (animation.didStop) dispatch::MainQueue().async(std::bind(animation.didStop, finished));
    for (const auto& completion : std::exchange(completions, {})) completion->release(finished);
  }

  CAAnimation animation;
  std::string key;
  std::vector<std::shared_ptr<AnimationCompletion>> completions;
  dispatch::ScheduledTask startTimer;
  dispatch::ScheduledTask endTimer;
  int chain = 0;
  bool blocksUserInteraction = false;
  bool stopped = false;
};

CALayerValues CALayer::presentationAt(double time) const {
  CALayerValues shown = values_;
  for (const auto& running : animations_) running->animation.apply(time, shown);
  return shown;
}

void CALayer::animateChange(std::string_view keyPath, const CAValue& value) {
  const CATransaction::Options* options = CATransaction::animating();
  if (!options) return;
  const int chain = CATransaction::currentChain();
  CAAnimation animation = *options->animation;
  animation.keyPath = keyPath;
  animation.fillMode = CAFillMode::kBackwards;
  if (chain != 0) animation.toValue = value;  // Otherwise it heads for the layer's value, even if that changes again.

  // A later keyframe goes under the earlier ones and shows once they are over.
  const auto earlier = std::ranges::find_if(animations_, [&](const auto& running) {
    return chain != 0 && running->chain == chain && running->key == keyPath;
  });
  const bool follows = earlier != animations_.end();
  animation.fromValue = (follows ? values_ : presentation()).valueForKey(keyPath);
  if (!follows) removeAnimationForKey(keyPath);
  const size_t index = follows ? earlier - animations_.begin() : animations_.size();
  RunningAnimation& running = start(std::move(animation), std::string(keyPath), index);
  running.chain = chain;
  running.blocksUserInteraction = !options->allowsUserInteraction;
}

void CALayer::addAnimation(CAAnimation animation, std::string key) {
  if (!key.empty()) removeAnimationForKey(key);
  start(std::move(animation), std::move(key), animations_.size());
}

CALayer::RunningAnimation& CALayer::start(CAAnimation animation, std::string key, size_t index) {
  const double now = CACurrentMediaTime();
  const double delay = animation.beginTime == 0 ? 0 : animation.beginTime - now;
  if (animation.beginTime == 0) animation.beginTime = now;
  // Whole microseconds, so that an animation ends when a wait of the same length does.
  const double remaining = std::floor((delay + animation.activeDuration()) * 1e6 + 0.01) / 1e6;

  auto running = std::make_shared<RunningAnimation>(RunningAnimation{std::move(animation), std::move(key)});
  const dispatch::Queue queue = dispatch::MainQueue();
  if (running->animation.didStart) running->startTimer = queue.after(std::max(delay, 0.0), running->animation.didStart);
  if (std::isfinite(remaining)) {
    running->completions = CATransaction::holdCompletions();
    // Removing the animation or destroying the layer cancels the timer.
    running->endTimer = queue.after(std::max(remaining, 0.0), [this, ended = running.get()] { finish(*ended); });
  }
  animations_.insert(animations_.begin() + index, running);
  didChange();
  return *running;
}

void CALayer::finish(RunningAnimation& running) {
  running.stop(true);
  didChange();
  if (running.animation.removedOnCompletion) removeAnimationsIf([&](const auto& other) { return &other == &running; });
}

void CALayer::removeAnimationsIf(const std::function<bool(const RunningAnimation&)>& matches) {
  for (const auto& running : std::vector(animations_)) {
    if (!matches(*running)) continue;
    std::erase(animations_, running);
    running->stop(false);
    if (running->key == LayerRenderer::kDissolveKey) dissolvingLook_ = {};
    didChange();
  }
}

void CALayer::removeAnimationForKey(std::string_view key) {
  removeAnimationsIf([key](const RunningAnimation& running) { return running.key == key; });
}

void CALayer::removeAllAnimations() {
  removeAnimationsIf([](const RunningAnimation&) { return true; });
}

const CAAnimation* CALayer::animationForKey(std::string_view key) const {
  for (const auto& running : animations_) {
    if (running->key == key) return &running->animation;
  }
  return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& running : animations_) {
    if (!running->key.empty()) keys.push_back(running->key);
  }
  return keys;
}

bool CALayer::blocksUserInteraction() const {
  return std::ranges::any_of(animations_, [](const auto& running) { return running->blocksUserInteraction; });
}

bool CALayer::isAnimating() const {
  if (hidden_) return false;
  return std::ranges::any_of(animations_, [](const auto& running) { return !running->stopped; }) ||
         (mask_ && mask_->isAnimating()) || std::ranges::any_of(sublayers_, &CALayer::isAnimating);
}

namespace {

/// Whether an animation moves only where a layer goes and how much of it shows, not what it looks like.
bool MovesFromOutsideOnly(const CAAnimation& animation) {
  if (!animation.animations.empty()) return std::ranges::all_of(animation.animations, MovesFromOutsideOnly);
  const std::string_view key = animation.keyPath;
  return key == "opacity" || key.starts_with("position") || key.starts_with("transform");
}

}  // namespace

bool CALayer::isAnimatingInside() const {
  if (hidden_) return false;
  const bool ownLookMoves = std::ranges::any_of(
      animations_, [](const auto& running) { return !running->stopped && !MovesFromOutsideOnly(running->animation); });
  return ownLookMoves || (mask_ && mask_->isAnimating()) || std::ranges::any_of(sublayers_, &CALayer::isAnimating);
}

void CALayer::dissolveFromCurrentLook(CAAnimation timing, const UITraitCollection& traits) {
  UIImage look = RenderImage(bounds().size, traits.displayScale, [&](CGContext& context) {
    context.setTraits(traits);
    context.translateCTM(-bounds().origin.x, -bounds().origin.y);
    renderInContext(context);
  });
  timing.keyPath = LayerRenderer::kDissolveKey;
  timing.fromValue = 1.0;
  timing.toValue = 0.0;
  timing.fillMode = CAFillMode::kBackwards;
  addAnimation(std::move(timing), LayerRenderer::kDissolveKey);
  dissolvingLook_ = std::move(look);
}
