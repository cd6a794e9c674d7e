#pragma once

#include <span>

#include "map_framework/geometry/coordinate.h"
#include "map_framework/geometry/feature_id.h"
#include "map_framework/geometry/polyline2d.h"
#include "map_framework/messages/places.pb.h"

// Between the servers' messages and the map's geometry.

TKVx_QELVLatLng TKVLatLngProtoFromCoordinate(TKVCoordinate coordinate);
TKVCoordinate TKVCoordinateFromLatLngProto(const TKVx_QELVLatLng& message);

/// Rounds to micro-degrees.
TKVx_PRWMapPointProto TKVMapPointProtoFromCoordinate(TKVCoordinate coordinate);
TKVCoordinate TKVCoordinateFromMapPointProto(const TKVx_PRWMapPointProto& message);

TKVFeatureID TKVFeatureIDMakeFromProto(const TKVx_LOCUFeatureIdProto& message);

TKVx_QELVBuildingLevel TKVBuildingLevelProtoFromLevelRef(const TKVIndoorLevelRef& level);

/// Where the two lists of differences are of unequal length, the surplus is ignored.
TKVPolyline2D::Ptr TKVPolylineFromCompactPolyline(const TKVx_QELVDCompactPolyline& message);
TKVx_QELVDCompactPolyline TKVCompactPolylineFromCoordinates(std::span<const TKVCoordinate> coordinates);
