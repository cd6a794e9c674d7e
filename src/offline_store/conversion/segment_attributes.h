#pragma once

#include "offline_store/graph/rgraph_segment.h"
#include "proto/tiles/snaptile.pb.h"

// How the notes and lanes of a stored segment become the attributes of a snaptile.
namespace maps_prw_offline::routing {

/// What holds for this direction only.
void CopySegmentNotes(const RGraphSegment& segment, pathfinder::SnaptileSegment& out);
/// What holds for both directions, in the order of the road's polyline.
void CopyRoadNotes(const RGraphSegment& segment, pathfinder::SnaptileSharedSegment& out);
void CopyLanes(const pathfinder::RoutileLaneData& lanes, pathfinder::SnaptileSegment& out);
pathfinder::SnaptileNameSet NameSetOf(const RGraphSegment& segment);

}  // namespace maps_prw_offline::routing
