#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "navigation/guidance/location_pipeline.h"
#include "navigation/guidance/navigation_events.h"
#include "navigation/guidance/speed_limit/speed_limit_info.h"
#include "util/listener_set.h"

class TKVNSpeedLimitController;

/// Hears the speed limit and whether the driver is over it; an empty value while the limit is unknown.
class TKVNSpeedLimitEventListener {
 public:
  virtual ~TKVNSpeedLimitEventListener() = default;
  /// Sent with every location and every change of the limit.
  virtual void speedLimitControllerDidUpdateSpeedLimitInfo(TKVNSpeedLimitController& controller,
                                                           const std::optional<TKVNSpeedLimitInfo>& info) = 0;
};

/// Compares the driver's speed with the limit of the road being driven. Main thread only.
class TKVNSpeedLimitController final : public TKVNavArrivalListener, public TKVNavProgressionListener {
 public:
  /// The pipeline may be null. The controller starts disabled.
  static std::shared_ptr<TKVNSpeedLimitController> create(std::shared_ptr<TKVNavEventDispatcher> navGuidanceManager,
                                                          std::shared_ptr<GuidanceLocationPipeline> locationPipeline);
  ~TKVNSpeedLimitController() override;

  void addSpeedLimitEventListener(const std::shared_ptr<TKVNSpeedLimitEventListener>& listener) {
    listeners_.add(listener);
  }
  void removeSpeedLimitEventListener(const TKVNSpeedLimitEventListener* listener) { listeners_.remove(listener); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  // Thresholds as fractions above the limit. While either is set the margins are ignored. Negative is not set.
  void setSpeedingThresholdPercentage(double fraction, TKVNSpeedingType type);
  void resetPercentageSpeedingThresholds();
  double minorSpeedingThresholdPercentage() const { return minor_.percentage; }
  double majorSpeedingThresholdPercentage() const { return major_.percentage; }
  /// With such thresholds, how long minor speeding may last before it counts as major. Negative is for ever.
  double severityUpgradeDurationSeconds() const { return severityUpgradeDurationSeconds_; }
  void setSeverityUpgradeDurationSeconds(double seconds) {
    severityUpgradeDurationSeconds_ = seconds < 0 ? kNotSet : seconds;
  }

  // Thresholds as margins above the limit.
  double minorSpeedingThresholdMph() const { return minor_.mph; }
  double minorSpeedingThresholdKph() const { return minor_.kph; }
  double majorSpeedingThresholdMph() const { return major_.mph; }
  double majorSpeedingThresholdKph() const { return major_.kph; }
  void setMinorSpeedingThresholdMph(double mph) { minor_.mph = mph; }
  void setMinorSpeedingThresholdKph(double kph) { minor_.kph = kph; }
  void setMajorSpeedingThresholdMph(double mph) { major_.mph = mph; }
  void setMajorSpeedingThresholdKph(double kph) { major_.kph = kph; }
  /// The margin in metres per second; -1 where there is none.
  double speedingThresholdValueForSpeedingType(TKVNSpeedingType type, TKVDSpeedUnits unit) const;

  double speedLimit() const { return speedLimit_; }
  double speed() const { return speed_; }
  TKVDSpeedUnits distanceUnit() const { return distanceUnit_; }
  /// Also notes when minor speeding began.
  TKVNSpeedingType speedingType();
  /// Nothing until a route and its unit are known.
  std::optional<TKVNSpeedLimitInfo> speedLimitInfo();

  void updateLocation(const TKVDLocation::Ptr& location);
  void navGuidanceManagerDidProgressWithState(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr& state) override;
  void navGuidanceManagerDidCompleteRouteSuccessfully(TKVNavEventDispatcher&,
                                                      const TKVNavGuidanceState::Ptr&) override {
    endRoute();
  }
  void navGuidanceManagerDidCancelRoute(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr&) override {
    endRoute();
  }

 private:
  static constexpr double kNotSet = -1;

  struct Threshold {
    double mph = 0;
    double kph = 0;
    double percentage = kNotSet;
  };

  TKVNSpeedLimitController() = default;

  std::optional<TKVx_SpeedLimitChange> limitInForce(const TKVNavGuidanceState& state);
  void setSpeedLimit(double limit, TKVDSpeedUnits unit, TKVDTrip::Ptr route);
  void setUnknownSpeedLimit() { setSpeedLimit(TKVNSpeedLimitInfo::kUnknown, TKVDSpeedUnits::kUnknown, route_); }
  void endRoute();
  void notifyListeners();
  double estimateSpeed(const TKVDLocation& location) const;
  TKVDSpeedUnits effectiveUnit() const;
  TKVNSpeedingType speedingTypeWithPercentageThresholds();
  TKVNSpeedingType speedingTypeWithValueThreshold() const;

  std::shared_ptr<TKVNavEventDispatcher> navGuidanceManager_;
  std::shared_ptr<GuidanceLocationPipeline> locationPipeline_;
  Observation locationObservation_;
  ListenerSet<TKVNSpeedLimitEventListener> listeners_;

  bool enabled_ = false;
  Threshold minor_;
  Threshold major_{.mph = 5, .kph = 10};
  double severityUpgradeDurationSeconds_ = kNotSet;

  TKVDTrip::Ptr route_;
  double speedLimit_ = TKVNSpeedLimitInfo::kUnknown;
  TKVDSpeedUnits distanceUnit_ = TKVDSpeedUnits::kUnknown;
  /// The limit carried over from earlier steps, and the line that those steps lie on.
  std::optional<TKVx_SpeedLimitChange> speedLimitChangeByTheEndOfLastStep_;
  TKVPolyline2D::Ptr followedPolyline_;

  double speed_ = 0;
  int64_t speedTimestamp_ = 0;
  /// The last location that had a speed.
  TKVDLocation::Ptr prevLocation_;
  std::optional<int64_t> minorSpeedingStartTime_;
};
