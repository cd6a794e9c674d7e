#pragma once

#include <memory>
#include <vector>

#include "platform/views/screen.h"

/// How far a scene is on screen and taking input.
enum class UISceneActivationState {
  kUnattached = -1,
  kForegroundActive = 0,
  kForegroundInactive = 1,
  kBackground = 2,
};

/// One instance of the application's interface, which the host connects to the application. This base stands for
/// the kinds that show no windows. Main thread only.
class UIScene : public std::enable_shared_from_this<UIScene> {
 public:
  UIScene() = default;
  virtual ~UIScene() = default;
  UIScene(const UIScene&) = delete;
  UIScene& operator=(const UIScene&) = delete;

  /// Unattached until the host says otherwise, and again once it is disconnected.
  UISceneActivationState activationState() const { return activationState_; }
  void setActivationState(UISceneActivationState state) { activationState_ = state; }

 private:
  UISceneActivationState activationState_ = UISceneActivationState::kUnattached;
};

/// A scene that shows windows on one screen. Windows made on it take the screen's bounds.
class UIWindowScene : public UIScene {
 public:
  explicit UIWindowScene(UIScreen& screen);

  UIScreen& screen() const { return *screen_; }
  /// The windows made on it that are alive, back to front.
  std::vector<std::shared_ptr<UIWindow>> windows() const { return windows_.alive(); }

 private:
  friend class UIWindow;

  std::shared_ptr<UIScreen> screen_;
  UIWindowList windows_;
};
