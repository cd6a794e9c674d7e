#include "platform/views/input/link_actions.h"

UILinkActionSheet& UILinkActionSheet::shared() {
  static auto* const sheet = new UILinkActionSheet;
  return *sheet;
}

void UILinkActionSheet::show(std::string url, std::vector<UIMenuItem> actions, const CGRect& targetRect) {
  dismiss();
  url_ = std::move(url);
  actions_ = std::move(actions);
  targetRect_ = targetRect;
}

void UILinkActionSheet::dismiss() {
  if (std::exchange(actions_, {}).empty()) return;
  url_.clear();
  didDismiss.emit();
}

void UILinkActionSheet::chooseAction(size_t index) {
  if (index >= actions_.size()) return;
  const auto action = actions_[index].action;
  dismiss();
  if (action) action();
}
