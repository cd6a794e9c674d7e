#include "kits/style/time/sun_calculator.h"

#include <cmath>
#include <numbers>

#include <absl/strings/str_format.h>

#include "platform/dispatch/clock.h"

namespace {

using std::numbers::pi;

/// J2000.0, which is 2000-01-01 12:00 UTC.
constexpr absl::Time kEpoch = absl::FromUnixSeconds(946'728'000);
constexpr double kSecondsPerDay = 86400;
constexpr double kDaysPerOrbit = 365.256363;
constexpr double kMeanAnomalyAtEpoch = 6.24006;
constexpr double kArgumentOfPerihelion = 1.7966;
constexpr double kSinObliquity = 0.3979488977295138;

constexpr double kRecomputeDegrees = 0.1;
constexpr absl::Duration kRecomputeAge = absl::Seconds(120);

double Radians(double degrees) { return degrees * pi / 180; }

/// The mean anomaly corrected by the equation of centre, counted from the vernal equinox.
double EclipticLongitude(double meanAnomaly) {
  return 0.0334196 * std::sin(meanAnomaly) + meanAnomaly + 0.000349066 * std::sin(2 * meanAnomaly) +
         5.236e-06 * std::sin(3 * meanAnomaly) + kArgumentOfPerihelion + pi;
}

/// Days from noon UTC to solar noon: the longitude's share, and the equation of time.
double TransitOffsetDays(double longitude, double meanAnomaly, double eclipticLongitude) {
  return -longitude / (2 * pi) + 0.0009 + 0.0053 * std::sin(meanAnomaly) - 0.0069 * std::sin(2 * eclipticLongitude);
}

}  // namespace

TKVx_XEJCSunCalculator::TKVx_XEJCSunCalculator(double transitionAltitudeDegrees)
    : sinSunAltitude_(std::sin(Radians(transitionAltitudeDegrees))) {}

XEJCSunState TKVx_XEJCSunCalculator::currentSunStateForLocation(double latitude, double longitude) {
  const absl::Time now = dispatch::Now();
  const bool stale = !lastTime_ || now - *lastTime_ >= kRecomputeAge;
  if (stale || std::abs(latitude - lastLat_) > kRecomputeDegrees ||
      std::abs(longitude - lastLng_) > kRecomputeDegrees) {
    lastLat_ = latitude;
    lastLng_ = longitude;
    lastTime_ = now;
    lastState_ = sunStateForLocation(latitude, longitude, now);
  }
  return lastState_;
}

XEJCSunState TKVx_XEJCSunCalculator::sunStateForLocation(double latitude, double longitude, absl::Time date) const {
  using enum XEJCSunState;
  const double lat = Radians(latitude);
  const double lng = Radians(longitude);
  if (std::abs(lng) > 2 * pi || std::abs(lat) >= pi || date < kEpoch) return kDay;

  const double days = absl::ToDoubleSeconds(date - kEpoch) / kSecondsPerDay;
  const double meanAnomaly = days * pi * 2 / kDaysPerOrbit + kMeanAnomalyAtEpoch;
  const double eclipticLongitude = EclipticLongitude(meanAnomaly);
  const double declination = std::asin(std::sin(eclipticLongitude) * kSinObliquity);
  const double cosHourAngle =
      (sinSunAltitude_ - std::sin(declination) * std::sin(lat)) / (std::cos(declination) * std::cos(lat));
  if (cosHourAngle >= 1) return kNight;  // Polar night.
  if (cosHourAngle <= -1) return kDay;   // Midnight sun.

  const double halfDaylightDays = std::acos(cosHourAngle) / (2 * pi);
  const double solarDays = days - TransitOffsetDays(lng, meanAnomaly, eclipticLongitude);
  return std::abs(solarDays - std::round(solarDays)) <= halfDaylightDays ? kDay : kNight;
}

std::string TKVx_XEJCSunCalculator::description() const {
  return absl::StrFormat("TKVx_XEJCSunCalculator %p: state:%d lat:%f lng=%f time:%s", this,
                         static_cast<int>(lastState_), lastLat_, lastLng_,
                         lastTime_ ? absl::FormatTime(*lastTime_, absl::UTCTimeZone()) : "(null)");
}
