#pragma once

#include <functional>
#include <utility>

/// A callback with one argument; like `TKVx_Closure`, it may run more than once only if it is repeatable.
template <typename Argument>
class Callback1 {
 public:
  virtual ~Callback1() = default;

  virtual bool IsRepeatable() const { return false; }
  virtual void CheckIsRepeatable() const {}
  virtual void Run(Argument argument) = 0;
};

/// A function as a repeatable callback.
template <typename Argument>
class RepeatableCallback1 final : public Callback1<Argument> {
 public:
  explicit RepeatableCallback1(std::function<void(Argument)> function) : function_(std::move(function)) {}

  bool IsRepeatable() const override { return true; }
  void Run(Argument argument) override { function_(argument); }

 private:
  std::function<void(Argument)> function_;
};
