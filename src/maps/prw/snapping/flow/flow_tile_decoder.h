#pragma once

#include <memory>

#include "maps/prw/snapping/tiles/patchwork_snaptile_map_options.h"

namespace maps_prw_snapping {

/// The `FlowLineTileDecoder` that makes `FlowLineSnaptile`s.
std::shared_ptr<GenericSnaptile> DecodeFlowLineTile(const SnaptileId& id, const pathfinder::Snaptile& snaptile,
                                                    const LaneTile* lane_tile,
                                                    const PatchworkSnaptileMapOptions& options, const Fuzzer& fuzzer);

}  // namespace maps_prw_snapping
