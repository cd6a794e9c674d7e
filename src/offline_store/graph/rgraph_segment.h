#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "maps/pathfinder/offline/client/feature_category.h"
#include "offline_store/graph/rgraph_node.h"
#include "proto/tiles/routile_lanes.pb.h"

class S2LatLng;

namespace maps_prw_offline::routing {

class RGraphPDataNoteIterator;

/// The kinds of note that route descriptions ask for.
enum class PDataNoteType {
  kNone = 0,
  kRouteName = 1,
  kSign = 2,
  kBorderLocation = 3,
  kToll = 4,
  kLicensePlateRestriction = 5,
  kFerryBoat = 6,
  kFerryTrain = 7,
  kPortName = 8,
  kIntersectionName = 9,
  kPrivateRoad = 10,
  kManeuverAttributes = 11,
  kUnused = 12,
  kRoadBeacon = 13,
};

/// One direction of a stored road: a cheap handle that does not own its cell. What cannot be read answers as absent.
class RGraphSegment {
 public:
  RGraphSegment() = default;
  RGraphSegment(const RCell* cell, int index) : cell_(cell), index_(index) {}

  const RCell* cell() const { return cell_; }
  int index() const { return index_; }
  RGraphNode node() const { return {cell_, index_}; }
  /// Null when there is no such segment.
  const RCellSegment* record() const { return cell_ ? cell_->segments().Get(index_) : nullptr; }
  /// The segment that this one repeats, or else itself; none when that cannot be read.
  RGraphSegment main_segment() const;

  /// In the direction of travel. A point without an altitude gets 0.
  void AppendPolylineWithAltitudes(std::vector<S2LatLng>* points, std::vector<double>* altitudes) const;
  void AppendPolyline(std::vector<S2LatLng>* points) const { AppendPolylineWithAltitudes(points, nullptr); }
  float length_meters() const;

  std::optional<FeatureId> GetFeatureId() const;
  std::optional<uint64_t> GetFeatureFprint() const;
  std::string country_code() const;
  /// Equal for the segments of one cell and country that share their names.
  uint64_t name_set_country_unique_id() const { return CountryUniqueId(record() ? record()->route_name_note_set : 0); }
  /// Makes an id that is unique within this segment's cell and country unique everywhere.
  uint64_t CountryUniqueId(uint32_t local_id) const;

  bool UsageInCategory(korvad::Category category) const;
  bool HasPDataNotes(PDataNoteType type) const;
  std::unique_ptr<RGraphPDataNoteIterator> CreateNoteIterator(PDataNoteType type) const;

  /// The segment's lanes. Each connection that names its following segment, or whose arc leads to one, also carries
  /// that segment (a main segment, or an index past the cell's own that names an external reference) and the
  /// segment's identifier across cells. None when the segment has no lanes or they cannot be read.
  std::optional<pathfinder::RoutileLaneData> GetLaneData() const;

  /// The main segments that follow, also in other cells, less this road the other way.
  std::vector<RGraphSegment> GetOutgoingSegments() const;

  // Stored cells hold roads for cars, and do not say more than their notes do.
  bool HasPedestrianUsage() const { return false; }
  bool IsIndoor() const { return false; }
  bool IsContinuedBy(const RGraphSegment&) const { return false; }
  bool IsMajorHighway() const { return false; }
  bool IsPriorityNonTraffic() const { return false; }

 private:
  int country_index() const;

  const RCell* cell_ = nullptr;
  int index_ = -1;
  mutable std::optional<float> length_meters_;
};

}  // namespace maps_prw_offline::routing
