#pragma once

#include <memory>
#include <string>

#include "platform/dispatch/queue.h"
#include "platform/views/input/touch_router.h"
#include "platform/views/screen.h"
#include "platform/views/view.h"

class UIViewController;
class UIWindowScene;

// Windows are stacked by level, a higher one over a lower.
inline constexpr CGFloat UIWindowLevelNormal = 0;
inline constexpr CGFloat UIWindowLevelStatusBar = 1000;
inline constexpr CGFloat UIWindowLevelAlert = 2000;

/// The root of a view tree, where the host feeds in input and takes out pictures. It starts hidden.
class UIWindow : public UIView {
 public:
  /// On the main screen, with no scene.
  explicit UIWindow(const CGRect& frame = UIScreen::main().bounds());
  /// On the scene's screen, which it fills.
  explicit UIWindow(UIWindowScene& scene);
  ~UIWindow() override;

  UIScreen& screen() const { return *screen_; }
  /// Null for a window made without one, or once the scene is gone.
  std::shared_ptr<UIWindowScene> windowScene() const { return windowScene_.lock(); }

  /// Its view fills the window.
  const std::shared_ptr<UIViewController>& rootViewController() const { return rootViewController_; }
  void setRootViewController(std::shared_ptr<UIViewController> controller);

  /// Normal at first.
  CGFloat windowLevel() const { return windowLevel_; }
  void setWindowLevel(CGFloat level) { windowLevel_ = level; }
  /// The key window is the one that receives keys. There is at most one. When it is hidden or goes, the frontmost
  /// window still shown on its screen becomes key, or none when no other is shown there.
  bool isKeyWindow() const { return UIScreen::main().keyWindow().get() == this; }
  void makeKeyWindow();
  /// Also shows it.
  void makeKeyAndVisible();
  void setHidden(bool hidden) override;

  /// Reports what a finger does, at a point of the window.
  void sendTouch(UITouchPhase phase, CGPoint location, UITouchIdentifier finger = 0);
  /// A tap on the status bar: the one shown scroll view that scrolls to the top does so.
  void sendStatusBarTap();
  /// Offers a key to the first responder or, without one, to the frontmost controller. Returns whether it was taken.
  bool sendKey(const std::string& input);

  /// Lays out and draws the window as it is shown now, over whatever the context holds.
  void render(CGContext& context);
  /// Whether `render` would draw something other than it did last time.
  bool needsRender();

  UIEdgeInsets safeAreaInsets() const override { return screen_->geometry().safeAreaInsets; }

 protected:
  void setUp() override;

 private:
  friend class UIScreen;

  void layerNeedsUpdate() override;
  void update();
  void followScreen(const CGRect& frame, double animationDuration);
  void passKeyOn();

  std::shared_ptr<UIScreen> screen_;
  std::weak_ptr<UIWindowScene> windowScene_;
  std::shared_ptr<UIViewController> rootViewController_;
  TouchRouter touches_;
  dispatch::ScheduledTask pendingUpdate_;
  CGFloat windowLevel_ = UIWindowLevelNormal;
  uint64_t renderedRevision_ = 0;
  bool updating_ = false;
};
