#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pathfinder {
class LatLngProto;
}

/// The coding of road geometry: each value is a signed prefix varint of its difference from the one before. Encoders
/// append to their output. Decoders return false when the bytes are cut short, keeping what they have appended.
namespace pathfinder::routile_polyline {

/// In units of 1e-5 degree. Longitudes lie in (-180, 180] degrees.
struct LatLng {
  int32_t lat = 0;
  int32_t lng = 0;

  void ToProto(LatLngProto* proto) const;
  /// "latitude,longitude" in degrees.
  std::string DebugString() const;

  friend bool operator==(const LatLng&, const LatLng&) = default;
};

std::ostream& operator<<(std::ostream& out, const LatLng& point);

using Altitude = int32_t;

/// Degrees with five decimals.
std::string FormatE5(int32_t value);

/// Whether there are points and no two neighbours are equal or antipodal.
bool PolylineIsValid(std::span<const LatLng> points);

/// Latitude first; a longitude difference takes the shorter way round.
void Encode(std::span<const LatLng> points, std::string* out);
bool Append(std::string_view bytes, std::vector<LatLng>* points);

void EncodeAltitude(std::span<const Altitude> altitudes, std::string* out);
bool Append(std::string_view bytes, std::vector<Altitude>* altitudes);

/// Stored to the nearest decimetre.
void EncodeAltitudesInMeters(std::span<const float> meters, std::string* out);
bool AppendAltitudesInMeters(std::string_view bytes, std::vector<float>* meters);

}  // namespace pathfinder::routile_polyline
