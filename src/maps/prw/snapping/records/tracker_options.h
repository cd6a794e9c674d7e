#pragma once

#include <cstdint>

#include "proto/snapping/dev_params.pb.h"

namespace prw {
class SnappingParameters;
}

namespace maps_prw_snapping {

/// The product that the engine is built into, which picks some defaults. Only this library's own has a name; the
/// others are numbered from 0 to 15.
enum class BuildFlavor : int { kNavigation = 14 };

/// The engine keeps no process-wide flavor: each options record takes its own.
inline void SetRuntimeFlavor(BuildFlavor, bool, bool) {}

/// The switches of a tracker, which it also hands to its hypotheses and observations.
struct MapLocationTrackerOptions {
  explicit MapLocationTrackerOptions(BuildFlavor flavor = BuildFlavor::kNavigation,
                                     const prw::SnappingParameters* params = nullptr);

  int32_t max_hypotheses = 50;
  int32_t hypothesis_pool_size = 500;  ///< The pool holds at most 32767; a larger size counts as that.
  bool flavor_flag = false;
  /// On-road hypotheses also track the offset across the road, and lane boundary observations apply.
  bool lane_level_hypotheses = false;
  /// Whether a gap between fixes is left alone rather than read as a loss of signal.
  bool suppress_gps_signal_inference = false;
  bool use_off_segment_hypotheses = false;
  bool stay_on_road_in_tunnels = true;
  bool use_pressure_observations = false;
  bool use_heading_for_on_road_likelihood = true;
  /// Whether a hypothesis that moves backwards may turn onto the opposite carriageway.
  bool clone_to_sibling_segments = true;
  bool use_long_batch_window = false;
  bool disable_off_segment_hypotheses = false;
  /// On a bend, a bearing may be off by this share of the angle that the road turns over its own width.
  float bearing_observation_flat_top_strength = 0;
  DevParams dev_params;
};

}  // namespace maps_prw_snapping
