#include "map_framework/map_view/marker.h"

#include "map_framework/map_view/map_view.h"

void TKVMarker::setMap(const TKVMapView* mapView) {
  const auto self = shared_from_this();
  if (const auto old = std::exchange(map_, {}).lock()) {
    std::erase(old->markers_, self);
    old->setNeedsDisplay();
  }
  if (!mapView) return;
  map_ = mapView->map();
  mapView->map()->markers_.push_back(self);
  mapView->map()->setNeedsDisplay();
}
