#pragma once

#include <memory>

#include "map_framework/geometry/coordinate.h"

class TKVMapRendering;
class TKVMapView;

/// A pin on the map. The map holds it for as long as it is shown.
class TKVMarker : public std::enable_shared_from_this<TKVMarker> {
 public:
  explicit TKVMarker(TKVCoordinate position) : position_(position) {}
  static std::shared_ptr<TKVMarker> markerWithPosition(TKVCoordinate position) {
    return std::make_shared<TKVMarker>(position);
  }

  TKVCoordinate position() const { return position_; }
  /// Null takes it off its map.
  void setMap(const TKVMapView* mapView);

 private:
  TKVCoordinate position_;
  std::weak_ptr<TKVMapRendering> map_;
};
