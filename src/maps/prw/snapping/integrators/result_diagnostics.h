#pragma once

#include "maps/prw/snapping/integrators/integrator_result.h"
#include "maps/prw/snapping/metrics.h"

// What an integrator adds to a valid result, or counts of it, for developers and analytics.
namespace maps_prw_snapping {

class LocalRoadMarks;

/// One marker for each lane of the result's road, sized by its probability.
void AddLaneBreadcrumbs(LocationIntegratorResult& result);
void AddRoadMarkBreadsticks(const LocalRoadMarks& marks, prw_mylocation_breadcrumbs::Breadcrumbs& breadcrumbs);

/// The segments that explain why a result is off the selected route.
SegmentDebugInfoBundle DescribeSegments(const LocationIntegratorResult& result);

void CountKindOfRoad(const LocationIntegratorResult& result, Metrics& metrics);
/// For the first result after the routes have changed.
void CountFirstLocationOnRoute(const LocationIntegratorResult& result, Metrics& metrics);

}  // namespace maps_prw_snapping
