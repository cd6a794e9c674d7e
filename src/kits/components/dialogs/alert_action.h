#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/views/controls/button.h"

/// Only theming gives it a look.
enum class FLXActionEmphasis { kLow = 0, kMedium = 1, kHigh = 2 };

/// One button of an alert.
class TKVx_FLXAlertAction {
 public:
  using Handler = std::function<void(TKVx_FLXAlertAction&)>;

  TKVx_FLXAlertAction(std::string title, FLXActionEmphasis emphasis, Handler handler)
      : title_(std::move(title)), emphasis_(emphasis), tapHandler_(std::move(handler)) {}
  static std::shared_ptr<TKVx_FLXAlertAction> actionWithTitle(std::string title, FLXActionEmphasis emphasis,
                                                              Handler handler) {
    return std::make_shared<TKVx_FLXAlertAction>(std::move(title), emphasis, std::move(handler));
  }
  static std::shared_ptr<TKVx_FLXAlertAction> actionWithTitle(std::string title, Handler handler = {}) {
    return actionWithTitle(std::move(title), FLXActionEmphasis::kLow, std::move(handler));
  }

  const std::string& title() const { return title_; }
  FLXActionEmphasis emphasis() const { return emphasis_; }
  const Handler& tapHandler() const { return tapHandler_; }
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string identifier) { accessibilityIdentifier_ = std::move(identifier); }
  /// On at first: the handler runs once the alert has gone. Otherwise it runs at once, and the alert stays.
  bool dismissOnAction() const { return dismissOnAction_; }
  void setDismissOnAction(bool dismisses) { dismissOnAction_ = dismisses; }

  /// The copy always dismisses.
  std::shared_ptr<TKVx_FLXAlertAction> copy() const;
  bool operator==(const TKVx_FLXAlertAction& other) const {
    return title_ == other.title_ && emphasis_ == other.emphasis_;
  }

 private:
  std::string title_;
  FLXActionEmphasis emphasis_;
  Handler tapHandler_;
  std::string accessibilityIdentifier_;
  bool dismissOnAction_ = true;
};

/// An alert's actions in order, and the button that has been made for each. Lookups go by identity.
class TKVx_FLXAlertActionManager {
 public:
  using Action = std::shared_ptr<TKVx_FLXAlertAction>;
  using Button = std::shared_ptr<UIButton>;

  const std::vector<Action>& actions() const { return actions_; }
  void addAction(Action action) { actions_.push_back(std::move(action)); }
  bool hasAction(const Action& action) const { return std::ranges::find(actions_, action) != actions_.end(); }

  /// Chooses the class of the buttons that are made from now on.
  bool isPYXButtonEnabled() const { return pyxButtonEnabled_; }
  void setPYXButtonEnabled(bool enabled) { pyxButtonEnabled_ = enabled; }

  Button buttonForAction(const Action& action) const;
  Action actionForButton(const UIButton& button) const;
  /// Without the actions that have no button yet.
  std::vector<Button> buttonsInActionOrder() const;
  /// The action's button, made now if it has none.
  Button createButtonForAction(const Action& action, std::function<void(UIButton&)> didTap);
  /// A button for the action that the manager does not keep: each tap calls `didTap` with it.
  Button makeButtonForAction(const TKVx_FLXAlertAction& action, std::function<void(UIButton&)> didTap) const;

 private:
  /// The manager does not keep an action alive through its button: once the action is gone, so is the entry.
  struct Entry {
    const TKVx_FLXAlertAction* key;
    std::weak_ptr<TKVx_FLXAlertAction> action;
    Button button;
    Observation taps;
  };
  std::vector<Entry>::const_iterator entryFor(const TKVx_FLXAlertAction* action) const;

  std::vector<Action> actions_;
  /// Made with `mutable` so that lookups can drop the entries of actions that have gone.
  mutable std::vector<Entry> buttons_;
  bool pyxButtonEnabled_ = false;
};
