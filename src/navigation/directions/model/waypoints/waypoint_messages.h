#pragma once

#include "map_framework/messages/waypoint.pb.h"
#include "navigation/directions/model/waypoints/waypoint.h"

class TKVCoreClientParameters;

/// Whether the server is asked to name the place at the waypoint's position.
bool TKVDWaypointSupportsReverseGeocoding(const TKVDWaypoint& waypoint);

TKVx_QELVDWaypointQuery TKVDWaypointQueryProtoFromWaypoint(const TKVDWaypoint& waypoint,
                                                           const TKVCoreClientParameters& parameters);

// These give null for a message that names no place. `device` is where the device was when the request was made.

TKVDWaypoint::Ptr TKVDWaypointFromWaypointQuery(const TKVx_QELVDWaypointQuery& query, TKVCoordinate device);
TKVDWaypoint::Ptr TKVDWaypointFromLocationProto(const TKVx_QELVDWaypointLocation& location, TKVCoordinate device);
TKVDWaypoint::Ptr TKVDWaypointFromWaypointResult(const TKVx_QELVDWaypointResult& result, TKVCoordinate device);

/// What replaces a requested waypoint now that the server has found it; null when it stays as it is.
TKVDWaypoint::Ptr TKVDRefinedWaypointWithWaypointResult(const TKVDWaypoint& requested,
                                                        const TKVx_QELVDWaypointResult& result, TKVCoordinate device);
