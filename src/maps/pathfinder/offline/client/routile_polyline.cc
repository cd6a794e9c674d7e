#include "maps/pathfinder/offline/client/routile_polyline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <utility>

#include <absl/strings/str_format.h>

#include "maps/pathfinder/offline/client/prefix_varint.h"
#include "proto/tiles/lat_lng_e5.pb.h"
#include "util/saturating_cast.h"

namespace pathfinder::routile_polyline {
namespace {

constexpr int64_t kE5PerDegree = 100000;
constexpr int64_t kHalfTurn = 180 * kE5PerDegree;
constexpr double kDecimetersPerMeter = 10;

// Sums and differences are formed in 64 bits and narrowed modulo 2^32, so that no input can overflow.
int32_t Sum(int64_t a, int64_t b) { return static_cast<int32_t>(a + b); }
int32_t Difference(int64_t a, int64_t b) { return static_cast<int32_t>(a - b); }

int32_t WrapLongitude(int32_t lng) {
  if (lng <= -kHalfTurn) return Sum(lng, 2 * kHalfTurn);
  return lng > kHalfTurn ? Difference(lng, 2 * kHalfTurn) : lng;
}

bool AreAntipodal(const LatLng& a, const LatLng& b) {
  return b.lat == -int64_t{a.lat} && (b.lng > 0 ? b.lng : b.lng + 2 * kHalfTurn) == a.lng + kHalfTurn;
}

}  // namespace

void LatLng::ToProto(LatLngProto* proto) const {
  proto->set_latitude(lat);
  proto->set_longitude(lng);
}

std::string LatLng::DebugString() const { return FormatE5(lat) + "," + FormatE5(lng); }

std::ostream& operator<<(std::ostream& out, const LatLng& point) { return out << point.DebugString(); }

std::string FormatE5(int32_t value) {
  const int64_t magnitude = std::abs(int64_t{value});
  return absl::StrFormat("%s%d.%05d", value < 0 ? "-" : "", magnitude / kE5PerDegree, magnitude % kE5PerDegree);
}

bool PolylineIsValid(std::span<const LatLng> points) {
  const auto has_no_direction = [](const LatLng& a, const LatLng& b) { return a == b || AreAntipodal(a, b); };
  return !points.empty() && std::ranges::adjacent_find(points, has_no_direction) == points.end();
}

void Encode(std::span<const LatLng> points, std::string* out) {
  LatLng previous;
  for (const LatLng& point : points) {
    TKVx_PrefixVarint::AppendSigned32(Difference(point.lat, previous.lat), out);
    TKVx_PrefixVarint::AppendSigned32(WrapLongitude(Difference(point.lng, previous.lng)), out);
    previous = point;
  }
}

bool Append(std::string_view bytes, std::vector<LatLng>* points) {
  LatLng point;
  while (!bytes.empty()) {
    const std::optional<int32_t> lat_delta = TKVx_PrefixVarint::ParseSigned32(bytes);
    const std::optional<int32_t> lng_delta = TKVx_PrefixVarint::ParseSigned32(bytes);
    if (!lat_delta || !lng_delta) return false;
    point = {Sum(point.lat, *lat_delta), WrapLongitude(Sum(point.lng, *lng_delta))};
    points->push_back(point);
  }
  return true;
}

void EncodeAltitude(std::span<const Altitude> altitudes, std::string* out) {
  Altitude previous = 0;
  for (const Altitude altitude : altitudes) {
    TKVx_PrefixVarint::AppendSigned32(Difference(altitude, std::exchange(previous, altitude)), out);
  }
}

bool Append(std::string_view bytes, std::vector<Altitude>* altitudes) {
  Altitude altitude = 0;
  while (!bytes.empty()) {
    const std::optional<int32_t> delta = TKVx_PrefixVarint::ParseSigned32(bytes);
    if (!delta) return false;
    altitude = Sum(altitude, *delta);
    altitudes->push_back(altitude);
  }
  return true;
}

void EncodeAltitudesInMeters(std::span<const float> meters, std::string* out) {
  std::vector<Altitude> decimeters;
  decimeters.reserve(meters.size());
  for (const float value : meters)
    decimeters.push_back(util::SaturatingCast<Altitude>(std::round(value * kDecimetersPerMeter)));
  EncodeAltitude(decimeters, out);
}

bool AppendAltitudesInMeters(std::string_view bytes, std::vector<float>* meters) {
  std::vector<Altitude> decimeters;
  const bool complete = Append(bytes, &decimeters);
  for (const Altitude value : decimeters) meters->push_back(static_cast<float>(value / kDecimetersPerMeter));
  return complete;
}

}  // namespace pathfinder::routile_polyline
