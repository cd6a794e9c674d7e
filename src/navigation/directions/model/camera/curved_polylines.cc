#include "navigation/directions/model/camera/curved_polylines.h"

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include "map_framework/geometry/angles.h"
#include "util/saturating_cast.h"

namespace {

constexpr float kIndeterminateAngle = TKVDegreesToRadians(60);
constexpr int kIndeterminateSegments = 15;
constexpr float kFlightAngle = TKVDegreesToRadians(30);
constexpr int kFlightSegments = 100;

/// `point`, moved by a whole world towards `anchor` when they are more than half a world apart.
TKVPoint2D OnSameSideAs(TKVPoint2D anchor, TKVPoint2D point) {
  if (std::abs(int64_t{point.x} - anchor.x) <= kTKVHalfWorldSize) return point;
  return {point.x < 0 ? point.x + kTKVWorldSize : point.x - kTKVWorldSize, point.y};
}

int32_t AddRounded(int32_t value, float offset) {
  return util::SaturatingCast<int32_t>(value + static_cast<double>(std::round(offset)));
}

}  // namespace

TKVPolyline2D::Ptr TKVDCreateIndeterminatePolyline(TKVPoint2D a, TKVPoint2D b) {
  return CreateCurvedPolyline(a, b, kIndeterminateAngle, kIndeterminateSegments);
}

TKVPolyline2D::Ptr TKVDCreateFlightPolyline(TKVPoint2D a, TKVPoint2D b) {
  return CreateCurvedPolyline(a, OnSameSideAs(a, b), kFlightAngle, kFlightSegments);
}

TKVPolyline2D::Ptr CreateCurvedPolyline(TKVPoint2D a, TKVPoint2D b, float angle, int segmentCount) {
  const auto [west, east] = b.x < a.x ? std::pair(b, a) : std::pair(a, b);

  // As complex numbers, one product turns and scales the unit circle's arc from `angle` to 0 onto the chord.
  const std::complex<float> chord(int64_t{east.x} - west.x, int64_t{east.y} - west.y);
  const std::complex<float> start = std::polar(1.0f, angle);
  const std::complex<float> turnAndScale = chord / (1.0f - start);

  std::vector<TKVPoint2D> points;
  for (int i = 0; i < segmentCount; ++i) {
    const float fraction = static_cast<float>(segmentCount - i) / segmentCount;
    const std::complex<float> offset = (std::polar(1.0f, angle * fraction) - start) * turnAndScale;
    points.push_back({AddRounded(west.x, offset.real()), AddRounded(west.y, offset.imag())});
  }
  points.push_back(east);
  return TKVPolyline2D::create(std::move(points));
}
