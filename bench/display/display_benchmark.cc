#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "local_service/base_map/base_map.h"
#include "local_service/local_service.h"
#include "local_service/maps/town.h"
#include "navigation/map/integration/map_view_navigation.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/run_loop.h"
#include "platform/foundation/files.h"
#include "platform/graphics/context.h"
#include "platform/views/window.h"

namespace {

constexpr int kFramesPerSecond = 60;

/// In stepped time the stores' writes run on the thread that draws, which a host's display never waits for, so a disk
/// sync must not count as part of a frame. A folder in memory makes syncs cost next to nothing.
std::filesystem::path StorageFolder() {
  const std::filesystem::path memory = "/dev/shm";
  std::error_code error;
  return std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
}

/// One frame of a 390 x 844 display at one pixel a point, over the first two minutes of the drive through the town. It
/// counts all that the library does in that sixtieth of a second: snapping, guidance, layout and drawing.
void NavigationFrame(benchmark::State& state) {
  std::string storage = StorageFolder() / "vorbel-benchmark-XXXXXX";
  if (!mkdtemp(storage.data())) return state.SkipWithError("No temporary folder.");
  foundation::SetStorageRoot(storage);
  dispatch::UseSteppedTime();
  UIScreen::main().setTraits({.displayScale = 1});
  const local_service::Town town = local_service::BuiltInTown();
  const auto server = std::make_shared<local_service::LocalService>(town.map);
  TKVServices::setTransport(server);
  TKVNavigationServices::setTermsAndConditionsAccepted();

  const auto window = MakeView<UIWindow>();
  const auto mapView = MakeView<TKVMapView>(
      TKVMapViewOptions{.frame = window->bounds(), .baseMap = local_service::BaseMapOf(server->network())});
  window->addSubview(mapView);
  window->makeKeyAndVisible();
  setNavigationEnabled(*mapView, true);
  setShouldDisplaySpeedLimit(*mapView, true);
  locationSimulator(*mapView)->simulateLocationAtCoordinate(town.start);
  navigator(*mapView)->setGuidanceActive(true);
  navigator(*mapView)->setDestinations({*TKVNavigationWaypoint::create(town.destination)}, nullptr);
  dispatch::RunFor(2);
  if (!navigator(*mapView)->currentRouteLeg()) state.SkipWithError("No route.");
  locationSimulator(*mapView)->simulateLocationsAlongExistingRoute();

  CGContext context(window->bounds().size);
  // A display must keep up with every frame, so the slowest one counts as well as the mean.
  double slowestMillis = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    dispatch::RunFor(1.0 / kFramesPerSecond);
    window->render(context);
    slowestMillis = std::max(
        slowestMillis, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["slowest_ms"] = slowestMillis;
  dispatch::DiscardPendingWork();
  std::filesystem::remove_all(storage);
}
BENCHMARK(NavigationFrame)->Iterations(120 * kFramesPerSecond)->Unit(benchmark::kMillisecond);

}  // namespace
