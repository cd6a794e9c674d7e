#pragma once

#include <cstdint>

// Fixed values that several steps of the tracker share.
namespace maps_prw_snapping {

/// The weight of a hypothesis made from nothing, beside a population that sums to 1.
inline constexpr double kNewHypothesisWeight = 0.001;

/// The outlier probability of the tracker's own position estimates, and the most that a trusted observation has.
inline constexpr double kEstimateOutlierProbability = 1e-6;
inline constexpr double kMaxTrustedOutlierProbability = 2e-6;

/// A position of this deviation says too little to tell roads apart.
inline constexpr double kPoorAccuracyMeters = 100;
/// Bearings that differ by less point along the same road.
inline constexpr double kSameBearingDegrees = 20;
/// For how long a speed, a good signal or a lane boundary still describes the present.
inline constexpr int64_t kRecentMs = 3000;

constexpr double ToSeconds(int64_t ms) { return static_cast<double>(ms) / 1000; }

}  // namespace maps_prw_snapping
