#pragma once

#include <memory>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/numeric/int128.h>

#include "maps/prw/snapping/segments/segment_bases.h"
#include "maps/prw/snapping/tiles/snaptile_map.h"
#include "maps/prw/snapping/tiles/tile_id.h"

namespace pathfinder {
class Snaptile;
}

namespace maps_prw_snapping {

class LocalRoadMarks;

/// The positions of road beacons by their ids.
using BeaconTable = absl::flat_hash_map<absl::uint128, geometry3d::Point2<int>>;

/// One tile of the road graph as the map holds it, decoded at road level or at lane level.
class GenericSnaptile : public MapSegmentOwner {
 public:
  virtual bool IsLoadedSuccessfully() const = 0;
  virtual const SnaptileId& snaptile_id() const = 0;
  virtual std::vector<MapSegmentRef> GetAllSegments() const = 0;

  /// The first map segment of a road segment of the tile's message, or null.
  virtual MapSegmentRef GetHeadSegment(int segment_index, int lane_index) const = 0;
  /// The same, for a driver who arrives from `from`, which may be null.
  virtual MapSegmentRef GetHeadSegment(int segment_index, int lane_index,
                                       const SnaptileMap::ExternalSegmentRef* from) const;

  virtual void AppendSegmentsInBounds(const maps_prw_geometry::M2CellUnion& bounds,
                                      std::vector<MapSegmentRef>* out) const = 0;
  virtual void AppendSegmentsStartingInBounds(const maps_prw_geometry::M2CellUnion& bounds,
                                              std::vector<MapSegmentRef>* out) const = 0;

  virtual std::shared_ptr<GenericSnaptile> GetReplacementTile() const;
  virtual void AssociateWithSnaptileMap(SnaptileMap* map) = 0;
  virtual void AddLocalRoadMarks(LocalRoadMarks* marks) const;
  virtual std::string ShortDebugString() const;

  const BeaconTable& beacons() const { return beacons_; }
  /// The map's tile-set generation when the tile joined it; for debug text only.
  void set_load_index(int index) { load_index_ = index; }

 protected:
  void DecodeBeacons(const pathfinder::Snaptile& message);

 private:
  BeaconTable beacons_;
  int load_index_ = -1;
};

/// Stands for a tile that could not be fetched.
class InvalidSnaptile final : public GenericSnaptile {
 public:
  explicit InvalidSnaptile(const SnaptileId& id) : id_(id) {}

  using GenericSnaptile::GetHeadSegment;

  bool IsLoadedSuccessfully() const override { return false; }
  const SnaptileId& snaptile_id() const override { return id_; }
  std::vector<MapSegmentRef> GetAllSegments() const override { return {}; }
  MapSegmentRef GetHeadSegment(int, int) const override { return {}; }
  void AppendSegmentsInBounds(const maps_prw_geometry::M2CellUnion&, std::vector<MapSegmentRef>*) const override {}
  void AppendSegmentsStartingInBounds(const maps_prw_geometry::M2CellUnion&,
                                      std::vector<MapSegmentRef>*) const override {}
  void AssociateWithSnaptileMap(SnaptileMap*) override {}
  std::string ShortDebugString() const override;

 private:
  SnaptileId id_;
};

}  // namespace maps_prw_snapping
