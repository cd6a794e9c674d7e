#pragma once

#include "maps/prw/snapping/segments/map_segment.h"

namespace maps_prw_snapping {

/// A place where the measured altitude contradicts the map's. Altitudes are in metres.
struct MapVersusSensorInconsistency {
  MapSegment::ExportId export_id;
  float sensor_altitude = 0;
  float sensor_altitude_sd = 0;
  float map_altitude = 0;
};

}  // namespace maps_prw_snapping
