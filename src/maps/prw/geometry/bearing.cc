#include "maps/prw/geometry/bearing.h"

#include <cmath>
#include <numbers>

namespace maps_prw_geometry {
namespace {

using std::numbers::pi;

double AbsoluteDifference(double a, double b, double half_turn) {
  const double difference = std::abs(std::fmod(a - b, 2 * half_turn));
  return difference > half_turn ? 2 * half_turn - difference : difference;
}

/// Moves an angle of less than a full turn either way into [-half_turn, half_turn).
double Centered(double angle, double half_turn) {
  if (angle >= half_turn) return angle - 2 * half_turn;
  return angle < -half_turn ? angle + 2 * half_turn : angle;
}

}  // namespace

double GetBearing(const Vector2<int>& v) {
  const double bearing = std::atan2(v.y, WrapX(v.x)) * (-180 / pi) + 90;
  return bearing < 0 ? bearing + 360 : bearing;
}

double AbsoluteBearingDifference(double a, double b) { return AbsoluteDifference(a, b, 180); }

double AbsoluteBearingDifferenceRadians(double a, double b) { return AbsoluteDifference(a, b, pi); }

double SignedBearingDifference(double from, double to) { return Centered(std::remainder(to - from, 360), 180); }

double SignedBearingDifferenceRadians(double from, double to) {
  return Centered(std::remainder(to - from, 2 * pi), pi);
}

double WrapRadians(double angle) { return Centered(std::fmod(angle, 2 * pi), pi); }

}  // namespace maps_prw_geometry
