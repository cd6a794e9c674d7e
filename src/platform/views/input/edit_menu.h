#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "util/signal.h"

/// The standard entries of an edit menu, in the order that a menu offers them.
enum class UIEditAction { kCut, kCopy, kPaste, kDelete };
inline constexpr UIEditAction kUIEditActions[] = {UIEditAction::kCut, UIEditAction::kCopy, UIEditAction::kPaste,
                                                  UIEditAction::kDelete};
/// The entry's title, as the menu shows it.
std::string UIEditActionTitle(UIEditAction action);

/// An entry the application adds to the edit menu.
struct UIMenuItem {
  std::string title;
  std::function<void()> action;
};

/// The edit menu and the clipboard, as state that the host shows and operates. Main thread only.
class UIMenuController {
 public:
  static UIMenuController& shared();

  /// The target is in screen coordinates. An animated change is one that the host fades in or out.
  void showMenu(std::vector<UIMenuItem> items, const CGRect& targetRect, bool animated = false);
  void hideMenu(bool animated = false);
  /// Runs an item's action and hides the menu.
  void chooseItem(size_t index);
  bool isMenuVisible() const { return !items_.empty(); }
  const std::vector<UIMenuItem>& menuItems() const { return items_; }
  const CGRect& targetRect() const { return targetRect_; }
  /// Whether the latest showing or hiding was animated.
  bool lastChangeAnimated() const { return lastChangeAnimated_; }
  Signal<> didHideMenu;

  std::string pasteboardString;

 private:
  std::vector<UIMenuItem> items_;
  CGRect targetRect_;
  bool lastChangeAnimated_ = false;
};
