#pragma once

#include <functional>
#include <memory>

#include "display.h"
#include "platform/graphics/context.h"

struct SDL_Window;
union SDL_Event;

namespace drive {

/// Shows a display on the desktop, in real time. The mouse acts as a finger and its wheel zooms.
class DesktopWindow {
 public:
  /// Throws `Failure` where no window can be opened.
  explicit DesktopWindow(const Display& display);
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;
  ~DesktopWindow();

  /// Pumps the desktop's events and the main queue. Returns false if the user closes the window first.
  bool runUntil(const std::function<bool()>& done);

 private:
  void handle(const SDL_Event& event);
  void draw();

  const Display& display_;
  SDL_Window* window_ = nullptr;
  /// Null when all has to be drawn anew.
  std::unique_ptr<CGContext> canvas_;
  bool closed_ = false;
};

}  // namespace drive
