#pragma once

#include <cstdint>
#include <vector>

#include "map_framework/map_view/callouts/callout_spans.h"
#include "platform/graphics/geometry.h"

namespace tkvcore::vector {

/// What the placement of every callout takes into account. The map reads it in each frame, on the main thread, so it
/// needs no lock. Rectangles are in the map view's points.
struct CalloutSharedState {
  PolylineSpanCalculator calculator;
  int64_t selected_route = -1;
  /// For each route, the world units of its line that lie behind the user.
  std::vector<float> route_offsets;
  /// Places that no callout covers.
  std::vector<model::Point2D> placemarks;
  /// Callouts stay inside it; while it is empty, inside the view.
  CGRect callout_viewport;
  /// No callout overlaps these.
  std::vector<CGRect> callout_exclusion_frames;
  /// Only a callout whose options allow it overlaps these.
  std::vector<CGRect> callout_occlusion_frames;
};

}  // namespace tkvcore::vector
