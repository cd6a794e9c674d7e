#include <cstdlib>
#include <iostream>

#include <gtest/gtest.h>

#include "guidance_on_map.h"
#include "local_service/base_map/base_map.h"
#include "local_service/local_service.h"
#include "local_service/maps/drawing.h"
#include "navigation/map/integration/map_view_navigation.h"
#include "navigation/map/integration/overlay_button.h"
#include "navigation/ui/speed_limit/speed_limit_view.h"
#include "support/views/test_window.h"

namespace {

/// How far a view sits from the bottom right corner of another, in window points.
std::string GapsToBottomRight(const TestWindow& screen, const UIView& view, const UIView& container) {
  const CGRect inner = screen.frameOf(view);
  const CGRect outer = screen.frameOf(container);
  return std::to_string(static_cast<int>(outer.maxX() - inner.maxX())) + "," +
         std::to_string(static_cast<int>(outer.maxY() - inner.maxY()));
}

template <typename T>
std::shared_ptr<T> Shown(UIView& root) {
  const auto views = FindViews<T>(root);
  return views.empty() ? nullptr : views.front();
}

/// Drives with guidance and the speed limit, then pans the map, and reports where the corner views are.
[[noreturn]] void ShowTheCornerRightToLeft() {
  const TestPlatform platform;
  TestWindow screen;
  screen.setRightToLeft(true);
  const local_service::Drawing map{"A-----------------------------B", {{"AB", "High Street", {{"maxspeed", "50"}}}}};
  const auto server = std::make_shared<local_service::LocalService>(map.map());
  TKVServices::setTransport(server);
  const auto mapView = MakeView<TKVMapView>(TKVMapViewOptions{.baseMap = local_service::BaseMapOf(server->network())});
  mapView->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  screen.show(mapView, screen.window().bounds());
  GuideOnMap(*mapView, map.at('A'), map.at('B'));
  locationSimulator(*mapView)->simulateLocationsAlongExistingRoute();
  dispatch::RunFor(5);
  const UIView& controls = *mapView->settings()->settingsView();
  const auto speedLimit = Shown<TKVNSpeedLimitView>(*mapView);
  if (!speedLimit || speedLimit->frame().size.width == 0) std::exit(1);
  std::cerr << "speed limit " << GapsToBottomRight(screen, *speedLimit, controls);

  screen.drag({100, 620}, {300, 620});
  const auto button = Shown<TKVNOverlayButton>(*mapView);
  if (!button) std::exit(1);
  const bool iconOnTheRight =
      screen.frameOf(*button->iconView()).minX() >= screen.frameOf(*button->titleLabel()).maxX();
  std::cerr << " recenter " << GapsToBottomRight(screen, *button, controls) << " icon on the right " << iconOnTheRight
            << "\n";
  std::exit(0);
}

// The interface's direction is decided once per process, so the display is built in a process of its own that
// runs right to left from the start.
TEST(RightToLeftMapDeathTest, TheSpeedLimitAndTheRecenterButtonSitInTheBottomRightCorner) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ShowTheCornerRightToLeft(), testing::ExitedWithCode(0),
              "speed limit 8,8 recenter 16,16 icon on the right 1");
}

}  // namespace
