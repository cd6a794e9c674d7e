#include "maps/prw/snapping/hypotheses/neighbour_cloner.h"

#include <algorithm>
#include <vector>

#include <absl/container/inlined_vector.h>

#include "maps/prw/snapping/hypotheses/filter_math.h"

namespace maps_prw_snapping {
namespace {

/// A hypothesis slower than this (m/s) is taken to be going the wrong way.
constexpr double kWrongWaySpeed = -1;
/// The share of the wrong-way mass that makes a first U-turn. All of it may undo one.
constexpr double kFirstUTurnShare = 0.3;
constexpr double kMinUTurnShare = 0.001;
constexpr double kMinSpeedAfterUTurn = 3;

}  // namespace

template <bool cross_track>
void NeighbourCloner<cross_track>::Run(bool allow_u_turns, TransitionWeight transition_weight) {
  const double probability = source_.GetHypothesisProbability();
  source_.UpdateCdfCache();
  if (!IsFiniteAndNonZero(probability)) return;

  const double forward = std::min(probability, MassLeaving(kAlong, Side::kUpper));
  const double u_turn = allow_u_turns ? std::min(UTurnMass(probability, forward), probability - forward) : 0;
  double remaining = probability - forward - u_turn;
  if constexpr (cross_track) remaining = CloneToAdjacentLanes(remaining);
  source_.SetProbability(remaining);

  if (u_turn > 0) CloneToSibling(u_turn);
  if (forward > 0) CloneToConnections(forward, transition_weight);
}

template <bool cross_track>
double NeighbourCloner<cross_track>::MassLeaving(StateComponent component, Side side) const {
  const auto& exact = source_.cdf_cache_;
  const double lost = side == Side::kUpper ? credited_.upper(component) - exact.upper(component)
                                           : exact.lower(component) - credited_.lower(component);
  return std::max(0.0, lost) * credited_.FractionIgnoring(component) * source_.density_scale();
}

template <bool cross_track>
double NeighbourCloner<cross_track>::UTurnMass(double probability, double forward_mass) const {
  const bool turned_before = source_.heading_backwards();
  if (!turned_before && !(source_.GetMeanSpeed() < kWrongWaySpeed)) return 0;
  const double wrong_way = MassLeaving(kSpeedAlong, Side::kLower) * (turned_before ? 1 : kFirstUTurnShare);
  const double mass = (1 - forward_mass / probability) * wrong_way;
  if (mass / probability < kMinUTurnShare) return 0;
  const MapSegmentRef sibling = source_.GetSegment().GetSibling();
  return sibling.IsNull() || sibling.GetSibling().IsNull() ? 0 : mass;
}

template <bool cross_track>
double NeighbourCloner<cross_track>::CloneToAdjacentLanes(double budget)
  requires cross_track
{
  const MapSegmentRef& own_lane = source_.GetSegment();
  const double modal_distance = source_.GetModalDistanceAlongSegment();
  const SegmentPosition left = own_lane.GetAdjacentLaneLeft(modal_distance);
  const SegmentPosition right = own_lane.GetAdjacentLaneRight(modal_distance);
  const double left_mass = left.segment.IsNull() ? 0 : MassLeaving(kAcross, Side::kLower);
  const double right_mass = right.segment.IsNull() ? 0 : MassLeaving(kAcross, Side::kUpper);
  const double wanted = left_mass + right_mass;
  if (!(wanted > 0)) return budget;
  const double granted = std::min(wanted, budget);

  const auto clone_to = [&](SegmentPosition lane, Side side, double mass) {
    if (!(mass > 0)) return;
    lane.distance += (source_.GetDistanceAlongSegment() - modal_distance) * lane.scale;
    const double between_centres = (own_lane.RoadWidth() + lane.segment.RoadWidth()) / 2;
    const double offset = source_.mean_vec()(kAcross) + (side == Side::kLower ? between_centres : -between_centres);
    CloneToSingleNeighbourSegment({lane, kAcross, side, offset, mass});
  };
  clone_to(left, Side::kLower, left_mass * (granted / wanted));
  clone_to(right, Side::kUpper, right_mass * (granted / wanted));
  return std::max(0.0, budget - granted);
}

template <bool cross_track>
void NeighbourCloner<cross_track>::CloneToSibling(double mass) {
  Hypothesis* clone = source_.Clone(pool_);
  if (clone == nullptr) return;
  const MapSegmentRef& segment = source_.GetSegment();
  clone->PlaceOn(segment.GetSibling());
  clone->heading_backwards_ = !source_.heading_backwards();

  typename Hypothesis::State& mean = clone->state_.mean_vec;
  MapSegment::Point projected;
  mean(kAlong) =
      clone->GetSegment()->ProjectWithLinearExtrapolation(segment->GetPointAtDistance(mean(kAlong)), projected).along;
  mean(kSpeedAlong) = std::max(-mean(kSpeedAlong), kMinSpeedAfterUTurn);
  if constexpr (cross_track) mean(kAcross) = -mean(kAcross);
  clone->UpdateCdfCache();
  Publish(*clone, mass);
}

template <bool cross_track>
void NeighbourCloner<cross_track>::CloneToConnections(double mass, TransitionWeight transition_weight) {
  const MapSegmentRef& segment = source_.GetSegment();
  const std::vector<MapSegmentRef> connections = segment.NonNullConnections();
  absl::InlinedVector<double, 8> weights;
  double total_weight = 0;
  for (const MapSegmentRef& connection : connections) {
    total_weight += weights.emplace_back(transition_weight(segment, connection));
  }

  const double excess = source_.GetDistanceAlongSegment() - segment->GetLengthMeters();
  for (size_t i = 0; i < connections.size(); ++i) {
    const double share = total_weight == 0 ? 1.0 / connections.size() : weights[i] / total_weight;
    CloneToSingleNeighbourSegment({{connections[i], excess}, kAlong, Side::kUpper, excess, mass * share});
  }
}

template <bool cross_track>
void NeighbourCloner<cross_track>::CloneToSingleNeighbourSegment(const Transfer& transfer) {
  Hypothesis* clone = source_.Clone(pool_);
  if (clone == nullptr) return;
  const StateComponent k = transfer.component;
  auto& state = clone->state_;
  clone->PlaceOn(transfer.mean.segment);
  state.mean_vec(kAlong) = transfer.mean.distance;
  state.mean_vec(k) = transfer.component_mean;
  state.ScaleSpread(kAlong, transfer.mean.scale);

  // The clone is credited with all that crossed over, even what lies beyond its own far side. That part is left for
  // it to hand on in its turn.
  const auto& kept = source_.cdf_cache_;
  auto& received = clone->cdf_cache_;
  bool overshoots = false;
  if (transfer.side == Side::kUpper) {
    const double far_side = state.Cdf(k, state.upper_truncation(k));
    received.lower(k) = std::max(credited_.lower(k), kept.upper(k));
    received.upper(k) = std::max(credited_.upper(k), far_side);
    overshoots = credited_.upper(k) > far_side;
  } else {
    const double far_side = state.Cdf(k, state.lower_truncation(k));
    received.upper(k) = std::min(credited_.upper(k), kept.lower(k));
    received.lower(k) = std::min(credited_.lower(k), far_side);
    overshoots = far_side > credited_.lower(k);
  }
  Publish(*clone, transfer.mass);
  if (overshoots) queue_.push({clone, clone->GetCdfCacheError(), clone->density_scale()});
}

template <bool cross_track>
void NeighbourCloner<cross_track>::Publish(Hypothesis& clone, double mass) {
  clone.SetProbability(mass);
  clone.ReportClone(source_.GetSegment(), resolver_);
  out_.push_back(&clone);
}

template class NeighbourCloner<false>;
template class NeighbourCloner<true>;

}  // namespace maps_prw_snapping
