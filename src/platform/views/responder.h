#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/views/accessibility.h"
#include "platform/views/input/touch.h"
#include "util/signal.h"

inline constexpr char UIKeyInputEscape[] = "\x1b";
inline constexpr char UIKeyInputReturn[] = "\r";

/// A key the responder handles, named by the text it types or one of the `UIKeyInput` constants above.
struct UIKeyCommand {
  std::string input;
  std::function<void()> action;
};

/// What views and view controllers share: their life cycle, and a chain along which unhandled input travels.
/// Main thread only.
///
/// Each is made by `MakeView` or `MakeController`. A constructor may build subviews and use `guarded` and `observe`;
/// what needs `shared` or a subclass's overrides belongs in `setUp`.
class UIResponder : public UIAccessibilityElement, public std::enable_shared_from_this<UIResponder> {
 public:
  UIResponder(const UIResponder&) = delete;
  UIResponder& operator=(const UIResponder&) = delete;
  ~UIResponder() override;

  /// The owning pointer: `shared(this)`. Null during construction and destruction.
  template <typename T>
  static std::shared_ptr<T> shared(T* object) {
    const auto owner = object ? object->weak_from_this().lock() : nullptr;
    return owner ? std::shared_ptr<T>(owner, object) : nullptr;
  }

  /// Wraps a callback that captures `this`: it keeps the object alive while it runs and does nothing once it is gone.
  template <typename Callback>
  auto guarded(Callback callback) const {
    return [life = std::weak_ptr(life_), callback = std::move(callback)](auto&&... arguments) {
      const auto responder = life.lock();
      if (!responder) return;
      const auto self = (*responder)->weak_from_this().lock();
      if (self || !(*responder)->constructed_) callback(std::forward<decltype(arguments)>(arguments)...);
    };
  }

  /// Observes a signal for as long as this object lives. The callback may capture `this`.
  template <typename Callback, typename... Args>
  void observe(const Signal<Args...>& signal, Callback callback) {
    observations_.push_back(signal.observe(guarded(std::move(callback))));
  }

  virtual UIResponder* nextResponder() const { return nullptr; }

  // Unless overridden, each passes the touch to the next responder.
  virtual void touchesBegan(const UITouch& touch);
  virtual void touchesMoved(const UITouch& touch);
  virtual void touchesEnded(const UITouch& touch);
  virtual void touchesCancelled(const UITouch& touch);

  static UIResponder* firstResponder();
  bool isFirstResponder() const { return firstResponder() == this; }
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();

  virtual std::vector<UIKeyCommand> keyCommands() { return {}; }
  /// Runs the first command for `input` along the chain from here. Returns whether there was one.
  bool performKeyCommand(const std::string& input);

  /// Used by `MakeView` and `MakeController`.
  template <typename T, typename... Args>
  static std::shared_ptr<T> make(Args&&... arguments) {
    const Making making;
    auto object = std::make_shared<T>(std::forward<Args>(arguments)...);
    UIResponder& responder = *object;
    responder.constructed_ = true;
    responder.setUp();
    return object;
  }

 protected:
  UIResponder();

  /// Runs once, straight after the constructor. An override calls its base first.
  virtual void setUp() {}

 private:
  /// Lets the constructor tell that it was reached through `make`.
  struct Making {
    Making();
    ~Making();
  };

  bool constructed_ = false;
  std::shared_ptr<const UIResponder*> life_;
  std::vector<Observation> observations_;
};
