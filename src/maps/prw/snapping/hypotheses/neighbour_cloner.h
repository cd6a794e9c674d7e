#pragma once

#include "maps/prw/snapping/hypotheses/on_segment_hypothesis_concrete.h"

namespace maps_prw_snapping {

/// Settles the ledger of one on-road hypothesis: the mass between its cached and its exact CDF windows has left
/// through that side of the box, and goes to a clone on the neighbour there.
template <bool cross_track>
class NeighbourCloner {
 public:
  using Hypothesis = OnSegmentHypothesisConcrete<cross_track>;

  NeighbourCloner(Hypothesis& source, OnSegmentHypothesis::CloneQueue& queue, OnSegmentHypothesis::List& out,
                  AllocationPool& pool, AcausalResolver* resolver)
      : source_(source), credited_(source.cdf_cache_), queue_(queue), out_(out), pool_(pool), resolver_(resolver) {}

  void Run(bool allow_u_turns, TransitionWeight transition_weight);

 private:
  enum class Side { kLower, kUpper };

  /// Mass that crosses one side of the box onto a neighbour.
  struct Transfer {
    SegmentPosition mean;  ///< Where the source's mean distance lies on the neighbour.
    StateComponent component;
    Side side;
    double component_mean;  ///< The source's mean of `component`, in the neighbour's coordinates.
    double mass;
  };

  double MassLeaving(StateComponent component, Side side) const;
  double UTurnMass(double probability, double forward_mass) const;
  /// Hands at most `budget` to the adjacent lanes and returns what is left of it.
  double CloneToAdjacentLanes(double budget)
    requires cross_track;
  void CloneToSibling(double mass);
  void CloneToConnections(double mass, TransitionWeight transition_weight);
  void CloneToSingleNeighbourSegment(const Transfer& transfer);
  void Publish(Hypothesis& clone, double mass);

  Hypothesis& source_;
  const CdfWindows<Hypothesis::N> credited_;
  OnSegmentHypothesis::CloneQueue& queue_;
  OnSegmentHypothesis::List& out_;
  AllocationPool& pool_;
  AcausalResolver* resolver_;
};

}  // namespace maps_prw_snapping
