#pragma once

#include <optional>
#include <string>

#include <absl/time/time.h>

/// Whether the sun is up at a place, from which the navigator suggests a low-light look. Unknown only before the
/// first answer.
enum class XEJCSunState { kUnknown = 0, kNight = 1, kDay = 2 };

/// Tells day from night by the sun's altitude. Positions are in degrees.
class TKVx_XEJCSunCalculator {
 public:
  /// Early twilight still counts as day.
  static constexpr double kDefaultTransitionAltitudeDegrees = -3.0;

  explicit TKVx_XEJCSunCalculator(double transitionAltitudeDegrees = kDefaultTransitionAltitudeDegrees);

  /// The state now. Cheap enough for every fix: it is computed again only after two minutes or a
  /// tenth of a degree.
  XEJCSunState currentSunStateForLocation(double latitude, double longitude);

  /// Day for positions out of range and for dates before the year 2000.
  XEJCSunState sunStateForLocation(double latitude, double longitude, absl::Time date) const;

  std::string description() const;

 private:
  double sinSunAltitude_;
  std::optional<absl::Time> lastTime_;
  double lastLat_ = 0;
  double lastLng_ = 0;
  XEJCSunState lastState_ = XEJCSunState::kUnknown;
};
