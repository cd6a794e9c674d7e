#include "maps/prw/snapping/integrators/transition_weights.h"

#include <algorithm>
#include <cmath>

namespace maps_prw_snapping {
namespace {

// Without fixes to correct a wrong guess, a tunnel's branches are weighed more evenly.
constexpr double kBaseWeight = 0.001;
constexpr double kBaseWeightInTunnel = 2.001;
constexpr double kStayOnRouteWeightInTunnel = 10;
constexpr double kAlternateRouteWeight = 2;

constexpr double kTightRadiusMeters = 10;
constexpr double kGentleRadiusMeters = 100;

/// From 0.1 for a tight bend to 1 for a straight.
double Straightness(const MapSegment& segment) {
  const double curvature = segment.GetMaxCurvature();
  if (curvature == 0) return 1;
  return std::clamp(std::abs(1 / curvature), kTightRadiusMeters, kGentleRadiusMeters) / kGentleRadiusMeters;
}

}  // namespace

TransitionWeights::TransitionWeights(const Fuzzer& fuzzer)
    : stay_on_route_weight_(fuzzer.Linear("stay_on_route_weight", 174, 20)),
      off_natural_continuation_probability_(fuzzer.LogScale("off_natural_continuation_probability", 0.2, 2)),
      natural_continuation_weight_multiplier_(fuzzer.Linear("natural_continuation_weight_multiplier", 30, 10)),
      priority_weight_multiplier_(fuzzer.Linear("priority_weight_multiplier", 5, 2)) {}

double TransitionWeights::Weigh(const MapSegmentRef& from, const MapSegmentRef& to, const MapSegmentRef& to_base,
                                const RouteMatchings& matchings) const {
  const bool in_tunnel = !from.IsNull() && from->GetTunnelness(0) == Tunnelness::kTunnel;
  double weight = in_tunnel ? kBaseWeightInTunnel : kBaseWeight;
  if (matchings.GetRouteCount() > 0) {
    weight += SegmentWeight(to_base, matchings, in_tunnel ? kStayOnRouteWeightInTunnel : stay_on_route_weight_,
                            kAlternateRouteWeight);
  }
  weight += ContinuationTerm(from, to);
  if (const double priority = to.GetPriority(); !std::isnan(priority)) weight += priority_weight_multiplier_ * priority;
  return weight + priority_weight_multiplier_ / 10 * Straightness(*to);
}

double TransitionWeights::ContinuationTerm(const MapSegmentRef& from, const MapSegmentRef& to) const {
  if (from.IsNull()) return 0;
  const int natural = from.GetNaturalContinuationIndex();
  if (natural < 0 || natural >= from.ConnectionCount()) return 0;
  return (from.Connection(natural) == to ? 1 : off_natural_continuation_probability_) *
         natural_continuation_weight_multiplier_;
}

}  // namespace maps_prw_snapping
