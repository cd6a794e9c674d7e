#pragma once

#include "map_framework/messages/places.pb.h"

// Cameras described by their height above a round earth. All angles are in degrees.

/// The altitude in metres from which an arc of the earth fills a field of view; NaN when either is 0.
double TKVDAltitudeForSpan(double span, double fovAngle);

/// The field of view of the screen dimension that is `aspectRatio` times as long.
double TKVDOtherDimensionFOVAngleForFOVAngle(double fovAngle, double aspectRatio);

/// The altitude in metres from which both spans around a centre can be seen; NaN when either is 0.
double TKVDAltitudeForCenter(double centerLatitude, double centerLongitude, double latitudeSpan, double longitudeSpan,
                             double aspectRatio, double verticalFOVAngle);

/// A camera 10 km above a place, for a request that has no map to take one from.
TKVx_QELVCamera TKVDMinimalCameraAtCoords(double latitude, double longitude);
