#pragma once

#include <filesystem>
#include <memory>

#include "navigation/map/integration/map_view_navigation.h"
#include "navigation/ui/directions_list/directions_list_controller.h"
#include "options.h"
#include "platform/views/controls/button.h"
#include "platform/views/scenes/application.h"
#include "platform/views/window.h"

namespace drive {

/// The application's views: a map that fills the screen and, when they can be used, a button for the list of steps.
/// They are shown in the application's one scene, which is active on the main screen while they last.
class Display {
 public:
  Display(const DisplayOptions& options, std::shared_ptr<const TKVBaseMap> roads);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  void showSession(const std::shared_ptr<TKVNavigationSession>& session);

  // The screen, on which the library may put windows of its own, such as that of the terms.
  bool needsRender() const;
  void render(CGContext& context) const;
  void sendTouch(UITouchPhase phase, CGPoint point) const;
  /// As two fingers would.
  void zoomBy(float levels, CGPoint focus) const;
  /// Throws `Failure` when the file cannot be written.
  void savePicture(const std::filesystem::path& path) const;

 private:
  void addStepList(const std::shared_ptr<TKVNavigator>& navigator);
  void showStepList(bool show);

  const DisplayOptions options_;
  std::shared_ptr<UIWindowScene> scene_ = std::make_shared<UIWindowScene>(UIScreen::main());
  std::shared_ptr<UIWindow> window_;
  std::shared_ptr<TKVMapView> mapView_;
  TKVNavigationDirectionsListController::Ptr stepList_;
  std::shared_ptr<UIButton> stepsButton_;
  Observation stepsTaps_;
};

}  // namespace drive
