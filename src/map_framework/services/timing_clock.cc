#include "map_framework/services/timing_clock.h"

#include "map_framework/services/registry.h"

std::shared_ptr<TKVTimingClock> TKVx_InjectTKVTimingClock() {
  return TKVx_QNVRegistry::shared().serviceOrDefault<TKVTimingClock>();
}
