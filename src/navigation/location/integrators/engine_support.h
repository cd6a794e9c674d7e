#pragma once

#include <cstdint>
#include <string>

#include "maps/prw/snapping/integrators/core_location_filter.h"
#include "maps/prw/snapping/metrics.h"
#include "proto/snapping/snapping_parameters.pb.h"

class TKVAnalyticsLogging;
class TKVCoreClientParameters;

/// Setting the snapping engine up from the client parameters, and reporting how it did.
namespace directions_location_roadsnapping {

maps_prw_snapping::CoreLocationFilter CoreLocationFilterForClientParams(const TKVCoreClientParameters& params);

/// The defaults, for bytes that do not parse.
prw::SnappingParameters ParseSnappingParameters(const std::string& bytes);

/// The user time of the calling thread; 0 when it cannot be read.
int64_t GetThreadUserCpuMs();

/// The analytics counter of a histogram, or -1.
int32_t GetCounter(maps_prw_snapping_metrics::MetricsHistogram histogram);

/// Moves the counts from `metrics` to `logger`, and counts the time that the engine took unless that is negative.
void ReportMapTrackingResultAnalytics(maps_prw_snapping::Metrics& metrics, int64_t cpuMs, TKVAnalyticsLogging& logger);

}  // namespace directions_location_roadsnapping
