#pragma once

#include "navigation/api/values/enums.h"

/// When speeding counts as minor and as major. Thresholds are fractions above the limit: 0.1 is ten per cent over.
class TKVNavigationSpeedAlertOptions {
 public:
  static constexpr double kNotSet = -1;

  TKVNavigationSpeedAlertOptions() = default;
  TKVNavigationSpeedAlertOptions(double minorThresholdPercentage, double majorThresholdPercentage,
                                 double severityUpgradeDurationSeconds)
      : minor_(minorThresholdPercentage),
        major_(majorThresholdPercentage),
        upgradeSeconds_(severityUpgradeDurationSeconds) {}

  double minorSpeedAlertThresholdPercentage() const { return minor_; }
  double majorSpeedAlertThresholdPercentage() const { return major_; }
  double thresholdPercentageForSpeedAlertSeverity(TKVNavigationSpeedAlertSeverity severity) const;
  /// Moves the other threshold, if need be, to keep minor at or below major. A negative value unsets the threshold.
  void setSpeedAlertThresholdPercentage(double percentage, TKVNavigationSpeedAlertSeverity severity);

  /// How long minor speeding may last before it counts as major.
  double severityUpgradeDurationSeconds() const { return upgradeSeconds_; }
  void setSeverityUpgradeDurationSeconds(double seconds) { upgradeSeconds_ = seconds; }

  bool operator==(const TKVNavigationSpeedAlertOptions&) const = default;

 private:
  double minor_ = kNotSet;
  double major_ = kNotSet;
  double upgradeSeconds_ = kNotSet;
};
