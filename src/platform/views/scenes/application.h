#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/views/scenes/scene.h"
#include "platform/views/screen.h"

/// The application as its interface sees it: the scenes the host has connected, every window on every screen, and
/// what the host says of its own kind. Its state and notifications are `foundation::Application`'s. Main thread only.
class UIApplication {
 public:
  static UIApplication& shared();

  UIApplication(const UIApplication&) = delete;
  UIApplication& operator=(const UIApplication&) = delete;

  /// In the order they were connected.
  const std::vector<std::shared_ptr<UIScene>>& connectedScenes() const { return connectedScenes_; }
  /// The connected scenes that show windows, in the same order.
  std::vector<std::shared_ptr<UIWindowScene>> connectedWindowScenes() const;
  /// Does nothing for a scene already connected. The host sets its activation state.
  void connectScene(const std::shared_ptr<UIScene>& scene);
  /// Leaves the scene unattached.
  void disconnectScene(const std::shared_ptr<UIScene>& scene);

  /// The application's windows on every screen, back to front.
  std::vector<std::shared_ptr<UIWindow>> windows() const { return windows_.alive(); }

  /// The window that the application's delegate keeps, if it keeps one; applications that work in scenes usually
  /// keep none.
  std::shared_ptr<UIWindow> delegateWindow() const { return delegateWindow_.lock(); }
  void setDelegateWindow(const std::shared_ptr<UIWindow>& window) { delegateWindow_ = window; }

  /// The name of the application object's class, which tells how the host builds its interface.
  const std::string& className() const { return className_; }
  void setClassName(std::string name) { className_ = std::move(name); }

 private:
  friend class UIWindow;

  UIApplication() = default;

  std::vector<std::shared_ptr<UIScene>> connectedScenes_;
  UIWindowList windows_;
  std::weak_ptr<UIWindow> delegateWindow_;
  std::string className_ = "UIApplication";
};
