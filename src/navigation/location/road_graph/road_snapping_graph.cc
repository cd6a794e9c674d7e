#include "navigation/location/road_graph/road_snapping_graph.h"

#include <absl/container/flat_hash_map.h>

using maps_prw_snapping::MapSegmentRef;
using tkvcore::model::Rectangle2D;

TKVPoint2D TKVx_SnaptileGraphSegment::startPoint() const {
  return {cppSegment_->GetStart().x, cppSegment_->GetStart().y};
}

TKVPoint2D TKVx_SnaptileGraphSegment::endPoint() const { return {cppSegment_->GetEnd().x, cppSegment_->GetEnd().y}; }

Rectangle2D TKVx_SnaptileGraphSegment::bound() const {
  Rectangle2D bound = Rectangle2D::MakeAroundPoint(startPoint(), tolerance_);
  bound.UnionWithRectangle(Rectangle2D::MakeAroundPoint(endPoint(), tolerance_));
  return bound;
}

TKVx_SnaptileRoadSnappingGraph::TKVx_SnaptileRoadSnappingGraph(std::vector<MapSegmentRef> refs, int tolerance)
    : cppSegments(std::move(refs)) {
  absl::flat_hash_map<MapSegmentRef, std::shared_ptr<TKVx_SnaptileGraphSegment>> objects;
  for (const MapSegmentRef& ref : cppSegments)
    segments.push_back(objects[ref] = std::make_shared<TKVx_SnaptileGraphSegment>(ref, tolerance));
  for (const MapSegmentRef& ref : cppSegments) {
    for (const MapSegmentRef& next : ref.Connections()) {
      if (const auto found = objects.find(next); found != objects.end())
        objects.at(ref)->connections_.push_back(found->second);
    }
  }
}
