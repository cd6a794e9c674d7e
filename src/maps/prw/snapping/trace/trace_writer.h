#pragma once

#include <optional>
#include <vector>

#include "maps/prw/snapping/trace/snapping_tracer.h"
#include "proto/traces/snapping_trace.pb.h"

namespace maps_prw_snapping {

/// Writes the trace of `window`, events in time order, after the lasting state in `baseline`. Positions are measured
/// from the first located event, and the routes are clipped to a box around the located events. Empty when no event
/// of the window has a position. `observation_extras_format` is the tracer's.
std::optional<logs_prw::SnappingTrace> WriteSnappingTrace(const SnappingTracer::Baseline& baseline,
                                                          const std::vector<SnappingTracer::StashedEvent>& window,
                                                          bool observation_extras_format);

}  // namespace maps_prw_snapping
