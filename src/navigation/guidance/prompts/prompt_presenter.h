#pragma once

#include <cstddef>
#include <functional>
#include <memory>

class TKVNPromptModel;

/// Shows queued prompts, one at a time.
class TKVNavPromptPresenter {
 public:
  virtual ~TKVNavPromptPresenter() = default;
  /// Null when none is on screen.
  virtual std::shared_ptr<TKVNPromptModel> currentlyPresentedNavPrompt() const = 0;
  /// True drops the prompt.
  virtual bool shouldExpireQueuedPrompt(const TKVNPromptModel& prompt) = 0;
  /// False postpones it.
  virtual bool shouldDisplayQueuedPrompt(const TKVNPromptModel& prompt) = 0;
  virtual void presentNavPrompt(const std::shared_ptr<TKVNPromptModel>& prompt) = 0;
};

/// How a new prompt treats queued ones of its type.
enum class TKVNavPromptQueuePolicy {
  kAppend = 0,
  kReplace = 1,
  kToggle = 2,       ///< It removes them, and is added only when there were none.
  kDeduplicate = 3,  ///< It is dropped when one has its token.
};

/// Holds prompts back until they do not collide with spoken guidance.
class TKVNavPromptScheduler {
 public:
  using PromptVisitor = std::function<void(const std::shared_ptr<TKVNPromptModel>&, size_t index, bool& stop)>;

  virtual ~TKVNavPromptScheduler() = default;
  virtual std::shared_ptr<TKVNavPromptPresenter> promptPresenter() const = 0;
  virtual void setPromptPresenter(std::weak_ptr<TKVNavPromptPresenter> presenter) = 0;
  virtual void enqueueNavPrompt(std::shared_ptr<TKVNPromptModel> prompt, TKVNavPromptQueuePolicy queuePolicy) = 0;
  virtual void enumerateQueuedPromptsWithBlock(const PromptVisitor& block) const = 0;
  virtual void purgePromptQueue() = 0;
  virtual void showQueuedNavPromptIfAppropriate() = 0;
};
