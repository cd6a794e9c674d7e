#include "platform/views/layers/transaction.h"

#include "platform/dispatch/queue.h"

namespace {

thread_local CATransaction* gInnermost = nullptr;
thread_local int gLastChain = 0;

}  // namespace

void AnimationCompletion::release(bool finished) {
  finished_ = finished_ && finished;
  if (--holds_ > 0) return;
  dispatch::MainQueue().async([completion = std::move(completion_), all = finished_] { completion(all); });
}

void AnimationCompletion::holdFor(const std::shared_ptr<AnimationCompletion>& completion, double seconds) {
  completion->hold();
  dispatch::MainQueue().after(seconds, [completion] { completion->release(true); });
}

CATransaction::CATransaction(Options options)
    : options_(std::move(options)), outer_(gInnermost), chain_(options_.chainsChanges ? ++gLastChain : currentChain()) {
  if (options_.completion) completion_ = std::make_shared<AnimationCompletion>(std::move(options_.completion));
  gInnermost = this;
}

CATransaction::~CATransaction() {
  gInnermost = outer_;
  if (completion_) completion_->release(true);
}

void CATransaction::lastAtLeast(double seconds) const {
  if (!(seconds > 0)) return;
  for (const CATransaction* scope = this; scope; scope = scope->outer_) {
    if (scope->completion_) AnimationCompletion::holdFor(scope->completion_, seconds);
  }
}

const CATransaction::Options* CATransaction::animating() {
  const Options* innermost = nullptr;
  for (const CATransaction* scope = gInnermost; scope; scope = scope->outer_) {
    if (scope->options_.disableActions) return nullptr;
    if (!innermost && scope->options_.animation) innermost = &scope->options_;
  }
  return innermost;
}

int CATransaction::currentChain() { return gInnermost ? gInnermost->chain_ : 0; }

std::vector<std::shared_ptr<AnimationCompletion>> CATransaction::holdCompletions() {
  std::vector<std::shared_ptr<AnimationCompletion>> completions;
  for (const CATransaction* scope = gInnermost; scope; scope = scope->outer_) {
    if (!scope->completion_) continue;
    scope->completion_->hold();
    completions.push_back(scope->completion_);
  }
  return completions;
}
