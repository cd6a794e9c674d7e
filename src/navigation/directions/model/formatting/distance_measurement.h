#pragma once

#include "navigation/directions/model/formatting/distance_formatter.h"

/// A length in a unit.
struct NSMeasurement {
  double doubleValue = 0;
  NSUnitLength unit = NSUnitLength::kMeters;

  bool operator==(const NSMeasurement&) const = default;
};

/// The distance as `formatter` shows it: the rounded number, in the unit that it chose.
NSMeasurement TKVNMeasurementForDistance(XEJDistanceUnit recommendedUnits, TKVDDistanceFormatter& formatter,
                                         double meters);
