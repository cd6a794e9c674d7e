#pragma once

#include <string>

#include "offline_store/status.h"
#include "proto/offline/rcell_header.pb.h"
#include "proto/tiles/routile.pb.h"

namespace maps_prw_offline::routing {

/// A cell in stored form. The header does not name the data file yet.
struct BuiltRCell {
  RCellHeader header;
  std::string data_file;
};

/// Turns the routing tiles of one cell into a stored cell, with a layer and a slice for each tile. Tiles that
/// contradict themselves, or hold a value that does not fit, are refused as invalid.
StatusOr<BuiltRCell> BuildRCell(const pathfinder::RoutilesForCell& routiles);

}  // namespace maps_prw_offline::routing
