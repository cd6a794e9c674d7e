#pragma once

/// Answers for a view while an edit menu is shown over it.
class TKVx_DRUXUIResponderDelegate {
 public:
  virtual bool canBecomeFirstResponder() const = 0;
  virtual bool canPerformCopy() const = 0;
  virtual void copy() = 0;

 protected:
  ~TKVx_DRUXUIResponderDelegate() = default;
};

/// A view that leaves the edit menu to a delegate. Its `canBecomeFirstResponder` asks the delegate too.
class TKVx_DRUXUIResponderForwarder {
 public:
  /// The delegate clears it before it goes.
  TKVx_DRUXUIResponderDelegate* responderDelegate = nullptr;

  bool canPerformCopy() const { return responderDelegate && responderDelegate->canPerformCopy(); }
  void copy() const {
    if (responderDelegate) responderDelegate->copy();
  }

 protected:
  ~TKVx_DRUXUIResponderForwarder() = default;
};
