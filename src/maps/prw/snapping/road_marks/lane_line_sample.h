#pragma once

#include <cstdint>

namespace maps_prw_snapping {

/// A point on a lane line that the vehicle sees, in the vehicle's own frame.
struct LaneLineObservationSample {
  float lateral = 0;  ///< Metres to the right.
  float forward = 0;  ///< Metres ahead.
  float angle = 0;    ///< The line's direction in radians: 0 straight ahead, positive to the left.
  float weight = 0;
  uint8_t line_type = 0;
  uint8_t color = 0;
  uint8_t pattern = 0;  ///< A `LaneStripePattern`; 0 when not known.
};

}  // namespace maps_prw_snapping
