#pragma once

#include <optional>
#include <string>

#include "offline_store/cells/fixed_records.h"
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

/// The stored form of a tile's arc; nothing when the arc contradicts itself or a modifier does not fit.
std::optional<RCellArc> ConvertArc(const pathfinder::RoutileArc& source);

/// The tile's arc again from its stored form: target, cost, expansion index, the two flags and the modifiers kept with
/// the arc. A modifier shared through the cell's table is not part of the arc and is left out.
pathfinder::RoutileArc RebuildArc(const RCellArc& arc);

}  // namespace maps_prw_offline::routing
