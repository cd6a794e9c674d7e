#include "maps/prw/snapping/records/tracker_options.h"

#include <algorithm>

#include "proto/snapping/snapping_parameters.pb.h"

namespace maps_prw_snapping {
namespace {

bool HasLongBatchWindow(BuildFlavor flavor) {
  constexpr int kFlavors[] = {0, 1, 2, 3, 6, 7, 8, 11, 12, 13, 15};
  return std::ranges::binary_search(kFlavors, static_cast<int>(flavor));
}

}  // namespace

MapLocationTrackerOptions::MapLocationTrackerOptions(BuildFlavor flavor, const prw::SnappingParameters* params)
    : flavor_flag(HasLongBatchWindow(flavor)),
      use_pressure_observations(params != nullptr && params->use_atmospheric_pressure()),
      use_long_batch_window(HasLongBatchWindow(flavor)) {}

}  // namespace maps_prw_snapping
