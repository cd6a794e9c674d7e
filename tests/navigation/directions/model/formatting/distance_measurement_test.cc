#include "navigation/directions/model/formatting/distance_measurement.h"

#include <gtest/gtest.h>

#include "navigation/ui/style/header_style.h"
#include "navigation/ui/style/navigation_colors.h"
#include "navigation/ui/style/navigation_metrics.h"
#include "support/platform/test_platform.h"

namespace {

using DistanceMeasurement = PlatformTest;

TEST_F(DistanceMeasurement, IsTheNumberThatTheDriverSeesInAnyLocale) {
  for (const char* locale : {"en_US", "de_DE", "ar_EG"}) {
    SCOPED_TRACE(locale);
    foundation::Locale::setCurrent(foundation::Locale(locale));
    TKVDDistanceFormatter formatter(nullptr);
    const auto metric = [&](double meters) {
      return TKVNMeasurementForDistance(XEJDistanceUnit::kMetric, formatter, meters);
    };
    EXPECT_EQ(metric(0.9), (NSMeasurement{0, NSUnitLength::kMeters}));
    EXPECT_EQ(metric(2449), (NSMeasurement{2.4, NSUnitLength::kKilometers}));
    EXPECT_EQ(metric(1'234'000), (NSMeasurement{1234, NSUnitLength::kKilometers}));
    EXPECT_EQ(TKVNMeasurementForDistance(XEJDistanceUnit::kImperial, formatter, 2414),
              (NSMeasurement{1.5, NSUnitLength::kMiles}));
  }
}

}  // namespace
