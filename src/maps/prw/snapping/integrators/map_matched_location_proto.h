#pragma once

#include "maps/prw/snapping/integrators/integrator_result.h"
#include "proto/snapping/map_matched_location.pb.h"

namespace maps_prw_snapping {

/// The result in a form that no longer depends on the map, and so may leave the snapping queue.
MapMatchedLocationProto CreateMapMatchedLocationProto(const LocationIntegratorResult& result);

}  // namespace maps_prw_snapping
