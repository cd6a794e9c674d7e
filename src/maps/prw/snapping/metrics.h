#pragma once

#include <absl/container/flat_hash_map.h>

namespace maps_prw_snapping_metrics {

/// The histograms that the engine counts into. Analytics knows them by these numbers.
enum class MetricsHistogram {
  kSnappingEvents = 4,
  kFirstLocationOnRoute = 5,
  kMissingTileCount = 6,
  kSecondsBetweenMissingTiles = 7,
};

/// The buckets of `MetricsHistogram::kSnappingEvents`.
enum class SnappingEvent {
  kStaleObservationDiscarded = 13,
  kResetForVeryStaleData = 14,
  kResetForNonMonotonicTime = 15,
  kOutlierForAllRoads = 22,
  kTileRecovered = 23,
  kLoadedTileOfBestVersion = 25,
  kLoadedTileOfOtherVersion = 26,
  kTileQueryDropped = 29,
  kTileQueryFailed = 30,
  kTileResultDiscarded = 31,
  kTileLoadFailed = 32,
  kTileInvalid = 34,
  kTileWorkAbandoned = 35,

  // Counted by the integrator, for each location.
  kOnRoad = 1,
  kOffRoad = 2,
  kInTunnel = 3,
  kBeaconSeen = 4,
  kSegmentsRequested = 5,
  kNoSegmentsYet = 6,
  kNoSegmentsAnyMore = 7,
  kNotOnBestVersion = 9,
  kRoadJoinedAcrossVersions = 11,
  kAltitudeInconsistency = 12,
  kOnPatchedSegment = 19,
  kMissingTilesReported = 24,
  kMapIncompleteWithRoute = 27,
  kMapIncompleteWithoutRoute = 28,
};

}  // namespace maps_prw_snapping_metrics

namespace maps_prw_snapping {

/// Counts by histogram and bucket, gathered until the host reports and clears them.
struct Metrics {
  using Histogram = absl::flat_hash_map<int, int>;

  /// An amount of 0 creates no entry.
  void IncrementBy(maps_prw_snapping_metrics::MetricsHistogram histogram, int bucket, int amount) {
    if (amount != 0) histograms[histogram][bucket] += amount;
  }

  void Count(maps_prw_snapping_metrics::SnappingEvent event, int amount = 1) {
    IncrementBy(maps_prw_snapping_metrics::MetricsHistogram::kSnappingEvents, static_cast<int>(event), amount);
  }

  absl::flat_hash_map<maps_prw_snapping_metrics::MetricsHistogram, Histogram> histograms;
};

}  // namespace maps_prw_snapping
