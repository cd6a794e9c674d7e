#pragma once

#include <filesystem>
#include <mutex>
#include <string>

// Posted on the default centre, with the application as sender.
inline constexpr char UIApplicationDidBecomeActiveNotification[] = "UIApplicationDidBecomeActiveNotification";
inline constexpr char UIApplicationWillResignActiveNotification[] = "UIApplicationWillResignActiveNotification";
inline constexpr char UIApplicationDidEnterBackgroundNotification[] = "UIApplicationDidEnterBackgroundNotification";
inline constexpr char UIApplicationWillEnterForegroundNotification[] = "UIApplicationWillEnterForegroundNotification";
inline constexpr char UIApplicationWillTerminateNotification[] = "UIApplicationWillTerminateNotification";
inline constexpr char UIApplicationDidReceiveMemoryWarningNotification[] =
    "UIApplicationDidReceiveMemoryWarningNotification";

namespace foundation {

/// In the foreground and taking input, in the foreground but not taking it, or out of sight.
enum class ApplicationState { kActive, kInactive, kBackground };

/// What the host says about itself.
struct ApplicationInfo {
  std::string identifier = "com.vorbel.host";
  std::string name = "Vorbel";
  std::string version = "1.0";
  std::filesystem::path resourcePath = {};  ///< The folder of the host's own files, if it has one.
  bool isExtension = false;                 ///< Whether it runs inside another application's interface.
};

/// The host application. The host reports changes on the main thread; any thread may read.
class Application {
 public:
  static Application& shared();

  /// Defaults until the host sets its own.
  ApplicationInfo info() const;
  void setInfo(ApplicationInfo info);

  /// Active at first.
  ApplicationState state() const;
  bool isActive() const { return state() == ApplicationState::kActive; }
  /// Moves to `state`, by way of the inactive state, posting the notification of each step.
  void setState(ApplicationState state);

  // Each posts its notification.
  void reportMemoryWarning();
  void reportTermination();

 private:
  void store(ApplicationState state);
  void post(const char* name) const;

  mutable std::mutex mutex_;
  ApplicationInfo info_;
  ApplicationState state_ = ApplicationState::kActive;
};

}  // namespace foundation
