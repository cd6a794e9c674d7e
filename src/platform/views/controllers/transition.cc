#include "platform/views/controllers/transition.h"

#include <utility>

void UIViewControllerTransitionCoordinator::animateAlongsideTransition(std::function<void()> changes,
                                                                       std::function<void()> completion) {
  if (changes) animations_.push_back(std::move(changes));
  if (completion) completions_.push_back(std::move(completion));
}

void UIViewControllerTransitionCoordinator::runAnimations() {
  for (const auto& changes : std::exchange(animations_, {})) changes();
}

void UIViewControllerTransitionCoordinator::runCompletions() {
  runAnimations();  // Those that joined too late to be animated.
  for (const auto& completion : std::exchange(completions_, {})) completion();
}
