#pragma once

#include "maps/prw/snapping/hypotheses/fuzzer.h"
#include "maps/prw/snapping/routes/route_matchings.h"

namespace maps_prw_snapping {

/// How readily a driver takes each way on from a junction: along the route, straight on, onto a major road and round
/// a gentle bend rather than a tight one.
class TransitionWeights {
 public:
  explicit TransitionWeights(const Fuzzer& fuzzer);

  /// `from` may be null. `to_base` is `to` as the routes know it, before its corners were rounded.
  double Weigh(const MapSegmentRef& from, const MapSegmentRef& to, const MapSegmentRef& to_base,
               const RouteMatchings& matchings) const;

 private:
  double ContinuationTerm(const MapSegmentRef& from, const MapSegmentRef& to) const;

  double stay_on_route_weight_;
  double off_natural_continuation_probability_;
  double natural_continuation_weight_multiplier_;
  double priority_weight_multiplier_;
};

}  // namespace maps_prw_snapping
