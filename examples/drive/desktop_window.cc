#include "desktop_window.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>

#include "failure.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/run_loop.h"

namespace drive {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr float kZoomLevelsPerNotch = 0.25;

CGPoint ToPoints(int x, int y) { return {x / MainScreenScale(), y / MainScreenScale()}; }

int ToPixels(CGFloat points) { return static_cast<int>(points * MainScreenScale()); }

bool HasDesktop() {
  const auto isSet = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
  return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

}  // namespace

DesktopWindow::DesktopWindow(const Display& display) : display_(display) {
  const CGSize size = UIScreen::main().bounds().size;
  // Without a desktop SDL would fall back on a window that nobody can see. Asked before SDL, whose probing of the
  // desktops would print lines of its own.
  if (!HasDesktop() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 ||
      SDL_GetCurrentVideoDriver() == std::string_view("offscreen")) {
    throw Failure(kBadInput, "--window: there is no desktop to open it on");
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window_ = SDL_CreateWindow("Vorbel Navigation", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ToPixels(size.width),
                             ToPixels(size.height), SDL_WINDOW_RESIZABLE);
  if (!window_) throw Failure(kBadInput, std::string("--window: ") + SDL_GetError());
}

DesktopWindow::~DesktopWindow() {
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopWindow::runUntil(const std::function<bool()>& done) {
  while (!closed_ && !done()) {
    const double nextFrame = dispatch::MonotonicSeconds() + kFrameSeconds;
    for (SDL_Event event; SDL_PollEvent(&event);) handle(event);
    dispatch::RunPending();
    if (!canvas_ || display_.needsRender()) draw();
    dispatch::RunFor(std::max(0.0, nextFrame - dispatch::MonotonicSeconds()));
  }
  return !closed_;
}

void DesktopWindow::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      display_.sendTouch(event.button.state == SDL_PRESSED ? UITouchPhase::kBegan : UITouchPhase::kEnded,
                         ToPoints(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.state & SDL_BUTTON_LMASK)
        display_.sendTouch(UITouchPhase::kMoved, ToPoints(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEWHEEL:
      display_.zoomBy(kZoomLevelsPerNotch * event.wheel.preciseY, ToPoints(event.wheel.mouseX, event.wheel.mouseY));
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        const CGPoint corner = ToPoints(event.window.data1, event.window.data2);
        UIScreen::main().setGeometry({.size = {corner.x, corner.y}});
      }
      canvas_ = nullptr;
      break;
  }
}

void DesktopWindow::draw() {
  if (!canvas_) canvas_ = std::make_unique<CGContext>(UIScreen::main().bounds().size);
  display_.render(*canvas_);
  const Bitmap* pixels = canvas_->bitmap();
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!pixels || !surface) return;
  SDL_ConvertPixels(std::min(pixels->width(), surface->w), std::min(pixels->height(), surface->h),
                    SDL_PIXELFORMAT_RGB888, pixels->bytes().data(), pixels->bytesPerRow(), surface->format->format,
                    surface->pixels, surface->pitch);
  SDL_UpdateWindowSurface(window_);
}

}  // namespace drive
