#pragma once

#include "maps/prw/snapping/observations/observation.h"

namespace maps_prw_snapping {

/// A position fix with a round error.
class GaussianPositionObservation final : public Observation {
 public:
  /// The uncertainty of a road's edge, as a share of its width.
  static constexpr double kRoadEdgeBlur = 0.1;

  GaussianPositionObservation(int64_t when_ms, Point position, float sd, float outlier_probability,
                              bool dead_reckoned = false)
      : Observation(when_ms),
        position(position),
        sd(sd),
        outlier_probability(outlier_probability),
        dead_reckoned(dead_reckoned) {}

  /// How far outside a road the fix lies when it is `lateral` metres from the centre line.
  double DistanceBeyondEdge(double lateral, double road_width) const;
  /// Deviations from the hypothesis's road, or from the hypothesis itself off the road.
  double GetMahalanobisDistanceTo(const LocationHypothesis& hypothesis, double extra_sd) const;

  bool GetLocation(Point* point, double* deviation) const override {
    return Report(point, position) && Report(deviation, sd);
  }
  bool GetDeadReckoned() const override { return dead_reckoned; }
  double GetOutlierProbability(const Options&) const override { return outlier_probability; }
  bool IsHypothesisReasonable(const LocationHypothesis&, const Options&) const override;
  double GetOnRoadLikelihood(const OnSegmentHypothesis&, const Options&) const override;
  double CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis&, const Side&,
                                                      const Options&) const override;
  double CalculateModifiedScaleForOffSegmentHypothesis(const OffSegmentHypothesis&, const Side&,
                                                       const Options&) const override;
  void ApplyToOnSegmentHypothesis(OnSegmentHypothesis*, const Side&, const Options&) const override;
  void ApplyToOffSegmentHypothesis(OffSegmentHypothesis*, const Side&, const Options&) const override;
  void FillSnaptraceObservationExtras(TraceExtras&) const override;
  void SetSnaptraceEventDetails(TraceEvent&) const override;
  std::string DebugName() const override { return "PO"; }
  std::string ToString() const override;

  Point position;
  float sd;  ///< Metres.
  float outlier_probability;
  bool dead_reckoned;
};

}  // namespace maps_prw_snapping
