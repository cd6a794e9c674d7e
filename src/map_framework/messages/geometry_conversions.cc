#include "map_framework/messages/geometry_conversions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "util/saturating_cast.h"

namespace {

constexpr double kE6 = 1e6;
constexpr double kE7 = 1e7;

int32_t ToFixedPoint(double degrees, double scale) {
  return util::SaturatingCast<int32_t>(std::round(degrees * scale));
}

}  // namespace

TKVx_QELVLatLng TKVLatLngProtoFromCoordinate(TKVCoordinate coordinate) {
  TKVx_QELVLatLng message;
  message.set_lat(coordinate.latitude);
  message.set_lng(coordinate.longitude);
  return message;
}

TKVCoordinate TKVCoordinateFromLatLngProto(const TKVx_QELVLatLng& message) { return {message.lat(), message.lng()}; }

TKVx_PRWMapPointProto TKVMapPointProtoFromCoordinate(TKVCoordinate coordinate) {
  TKVx_PRWMapPointProto message;
  message.set_latitude_e6(ToFixedPoint(coordinate.latitude, kE6));
  message.set_longitude_e6(ToFixedPoint(coordinate.longitude, kE6));
  return message;
}

TKVCoordinate TKVCoordinateFromMapPointProto(const TKVx_PRWMapPointProto& message) {
  return {message.latitude_e6() / kE6, message.longitude_e6() / kE6};
}

TKVFeatureID TKVFeatureIDMakeFromProto(const TKVx_LOCUFeatureIdProto& message) {
  return {message.cell_id(), message.fprint()};
}

TKVx_QELVBuildingLevel TKVBuildingLevelProtoFromLevelRef(const TKVIndoorLevelRef& level) {
  TKVx_QELVBuildingLevel message;
  message.set_feature_id(TKVFeatureIDToString(level.levelID));
  message.set_number(level.levelNumber);
  return message;
}

// The sums and differences are unsigned because a step across the 180° meridian overflows 32 bits.

TKVPolyline2D::Ptr TKVPolylineFromCompactPolyline(const TKVx_QELVDCompactPolyline& message) {
  const int count = std::min(message.latitude_e7_diff_size(), message.longitude_e7_diff_size());
  std::vector<TKVCoordinate> coordinates;
  coordinates.reserve(count);
  uint32_t latitude = 0;
  uint32_t longitude = 0;
  for (int i = 0; i < count; ++i) {
    latitude += message.latitude_e7_diff(i);
    longitude += message.longitude_e7_diff(i);
    coordinates.push_back({static_cast<int32_t>(latitude) / kE7, static_cast<int32_t>(longitude) / kE7});
  }
  return TKVPolyline2D::polylineWithCoordinates(coordinates);
}

TKVx_QELVDCompactPolyline TKVCompactPolylineFromCoordinates(std::span<const TKVCoordinate> coordinates) {
  TKVx_QELVDCompactPolyline message;
  uint32_t previousLatitude = 0;
  uint32_t previousLongitude = 0;
  for (const TKVCoordinate coordinate : coordinates) {
    const uint32_t latitude = ToFixedPoint(coordinate.latitude, kE7);
    const uint32_t longitude = ToFixedPoint(coordinate.longitude, kE7);
    message.add_latitude_e7_diff(static_cast<int32_t>(latitude - previousLatitude));
    message.add_longitude_e7_diff(static_cast<int32_t>(longitude - previousLongitude));
    previousLatitude = latitude;
    previousLongitude = longitude;
  }
  return message;
}
