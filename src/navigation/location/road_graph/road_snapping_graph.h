#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "map_framework/geometry/rectangle2d.h"
#include "maps/prw/snapping/segments/map_segment_ref.h"
#include "platform/foundation/error.h"

/// One direction of a straight piece of road.
class TKVx_RoadSnappingGraphSegment {
 public:
  using Connections = std::vector<std::weak_ptr<const TKVx_RoadSnappingGraphSegment>>;

  virtual ~TKVx_RoadSnappingGraphSegment() = default;
  virtual TKVPoint2D startPoint() const = 0;
  virtual TKVPoint2D endPoint() const = 0;
  virtual tkvcore::model::Rectangle2D bound() const = 0;
  virtual double bearing() const = 0;
  /// The segments of the same graph that follow this one.
  virtual const Connections& connections() const = 0;
};

/// The roads of an area.
struct TKVx_RoadSnappingGraph {
  std::vector<std::shared_ptr<const TKVx_RoadSnappingGraphSegment>> segments;
};

/// A segment of the snaptile map, which it keeps alive.
class TKVx_SnaptileGraphSegment final : public TKVx_RoadSnappingGraphSegment {
 public:
  /// The bound reaches `tolerance` world units beyond the segment.
  TKVx_SnaptileGraphSegment(maps_prw_snapping::MapSegmentRef cppSegment, int tolerance)
      : cppSegment_(std::move(cppSegment)), tolerance_(tolerance) {}

  TKVPoint2D startPoint() const override;
  TKVPoint2D endPoint() const override;
  tkvcore::model::Rectangle2D bound() const override;
  double bearing() const override { return TKVPoint2DBearingToPoint(startPoint(), endPoint()); }
  const Connections& connections() const override { return connections_; }
  const maps_prw_snapping::MapSegmentRef& cppSegment() const { return cppSegment_; }

  bool operator==(const TKVx_SnaptileGraphSegment& other) const { return cppSegment_ == other.cppSegment_; }
  template <typename H>
  friend H AbslHashValue(H state, const TKVx_SnaptileGraphSegment& segment) {
    return H::combine(std::move(state), segment.cppSegment_);
  }

 private:
  friend struct TKVx_SnaptileRoadSnappingGraph;

  maps_prw_snapping::MapSegmentRef cppSegment_;
  int tolerance_;
  Connections connections_;
};

/// A road graph built from the segments of loaded road tiles, which it keeps alive.
struct TKVx_SnaptileRoadSnappingGraph : TKVx_RoadSnappingGraph {
  /// Connects the segments among themselves, so it must run on their map's queue.
  TKVx_SnaptileRoadSnappingGraph(std::vector<maps_prw_snapping::MapSegmentRef> refs, int tolerance);

  std::vector<maps_prw_snapping::MapSegmentRef> cppSegments;
};

/// The road graph around a place, as far as the loaded tiles reach.
struct TKVDSnaptileGraphResult {
  std::shared_ptr<const TKVx_RoadSnappingGraph> graph;  ///< Null on error.
  int32_t snaptileIdsNotFound = 0;                      ///< How many tiles were missing and have been asked for.
  std::optional<foundation::Error> error;
};
