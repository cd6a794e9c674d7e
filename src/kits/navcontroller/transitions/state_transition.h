#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "kits/navcontroller/navigation/navigation_state.h"

class TKVx_XUBUINavigationController;
class TKVx_XUBUINavigationStateTransition;

/// Told when a transition has run to its end.
class TKVx_XUBUINavigationStateTransitionDelegate {
 public:
  virtual void transitionHasCompleted(TKVx_XUBUINavigationStateTransition& transition) = 0;

 protected:
  ~TKVx_XUBUINavigationStateTransitionDelegate() = default;
};

/// Moves the navigation controller from one state to the next. It always runs to its end; one asked for meanwhile
/// waits as its next transition.
class TKVx_XUBUINavigationStateTransition {
 public:
  using State = std::shared_ptr<TKVx_XUBUINavigationState>;

  virtual ~TKVx_XUBUINavigationStateTransition() = default;

  virtual void performTransitionAnimated(bool animated, std::function<void()> completion) = 0;
  /// Joins the end of the chain of waiting transitions.
  virtual void setNextTransition(std::shared_ptr<TKVx_XUBUINavigationStateTransition> transition, bool animated) = 0;
  virtual void updateControllerHierarchyWithViewControllerStack(
      const std::vector<std::shared_ptr<UIViewController>>& stack) = 0;
  virtual void notifyControllerDelegateOfPushPopAnimated(bool animated) = 0;
  virtual std::string description() const = 0;

  virtual const State& currentState() const = 0;
  virtual const State& nextState() const = 0;
  virtual bool isPush() const = 0;
  virtual bool preCompositeWasPush() const = 0;
  virtual void setPreCompositeWasPush(bool push) = 0;
  /// The state whose controller a composite that ends in a pop reports as popped: that of its last pop.
  virtual void setPreCompositePoppedState(State state) = 0;
  virtual const std::shared_ptr<TKVx_XUBUINavigationStateTransition>& nextTransition() const = 0;
  virtual bool nextTransitionIsAnimated() const = 0;
};
