#include "platform/views/controllers/navigation_item.h"

void UINavigationItem::setTitle(std::string title) {
  title_ = std::move(title);
  didChange.emit(Property::kTitle);
}

void UINavigationItem::setTitleView(std::shared_ptr<UIView> view) {
  titleView_ = std::move(view);
  didChange.emit(Property::kTitleView);
}

void UINavigationItem::setLeftBarButtonItems(Items items) {
  std::erase(items, nullptr);
  left_ = std::move(items);
  didChange.emit(Property::kLeftBarButtonItems);
}

void UINavigationItem::setRightBarButtonItems(Items items) {
  std::erase(items, nullptr);
  right_ = std::move(items);
  didChange.emit(Property::kRightBarButtonItems);
}
