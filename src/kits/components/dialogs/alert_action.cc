#include "kits/components/dialogs/alert_action.h"

#include "kits/components/buttons/pyx_button.h"
#include "map_framework/components/buttons/button.h"

std::shared_ptr<TKVx_FLXAlertAction> TKVx_FLXAlertAction::copy() const {
  auto action = actionWithTitle(title_, emphasis_, tapHandler_);
  action->setAccessibilityIdentifier(accessibilityIdentifier_);
  return action;
}

auto TKVx_FLXAlertActionManager::entryFor(const TKVx_FLXAlertAction* action) const
    -> std::vector<Entry>::const_iterator {
  std::erase_if(buttons_, [](const Entry& each) { return each.action.expired(); });
  return std::ranges::find(buttons_, action, &Entry::key);
}

auto TKVx_FLXAlertActionManager::buttonForAction(const Action& action) const -> Button {
  if (!action) return nullptr;
  const auto entry = entryFor(action.get());
  return entry == buttons_.end() ? nullptr : entry->button;
}

auto TKVx_FLXAlertActionManager::actionForButton(const UIButton& button) const -> Action {
  std::erase_if(buttons_, [](const Entry& each) { return each.action.expired(); });
  const auto entry = std::ranges::find(buttons_, &button, [](const Entry& each) { return each.button.get(); });
  return entry == buttons_.end() ? nullptr : entry->action.lock();
}

auto TKVx_FLXAlertActionManager::buttonsInActionOrder() const -> std::vector<Button> {
  std::erase_if(buttons_, [](const Entry& each) { return each.action.expired(); });
  std::vector<Button> buttons;
  for (const Action& action : actions_) {
    if (Button button = buttonForAction(action)) buttons.push_back(std::move(button));
  }
  return buttons;
}

auto TKVx_FLXAlertActionManager::makeButtonForAction(const TKVx_FLXAlertAction& action,
                                                     std::function<void(UIButton&)> didTap) const -> Button {
  const Button button = pyxButtonEnabled_ ? Button(MakeView<TKVx_PYXButton>()) : MakeView<TKVx_FLXButton>();
  button->setTitle(action.title());
  button->setAccessibilityIdentifier(action.accessibilityIdentifier());
  if (didTap) button->observe(button->tapped, [&sender = *button, didTap = std::move(didTap)] { didTap(sender); });
  return button;
}

auto TKVx_FLXAlertActionManager::createButtonForAction(const Action& action, std::function<void(UIButton&)> didTap)
    -> Button {
  if (!action) return nullptr;
  if (Button existing = buttonForAction(action)) return existing;
  const Button button = makeButtonForAction(*action, {});
  buttons_.push_back({action.get(), action, button,
                      button->tapped.observe([&sender = *button, didTap = std::move(didTap)] { didTap(sender); })});
  return button;
}
