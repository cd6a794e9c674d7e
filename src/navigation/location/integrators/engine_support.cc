#include "navigation/location/integrators/engine_support.h"

#include <array>

#include <sys/resource.h>

#include "map_framework/services/analytics.h"
#include "map_framework/services/client_parameters.h"
#include "maps/prw/snapping/integrators/bucket_fn.h"
#include "util/logging.h"

namespace directions_location_roadsnapping {
namespace {

constexpr int32_t kNoCounter = -1;
constexpr int32_t kSnappingCpuMsCounter = 1824;
/// By histogram number.
constexpr std::array<int32_t, 8> kCounters = {kNoCounter, 1820, 1819, 1818, 1831, 1858, 1833, 1834};

}  // namespace

maps_prw_snapping::CoreLocationFilter CoreLocationFilterForClientParams(const TKVCoreClientParameters& params) {
  const TKVNavigationParameters navigation = params.navigationParameters();
  const TKVGaussianMixtureFilterParams& filter = navigation.gaussianMixtureFilterParams;
  return maps_prw_snapping::CoreLocationFilter({
      .position_minimum_accuracy_meters = filter.positionMinimumAccuracyMeters,
      .position_accuracy_scale = filter.positionAccuracyScale,
      .bearing_minimum_accuracy_deg = filter.bearingMinimumAccuracyDeg,
      .bearing_accuracy_scale = filter.bearingAccuracyScale,
      .speed_minimum_accuracy_meters_per_sec = filter.speedMinimumAccuracyMetersPerSec,
      .speed_accuracy_scale = filter.speedAccuracyScale,
      .road_network_bearing_error_std_deg = static_cast<double>(navigation.hmmRoadNetworkBearingErrorStdDeg),
      .max_reported_to_calculated_speed_ratio = filter.locationMaxReportedSpeedToCalculatedSpeedRatio,
      .apply_speed_and_bearing_accuracy = filter.applySpeedAndBearingAccuracy,
  });
}

prw::SnappingParameters ParseSnappingParameters(const std::string& bytes) {
  prw::SnappingParameters parameters;
  if (parameters.ParseFromString(bytes)) return parameters;
  VORBEL_LOG(kError) << "Unable to parse snapping parameters.";
  return {};
}

int64_t GetThreadUserCpuMs() {
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) != 0) return 0;
  return int64_t{usage.ru_utime.tv_sec} * 1000 + usage.ru_utime.tv_usec / 1000;
}

int32_t GetCounter(maps_prw_snapping_metrics::MetricsHistogram histogram) {
  const auto number = static_cast<size_t>(histogram);
  return number < kCounters.size() ? kCounters[number] : kNoCounter;
}

void ReportMapTrackingResultAnalytics(maps_prw_snapping::Metrics& metrics, int64_t cpuMs, TKVAnalyticsLogging& logger) {
  for (const auto& [histogram, buckets] : metrics.histograms) {
    const int32_t counter = GetCounter(histogram);
    if (counter == kNoCounter) continue;
    for (const auto& [bucket, amount] : buckets) logger.incrementBucket(bucket, amount, counter);
  }
  metrics.histograms.clear();
  if (cpuMs >= 0) logger.incrementBucket(maps_prw_snapping::low_precision_alias(cpuMs), kSnappingCpuMsCounter);
}

}  // namespace directions_location_roadsnapping
