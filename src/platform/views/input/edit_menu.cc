#include "platform/views/input/edit_menu.h"

UIMenuController& UIMenuController::shared() {
  static auto* const controller = new UIMenuController;
  return *controller;
}

void UIMenuController::showMenu(std::vector<UIMenuItem> items, const CGRect& targetRect, bool animated) {
  items_ = std::move(items);
  targetRect_ = targetRect;
  lastChangeAnimated_ = animated;
}

void UIMenuController::hideMenu(bool animated) {
  if (std::exchange(items_, {}).empty()) return;
  lastChangeAnimated_ = animated;
  didHideMenu.emit();
}

void UIMenuController::chooseItem(size_t index) {
  if (index >= items_.size()) return;
  if (const auto action = items_[index].action) action();
  hideMenu();
}

std::string UIEditActionTitle(UIEditAction action) {
  switch (action) {
    case UIEditAction::kCut:
      return "Cut";
    case UIEditAction::kCopy:
      return "Copy";
    case UIEditAction::kPaste:
      return "Paste";
    case UIEditAction::kDelete:
      return "Delete";
  }
  return "";
}
