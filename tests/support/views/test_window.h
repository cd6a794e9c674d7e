#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/views/controllers/view_controller.h"
#include "platform/views/scenes/application.h"
#include "platform/views/window.h"
#include "support/platform/test_platform.h"

/// A white key window on a fresh 390 x 844 screen, with a finger to touch it and a camera to look at it. It is made on
/// the application's one scene, which is connected and active while it lasts; other scenes, the delegate's window and
/// the application's class name are reset before and after. Needs a `TestPlatform`. Points are in
/// the window.
class TestWindow {
 public:
  TestWindow();
  ~TestWindow();

  UIWindow& window() const { return *window_; }
  const std::shared_ptr<UIWindowScene>& scene() const { return scene_; }
  UIViewController& rootController() const { return *window_->rootViewController(); }
  UIView& rootView() const { return *rootController().view(); }

  /// Adds a view to the root view, lays it out and returns it.
  template <typename T>
  std::shared_ptr<T> show(std::shared_ptr<T> view) {
    rootView().addSubview(view);
    window_->layoutIfNeeded();
    return view;
  }
  template <typename T>
  std::shared_ptr<T> show(std::shared_ptr<T> view, const CGRect& frame) {
    view->setFrame(frame);
    return show(std::move(view));
  }

  void setDark(bool dark);
  /// Changes the screen's layout direction, not the locale.
  void setRightToLeft(bool rightToLeft);

  // Each runs the work that it makes ready.
  /// Fingers other than 0 are for gestures of more than one finger.
  void touch(UITouchPhase phase, CGPoint point, UITouchIdentifier finger = 0);
  void tap(CGPoint point) { press(point, 0); }
  void tap(const UIView& view) { tap(centerOf(view)); }
  void press(CGPoint point, double seconds);
  /// Moves at an even speed and lets go without stopping.
  void pan(CGPoint from, CGPoint to, double seconds = 0.2);
  /// Moves slowly and rests before letting go, so nothing is flung.
  void drag(CGPoint from, CGPoint to);

  CGRect frameOf(const UIView& view) const;
  CGPoint centerOf(const UIView& view) const { return frameOf(view).center(); }

  UIImage render() const { return window_->snapshot(); }
  /// The colour on screen now, as 0xAARRGGBB.
  uint32_t pixel(CGPoint point) const;
  void savePNG(const std::filesystem::path& path) const;

  /// The labels that a screen reader would read, in order.
  std::vector<std::string> spokenLabels() const;
  const std::vector<UIAccessibilityNotification>& accessibilityNotifications() const { return notifications_; }
  std::vector<std::string> announcements() const;

 private:
  void moveFinger(CGPoint from, CGPoint to, double seconds);

  std::shared_ptr<UIWindowScene> scene_ = std::make_shared<UIWindowScene>(UIScreen::main());
  std::shared_ptr<UIWindow> window_;
  std::vector<UIAccessibilityNotification> notifications_;
  Observation notificationObservation_;
};

/// The views of a class in a tree, the root included, parents first.
template <typename T>
std::vector<std::shared_ptr<T>> FindViews(UIView& root) {
  std::vector<std::shared_ptr<T>> found;
  if (auto* match = dynamic_cast<T*>(&root)) found.push_back(UIView::shared(match));
  for (const auto& subview : root.subviews()) std::ranges::copy(FindViews<T>(*subview), std::back_inserter(found));
  return found;
}

/// The texts of the labels in a tree that are not hidden, transparent or empty.
std::vector<std::string> VisibleTexts(const UIView& root);

/// A test fixture with stepped time and a window.
class ViewTest : public PlatformTest {
 protected:
  TestWindow screen;
};
