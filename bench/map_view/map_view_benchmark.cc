#include <cstdlib>

#include <benchmark/benchmark.h>

#include "local_service/base_map/base_map.h"
#include "local_service/maps/osm_reader.h"
#include "map_framework/map_view/map_view.h"
#include "platform/graphics/context.h"
#include "platform/views/window.h"

namespace {

/// Where half the pieces lie to either side: the middle of town.
TKVPoint2D MedianPoint(const local_service::RoadNetwork& network) {
  std::vector<double> latitudes, longitudes;
  for (const local_service::Piece& piece : network.pieces()) {
    latitudes.push_back(piece.line.front().latitude);
    longitudes.push_back(piece.line.front().longitude);
  }
  std::ranges::sort(latitudes);
  std::ranges::sort(longitudes);
  return TKVPoint2DMakeWithLatLong(latitudes.at(latitudes.size() / 2), longitudes.at(longitudes.size() / 2));
}

/// A phone's frame at one pixel a point, over the extract that VORBEL_MAP names, while the camera turns. The arguments
/// are the zoom and the tilt.
void RenderMap(benchmark::State& state) {
  const char* path = std::getenv("VORBEL_MAP");
  const auto data = local_service::ReadOsmFile(path ? path : "");
  if (!data.ok()) return state.SkipWithError("Set VORBEL_MAP to an OpenStreetMap extract.");
  const local_service::RoadNetwork network(*data);
  const tkvcore::vector::CameraPosition camera(MedianPoint(network), state.range(0),
                                               TKVDegreesToRadians(state.range(1)));

  const auto window = MakeView<UIWindow>();
  const auto view =
      MakeView<TKVMapView>(TKVMapViewOptions{window->bounds(), camera, local_service::BaseMapOf(network)});
  window->addSubview(view);
  window->makeKeyAndVisible();
  CGContext context(window->bounds().size, 1);
  for (auto _ : state) {
    view->map()->gestureHandlerView()->rotateBy(3, window->bounds().center());
    window->render(context);
  }
}
BENCHMARK(RenderMap)->Args({17, 55})->Args({15, 65})->Args({15, 0})->Args({13, 0})->Args({11, 0})->Unit(
    benchmark::kMillisecond);

}  // namespace
