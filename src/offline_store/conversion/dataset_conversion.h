#pragma once

#include "proto/offline/rcell_index.pb.h"

namespace maps_prw_offline::routing {

/// Describes the snaptiles that are built from a routing dataset.
pathfinder::SnaptileDatasetMetadata ConvertRoutileToSnaptileMetadata(const pathfinder::RoutileDatasetMetadata& routile);

/// Describes the snaptiles of a stored dataset of either kind.
pathfinder::SnaptileDatasetMetadata SnaptileMetadataOf(const DatasetEntry& dataset);

}  // namespace maps_prw_offline::routing
