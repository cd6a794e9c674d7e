#pragma once

#include <cstdint>
#include <string>

#include "maps/prw/geometry/world_units.h"
#include "platform/location/coordinate.h"

/// Latitude and longitude in degrees.
using TKVCoordinate = CLLocationCoordinate2D;

inline constexpr TKVCoordinate kTKVCoordinateInvalid = kCLLocationCoordinate2DInvalid;
inline constexpr double kTKVCoordinateEarthMeanRadiusMeters = maps_prw_geometry::kEarthRadiusMeters;

constexpr bool TKVCoordinateIsValid(TKVCoordinate coordinate) { return CLLocationCoordinate2DIsValid(coordinate); }
constexpr bool TKVCoordinatesAreEqual(TKVCoordinate a, TKVCoordinate b) { return a == b; }
constexpr bool TKVCoordinatesAreValidAndEqual(TKVCoordinate a, TKVCoordinate b) {
  return TKVCoordinateIsValid(a) && a == b;
}

/// Whether neither latitude nor longitude differs by more than `degrees`.
bool TKVCoordinatesAreClose(TKVCoordinate a, TKVCoordinate b, double degrees);

/// The great-circle distance in metres.
double TKVCoordinatesDistance(TKVCoordinate a, TKVCoordinate b);

/// The squared distance in square metres on a flat earth: good for up to some tens of kilometres.
double TKVCoordinatesFastDistanceSquared(TKVCoordinate a, TKVCoordinate b);

template <typename Archive>
void ArchiveFields(Archive& archive, TKVCoordinate& coordinate) {
  archive("latitude", coordinate.latitude);
  archive("longitude", coordinate.longitude);
}

uint64_t TKVCoordinateHash(TKVCoordinate coordinate);

/// "(48.858400, 2.294500)"
std::string TKVCoordinateToDebugString(TKVCoordinate coordinate);
