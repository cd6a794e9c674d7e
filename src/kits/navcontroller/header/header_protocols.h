#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/views/controllers/navigation_item.h"
#include "platform/views/screen.h"
#include "platform/views/view.h"

/// A header or footer that lays itself out for the interface orientation that the navigation controller gives it.
class TKVx_XUBUIView {
 public:
  virtual UIInterfaceOrientation interfaceOrientation() const = 0;
  virtual void setInterfaceOrientation(UIInterfaceOrientation orientation) = 0;

 protected:
  ~TKVx_XUBUIView() = default;
};

/// A header that the navigation controller keeps in step with its controller's title and navigation item.
class TKVx_XUBUINavigationUpdatableHeaderView {
 public:
  using Items = UINavigationItem::Items;

  virtual void updateWithTitle(const std::string& title, const UINavigationItem& item) = 0;
  virtual void viewControllerDidUpdateTitle(const std::string& title, const std::string& navigationItemTitle) = 0;
  /// Null clears the title view.
  virtual void viewControllerDidUpdateTitleView(const std::shared_ptr<UIView>& titleView) = 0;
  virtual void setLeftBarButtonItems(const Items& items, bool animated) = 0;
  virtual void setRightBarButtonItems(const Items& items, bool animated) = 0;
  /// The item at that index of its side has changed one property.
  virtual void leftBarButtonItemAtIndex(size_t index, const UIBarButtonItem& item,
                                        UIBarButtonItem::Property changed) = 0;
  virtual void rightBarButtonItemAtIndex(size_t index, const UIBarButtonItem& item,
                                         UIBarButtonItem::Property changed) = 0;

 protected:
  ~TKVx_XUBUINavigationUpdatableHeaderView() = default;
};

/// A header that animates the change to the next screen's header itself. Each call gets that header.
class TKVx_XUBUINavigationHeaderViewTransition {
 public:
  /// Shown above the content while the headers change; null for none.
  virtual std::shared_ptr<UIView> containerViewForTransitionToHeaderView(UIView& /*header*/) { return nullptr; }
  virtual void willTransitionToHeaderView(UIView& /*header*/, bool /*isPush*/, double /*duration*/) {}
  /// How the screens move while the header changes, when it cares; the duration stays the transition's.
  virtual std::optional<UIViewAnimation> animationOptionsForTransitionToHeaderView(UIView& /*header*/,
                                                                                   bool /*isPush*/) {
    return std::nullopt;
  }
  virtual void animateTransitionToHeaderView(UIView& /*header*/, bool /*isPush*/) {}
  virtual void didTransitionToHeaderView(UIView& /*header*/, bool /*isPush*/) {}

 protected:
  ~TKVx_XUBUINavigationHeaderViewTransition() = default;
};
