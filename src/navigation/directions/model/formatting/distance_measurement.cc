#include "navigation/directions/model/formatting/distance_measurement.h"

#include "platform/foundation/number_formatter.h"
#include "util/saturating_cast.h"

NSMeasurement TKVNMeasurementForDistance(XEJDistanceUnit recommendedUnits, TKVDDistanceFormatter& formatter,
                                         double meters) {
  TextRange number;
  NSUnitLength unit = NSUnitLength::kMeters;
  const std::string text = formatter.stringFromMeters(util::SaturatingCast<int32_t>(meters), recommendedUnits,
                                                      /*abbreviate=*/true, /*compress=*/false, &number, &unit);
  return {foundation::NumberFormatter().parse(text.substr(number.location, number.length)).value_or(0), unit};
}
