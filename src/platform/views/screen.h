#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/traits.h"
#include "util/signal.h"

class UIWindow;

/// Which way up the interface is drawn on the screen.
enum class UIInterfaceOrientation {
  kUnknown = 0,
  kPortrait = 1,
  kPortraitUpsideDown = 2,
  kLandscapeRight = 3,
  kLandscapeLeft = 4
};

constexpr bool UIInterfaceOrientationIsLandscape(UIInterfaceOrientation orientation) {
  return orientation == UIInterfaceOrientation::kLandscapeLeft ||
         orientation == UIInterfaceOrientation::kLandscapeRight;
}

/// The shape of the display. The default is an upright phone.
struct UIScreenGeometry {
  CGSize size = {390, 844};
  UIEdgeInsets safeAreaInsets;
  CGFloat statusBarHeight = 0;

  UIInterfaceOrientation orientation() const {
    return size.width > size.height ? UIInterfaceOrientation::kLandscapeRight : UIInterfaceOrientation::kPortrait;
  }
  bool operator==(const UIScreenGeometry&) const = default;
};

/// The on-screen keyboard is about to take a new height, which is 0 when it hides.
struct UIKeyboardChange {
  CGFloat oldHeight = 0;
  CGFloat height = 0;
  double animationDuration = 0;
};

/// Windows held weakly, in the order they came, handed out back to front.
class UIWindowList {
 public:
  void add(const std::shared_ptr<UIWindow>& window);
  /// Those alive, lowest level first; windows of one level in the order they came.
  std::vector<std::shared_ptr<UIWindow>> alive() const;

 private:
  std::vector<std::weak_ptr<UIWindow>> windows_;
};

/// A display and what the host says about it. Main thread only.
class UIScreen : public std::enable_shared_from_this<UIScreen> {
 public:
  /// The device's own display.
  static UIScreen& main();
  /// Another display, such as one the device is connected to.
  static std::shared_ptr<UIScreen> create();

  UIScreen(const UIScreen&) = delete;
  UIScreen& operator=(const UIScreen&) = delete;

  const UIScreenGeometry& geometry() const { return geometry_; }
  /// Resizes the windows that fill the screen, as a rotation does.
  void setGeometry(const UIScreenGeometry& geometry, double animationDuration = 0);
  CGRect bounds() const { return {{}, geometry_.size}; }
  CGFloat scale() const { return MainScreenScale(); }
  UIInterfaceOrientation interfaceOrientation() const { return geometry_.orientation(); }
  bool isPad() const { return traitCollection().userInterfaceIdiom == UIUserInterfaceIdiom::kPad; }

  CGFloat statusBarHeight() const { return statusBarHidden_ ? 0 : geometry_.statusBarHeight; }
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden);
  /// Carries the new height.
  Signal<CGFloat> statusBarHeightWillChange;
  Signal<> statusBarHiddenDidChange;

  /// The system's traits. Where they are unspecified: a light phone, with size classes that follow the geometry and
  /// the layout direction of the locale.
  UITraitCollection traitCollection() const;
  /// Sets the system's traits and tells every window.
  void setTraits(const UITraitCollection& traits);
  Signal<> contentSizeCategoryDidChange;

  CGFloat keyboardHeight() const { return keyboardHeight_; }
  void setKeyboardHeight(CGFloat height, double animationDuration = 0.25);
  Signal<const UIKeyboardChange&> keyboardWillChange;

  /// The windows on this screen, back to front.
  std::vector<std::shared_ptr<UIWindow>> windows() const { return windows_.alive(); }
  /// The application's window that takes key presses, on whichever screen; null when there is none. Kept by the main
  /// screen.
  std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_.lock(); }
  Signal<> keyWindowDidChange;

 private:
  friend class UIWindow;

  UIScreen() = default;

  UIScreenGeometry geometry_;
  bool statusBarHidden_ = false;
  CGFloat keyboardHeight_ = 0;
  UIWindowList windows_;
  std::weak_ptr<UIWindow> keyWindow_;
};
