#pragma once

#include <map>
#include <memory>

#include "offline_store/graph/rgraph_segment.h"
#include "proto/tiles/snaptile.pb.h"

namespace maps_prw_offline::routing {

/// Gives the snaptile of a stored cell: the one that it holds whole, or one built from its road graph.
class SnaptileConverter {
 public:
  SnaptileConverter(const RCell& cell, pathfinder::RoutileType routile_type)
      : cell_(cell), routile_type_(routile_type) {}

  /// Fails when the cell lacks a layer or cannot be read.
  StatusOr<std::unique_ptr<pathfinder::Snaptile>> Convert() &&;

 private:
  Status ParseStoredTile();
  Status BuildTile();
  void AddHeader();
  Status AddSharedSegments();
  Status AddSegment(const RGraphSegment& segment);
  void AddArcs(const RGraphSegment& segment, pathfinder::SnaptileSegment& out) const;
  int NameSetIndexOf(const RGraphSegment& segment);
  void AddExternalRefs();
  void AddGeometry();
  void AddTileRecords();

  const RCell& cell_;
  const pathfinder::RoutileType routile_type_;
  std::unique_ptr<pathfinder::Snaptile> tile_ = std::make_unique<pathfinder::Snaptile>();
  std::map<int, int> name_sets_by_note_set_;
};

}  // namespace maps_prw_offline::routing
