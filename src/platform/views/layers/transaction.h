#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/views/layers/animation.h"

/// Runs a completion, from the main queue, once the last animation that holds it has let go.
class AnimationCompletion {
 public:
  explicit AnimationCompletion(std::function<void(bool finished)> completion) : completion_(std::move(completion)) {}

  void hold() { ++holds_; }
  void release(bool finished);
  /// Holds it for a time, as an animation of nothing would.
  static void holdFor(const std::shared_ptr<AnimationCompletion>& completion, double seconds);
  bool isHeldByOthers() const { return holds_ > 1; }

 private:
  std::function<void(bool)> completion_;
  int holds_ = 1;  // At first by its transaction.
  bool finished_ = true;
};

/// A scope that governs the layer changes made and the animations added inside it. Scopes nest. Main thread only.
/// Outside every scope that has an `animation`, a change to a layer shows at once.
///
///     const CATransaction transaction({.completion = [](bool finished) { ... }});
class CATransaction {
 public:
  struct Options {
    /// Changes show at once, even inside a view animation.
    bool disableActions = false;
    /// The timing with which changes are animated; `UIView::animate` is the usual way to set it.
    std::optional<CAAnimation> animation;
    /// Whether the animated views still take touches.
    bool allowsUserInteraction = true;
    /// Its changes are consecutive keyframes: a second change of a property follows the first instead of replacing it.
    bool chainsChanges = false;
    /// Runs when every animation begun in the scope has ended; `finished` is false if one was cut short.
    std::function<void(bool finished)> completion;
  };

  explicit CATransaction(Options options);
  ~CATransaction();
  CATransaction(const CATransaction&) = delete;
  CATransaction& operator=(const CATransaction&) = delete;

  /// Delays the completions of this scope and those around it by at least `seconds`.
  void lastAtLeast(double seconds) const;
  /// Whether an animation has begun in this scope, which has to have a completion.
  bool hasAnimations() const { return completion_ && completion_->isHeldByOthers(); }

  /// The options with which a change would be animated now; null when it would show at once.
  static const Options* animating();
  /// Tells one chain of keyframes from another; 0 outside all of them.
  static int currentChain();
  /// The completions of all open scopes, each held once more.
  static std::vector<std::shared_ptr<AnimationCompletion>> holdCompletions();

 private:
  Options options_;
  CATransaction* outer_;
  int chain_;
  std::shared_ptr<AnimationCompletion> completion_;
};
