#include "offline_store/conversion/dataset_conversion.h"

namespace maps_prw_offline::routing {

pathfinder::SnaptileDatasetMetadata ConvertRoutileToSnaptileMetadata(
    const pathfinder::RoutileDatasetMetadata& routile) {
  pathfinder::SnaptileDatasetMetadata snaptile;
  if (routile.has_version()) snaptile.set_version(routile.version());
  if (routile.has_tiling()) {
    pathfinder::SnaptileTilingMetadata& tiling = *snaptile.mutable_tiling();
    if (routile.tiling().has_level()) tiling.set_level(routile.tiling().level());
    if (routile.tiling().has_value_11()) tiling.set_value_11(routile.tiling().value_11());
  }
  if (routile.has_routile_type()) snaptile.set_routile_type(routile.routile_type());
  if (routile.value_8() != pathfinder::DATASET_VALUE5_0) snaptile.set_value_5(routile.value_8());
  if (routile.has_rank()) snaptile.set_rank(routile.rank());
  if (routile.has_routing_version()) *snaptile.mutable_routing_version() = routile.routing_version();
  return snaptile;
}

pathfinder::SnaptileDatasetMetadata SnaptileMetadataOf(const DatasetEntry& dataset) {
  return dataset.has_snaptile_dataset_metadata() ? dataset.snaptile_dataset_metadata()
                                                 : ConvertRoutileToSnaptileMetadata(dataset.routile_dataset_metadata());
}

}  // namespace maps_prw_offline::routing
