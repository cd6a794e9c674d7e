#pragma once

#include "proto/offline/rcell_index.pb.h"

namespace maps_prw_offline::routing {

inline constexpr int kIndexFormatVersion = 8;
inline constexpr int kCellFormatVersion = 11;
inline constexpr int kDefaultSuperblockZoom = 9;

/// The zoom of the superblock grid, which an index need not state.
inline int SuperblockZoom(const RCellIndex& index) {
  return index.has_superblock_zoom() ? index.superblock_zoom() : kDefaultSuperblockZoom;
}

}  // namespace maps_prw_offline::routing
