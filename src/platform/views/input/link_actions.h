#pragma once

#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/views/input/edit_menu.h"
#include "util/signal.h"

/// The actions offered for a link that was pressed and held, as state that the host shows and operates, like the
/// edit menu. It shows the link's address above its actions. Main thread only.
class UILinkActionSheet {
 public:
  static UILinkActionSheet& shared();

  /// The target is the link's box in screen coordinates. A sheet already shown is dismissed first.
  void show(std::string url, std::vector<UIMenuItem> actions, const CGRect& targetRect);
  void dismiss();
  /// Dismisses the sheet, then runs the action.
  void chooseAction(size_t index);
  bool isVisible() const { return !actions_.empty(); }
  const std::string& url() const { return url_; }
  const std::vector<UIMenuItem>& actions() const { return actions_; }
  const CGRect& targetRect() const { return targetRect_; }
  Signal<> didDismiss;

 private:
  std::string url_;
  std::vector<UIMenuItem> actions_;
  CGRect targetRect_;
};
