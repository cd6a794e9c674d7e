#include "navigation/api/values/speed_alert_options.h"

using Severity = TKVNavigationSpeedAlertSeverity;

double TKVNavigationSpeedAlertOptions::thresholdPercentageForSpeedAlertSeverity(Severity severity) const {
  if (severity == Severity::kMinor) return minor_;
  return severity == Severity::kMajor ? major_ : kNotSet;
}

void TKVNavigationSpeedAlertOptions::setSpeedAlertThresholdPercentage(double percentage, Severity severity) {
  if (severity != Severity::kMinor && severity != Severity::kMajor) return;
  (severity == Severity::kMinor ? minor_ : major_) = percentage < 0 ? kNotSet : percentage;
  if (percentage >= 0 && major_ >= 0 && minor_ > major_) minor_ = major_ = percentage;
}
