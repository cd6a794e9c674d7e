#pragma once

#include "map_framework/messages/location.pb.h"
#include "navigation/directions/model/location/location.h"

// A location as requests carry it.

/// Where the device is.
TKVx_LOCULocationDescriptor LocationDescriptorForLocation(const TKVDLocation& location);
/// Where the device is on the route being driven.
TKVx_LOCULocationDescriptor RouteSnappedLocationDescriptorForLocation(const TKVDLocation& location);
/// Where a route should start.
TKVx_LOCULocationDescriptor DirectionsStartLocationDescriptorForLocation(const TKVDLocation& location);
