#include "platform/foundation/application.h"

#include "platform/foundation/notification_center.h"

namespace foundation {

Application& Application::shared() {
  static auto* const application = new Application;
  return *application;
}

ApplicationInfo Application::info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

void Application::setInfo(ApplicationInfo info) {
  std::lock_guard lock(mutex_);
  info_ = std::move(info);
}

ApplicationState Application::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void Application::setState(ApplicationState newState) {
  const ApplicationState oldState = state();
  if (newState == oldState) return;
  if (oldState == ApplicationState::kActive) post(UIApplicationWillResignActiveNotification);
  if (oldState == ApplicationState::kBackground) post(UIApplicationWillEnterForegroundNotification);
  store(newState);
  if (newState == ApplicationState::kActive) post(UIApplicationDidBecomeActiveNotification);
  if (newState == ApplicationState::kBackground) post(UIApplicationDidEnterBackgroundNotification);
}

void Application::reportMemoryWarning() { post(UIApplicationDidReceiveMemoryWarningNotification); }

void Application::reportTermination() { post(UIApplicationWillTerminateNotification); }

void Application::store(ApplicationState state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

void Application::post(const char* name) const { NotificationCenter::defaultCenter().post(name, this); }

}  // namespace foundation
