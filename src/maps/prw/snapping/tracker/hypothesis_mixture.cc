#include "maps/prw/snapping/tracker/hypothesis_mixture.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <absl/container/flat_hash_set.h>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "maps/prw/snapping/hypotheses/on_segment_hypothesis_concrete.h"
#include "maps/prw/snapping/records/acausal_resolver.h"
#include "maps/prw/snapping/records/tracker_options.h"
#include "maps/prw/snapping/tracker/tracker_constants.h"

namespace maps_prw_snapping {
namespace {

constexpr uint16_t kOffRoadPoolSize = 5;
constexpr size_t kMaxOffRoadHypotheses = 2;
constexpr int32_t kMaxOnRoadPoolSize = 32767;

AllocationPool MakeOnRoadPool(const MapLocationTrackerOptions& options) {
  // A size beyond the pool's reach is taken as the most it holds, never as what is left of it in 16 bits.
  const auto size = static_cast<uint16_t>(std::clamp(options.hypothesis_pool_size, 0, kMaxOnRoadPoolSize));
  return options.lane_level_hypotheses ? AllocationPool::For<OnSegmentHypothesisConcrete<true>>(size)
                                       : AllocationPool::For<OnSegmentHypothesisConcrete<false>>(size);
}

template <typename Hypothesis>
Hypothesis* Enlist(std::vector<Hypothesis*>& population, Hypothesis* hypothesis) {
  if (hypothesis != nullptr) population.push_back(hypothesis);
  return hypothesis;
}

/// Stable, with NaN last.
template <typename Hypothesis>
void SortByProbability(std::vector<Hypothesis*>& population) {
  std::vector<std::pair<double, Hypothesis*>> keyed;
  keyed.reserve(population.size());
  for (Hypothesis* hypothesis : population) {
    const double probability = hypothesis->GetHypothesisProbability();
    keyed.emplace_back(std::isnan(probability) ? -INFINITY : probability, hypothesis);
  }
  std::ranges::stable_sort(keyed, std::greater(), [](const auto& entry) { return entry.first; });
  std::ranges::transform(keyed, population.begin(), [](const auto& entry) { return entry.second; });
}

/// Returns the sum that was divided out, or 1 if it was unusable and nothing changed.
template <typename Hypothesis>
double Normalise(const std::vector<Hypothesis*>& population) {
  double total = 0;
  for (const Hypothesis* hypothesis : population) total += hypothesis->GetHypothesisProbability();
  if (!IsFiniteAndPositive(total)) return 1;
  for (Hypothesis* hypothesis : population) hypothesis->ScaleProbabilityDensity(1 / total);
  return total;
}

}  // namespace

HypothesisMixture::HypothesisMixture(const MapLocationTrackerOptions& options, double minimum_probability,
                                     AcausalResolver* resolver)
    : options_(options),
      minimum_probability_(minimum_probability),
      resolver_(resolver),
      on_road_pool_(MakeOnRoadPool(options)),
      off_road_pool_(AllocationPool::For<OffSegmentHypothesis>(kOffRoadPoolSize)) {}

std::vector<const LocationHypothesis*> HypothesisMixture::All() const {
  std::vector<const LocationHypothesis*> all(on_road_.begin(), on_road_.end());
  all.insert(all.end(), off_road_.begin(), off_road_.end());
  return all;
}

// Beginning and ending.

template <typename... Args>
OnSegmentHypothesis* HypothesisMixture::CreateOnRoad(const Args&... args) {
  if (options_.lane_level_hypotheses) return on_road_pool_.Create<OnSegmentHypothesisConcrete<true>>(args...);
  return on_road_pool_.Create<OnSegmentHypothesisConcrete<false>>(args...);
}

OnSegmentHypothesis* HypothesisMixture::AddOnRoad(const MapSegmentRef& segment) {
  return Enlist(on_road_, CreateOnRoad(segment));
}

OnSegmentHypothesis* HypothesisMixture::AddOnRoad(const MapSegmentRef& segment,
                                                  const OnSegmentHypothesisReplayProto& stored) {
  return Enlist(on_road_, CreateOnRoad(segment, stored));
}

OffSegmentHypothesis* HypothesisMixture::AddOffRoad(MapSegment::Point position) {
  return Enlist(off_road_, off_road_pool_.Create<OffSegmentHypothesis>(kNewHypothesisWeight, position));
}

OffSegmentHypothesis* HypothesisMixture::AddOffRoad(const OffSegmentHypothesisReplayProto& stored) {
  return Enlist(off_road_, off_road_pool_.Create<OffSegmentHypothesis>(stored));
}

OffSegmentHypothesis* HypothesisMixture::AddOffRoad(const OffSegmentHypothesis& original) {
  return Enlist(off_road_, off_road_pool_.Create<OffSegmentHypothesis>(kNewHypothesisWeight, original.mean(),
                                                                       original.covariance(), original.drift_state()));
}

void HypothesisMixture::End(OnSegmentHypothesis*& slot) { on_road_pool_.Destroy(std::exchange(slot, nullptr)); }
void HypothesisMixture::End(OffSegmentHypothesis*& slot) { off_road_pool_.Destroy(std::exchange(slot, nullptr)); }

bool HypothesisMixture::CompactOutNullHypotheses() {
  return std::erase(on_road_, nullptr) + std::erase(off_road_, nullptr) > 0;
}

void HypothesisMixture::Clear() {
  for (auto& slot : on_road_) End(slot);
  on_road_.clear();
  DropOffSegmentHypotheses();
}

void HypothesisMixture::DropOffSegmentHypotheses() {
  for (auto& slot : off_road_) End(slot);
  off_road_.clear();
}

bool HypothesisMixture::DropInvalidHypotheses() {
  for (auto& slot : on_road_) {
    if (slot->IsDegenerate()) End(slot);
  }
  for (auto& slot : off_road_) {
    if (slot->IsDegenerate()) End(slot);
  }
  return CompactOutNullHypotheses();
}

void HypothesisMixture::UnmarkHypothesesAsRecentFailsafes() {
  for (auto* hypothesis : on_road_) hypothesis->set_failsafe(false);
  for (auto* hypothesis : off_road_) hypothesis->set_failsafe(false);
}

// Spreading.

void HypothesisMixture::SplitHypothesesForFloating() {
  for (size_t i = 0, count = on_road_.size(); i < count; ++i) {
    on_road_[i]->SplitHypothesisForFloating(on_road_pool_, on_road_, resolver_);
  }
  for (auto* hypothesis : off_road_) hypothesis->SplitHypothesisForFloating();
}

void HypothesisMixture::CloneHypothesesToParallelPieces(TransitionWeight transition_weight) {
  std::vector<OnSegmentHypothesis::HypothesisWithPrecomputedError> entries;
  entries.reserve(on_road_.size());
  for (auto* hypothesis : on_road_) {
    entries.push_back({hypothesis, hypothesis->GetCdfCacheError(), hypothesis->density_scale()});
  }
  OnSegmentHypothesis::CloneQueue queue({}, std::move(entries));
  while (!queue.empty()) {
    OnSegmentHypothesis* hypothesis = queue.top().hypothesis;
    queue.pop();
    hypothesis->CloneToNeighbourSegments(options_, queue, on_road_, on_road_pool_, transition_weight, resolver_);
  }
}

void HypothesisMixture::MaybeAddFailsafeCrossTrackHypotheses() {
  if (!options_.lane_level_hypotheses) return;
  absl::flat_hash_set<MapSegmentRef> roads;
  absl::flat_hash_set<MapSegmentRef> occupied_lanes;
  std::vector<const OnSegmentHypothesis*> first_on_each_road;
  for (const auto* hypothesis : on_road_) {
    if (!hypothesis->GetSegment()->IsLane() || hypothesis->IsDanglingLaterally()) continue;
    if (roads.insert(hypothesis->GetRoadSegment()).second) first_on_each_road.push_back(hypothesis);
    occupied_lanes.insert(hypothesis->GetSegment());
  }
  for (const auto* source : first_on_each_road) {
    const auto lanes = source->GetRoadSegment().LaneSegments(LaneSegmentIteration::kLeftToRight);
    for (const MapSegmentRef& lane : lanes) {
      if (occupied_lanes.contains(lane)) continue;
      OnSegmentHypothesis* clone = Enlist(on_road_, source->CloneToNeigbourLane(on_road_pool_, lane));
      if (clone == nullptr) break;
      clone->ScaleProbabilityDensity(kNewHypothesisWeight);
    }
  }
}

void HypothesisMixture::MigrateToSegments(absl::FunctionRef<MapSegmentRef(const MapSegmentRef&)> twin) {
  for (auto& slot : on_road_) {
    if (MapSegmentRef segment = twin(slot->GetSegment()); segment.IsNull()) {
      End(slot);
    } else {
      slot->MigrateToSegment(std::move(segment), resolver_);
    }
  }
  CompactOutNullHypotheses();
}

// Merging.

std::vector<std::span<OnSegmentHypothesis*>> HypothesisMixture::GroupBySegment() {
  std::vector<std::span<OnSegmentHypothesis*>> runs;
  runs.reserve(on_road_.size());
  for (auto begin = on_road_.begin(); begin != on_road_.end();) {
    const MapSegmentRef& segment = (*begin)->GetSegment();
    auto end = begin + 1;
    for (auto other = end; other != on_road_.end(); ++other) {
      if ((*other)->GetSegment() == segment) std::rotate(end++, other, other + 1);
    }
    runs.emplace_back(begin, end);
    begin = end;
  }
  return runs;
}

void HypothesisMixture::MergeSimilarHypotheses() {
  for (const auto run : GroupBySegment()) MergeOnOneSegment(run);
  MergeOffRoad();
  CompactOutNullHypotheses();
}

void HypothesisMixture::MergeOnOneSegment(std::span<OnSegmentHypothesis*> run) {
  for (size_t i = 0; i < run.size(); ++i) {
    for (size_t j = i + 1; j < run.size(); ++j) {
      if (!run[i]->AttemptMerge(*run[j])) continue;
      if (resolver_ != nullptr) resolver_->DidMerge(*run[i], *run[j]);
      std::swap(run[i], run[j]);  // The survivor may merge again.
      End(run[i]);
      break;
    }
  }
}

void HypothesisMixture::MergeOffRoad() {
  for (size_t i = 0; i < off_road_.size(); ++i) {
    for (size_t j = i + 1; j < off_road_.size(); ++j) {
      if (!off_road_[j]->AttemptMerge(*off_road_[i])) continue;
      if (resolver_ != nullptr) resolver_->DidMerge(*off_road_[i], *off_road_[j]);
      End(off_road_[i]);
      break;
    }
  }
}

// Normalising and pruning.

void HypothesisMixture::ScaleTotalProbabilityToOne() {
  negative_log_likelihood_ -= std::log(Normalise(on_road_));
  if (options_.use_off_segment_hypotheses) Normalise(off_road_);
}

void HypothesisMixture::SortAndRescaleHypotheses() {
  SortByProbability(on_road_);
  SortByProbability(off_road_);
  ScaleTotalProbabilityToOne();
}

void HypothesisMixture::SortAndDiscardUnlikelyHypotheses() {
  SortAndRescaleHypotheses();
  if (DropExcessHypotheses()) ScaleTotalProbabilityToOne();
}

bool HypothesisMixture::DropExcessHypotheses() {
  const size_t count = on_road_.size() + off_road_.size();
  DropInvalidHypotheses();
  Trim(on_road_, options_.max_hypotheses);
  Trim(off_road_, kMaxOffRoadHypotheses);
  if (std::ssize(on_road_) >= options_.max_hypotheses) DropDanglingTail();
  return on_road_.size() + off_road_.size() < count;
}

template <typename Hypothesis>
void HypothesisMixture::Trim(std::vector<Hypothesis*>& population, size_t limit) {
  const auto is_negligible = [this](const Hypothesis* h) {
    return h->GetHypothesisProbability() < minimum_probability_;
  };
  // The best new hypothesis gets the last place: it has had no chance to prove itself.
  const size_t failsafe = std::ranges::find_if(population, &Hypothesis::failsafe) - population.begin();
  if (limit > 0 && failsafe >= limit && failsafe < population.size() && !is_negligible(population[failsafe])) {
    std::swap(population[failsafe], population[limit - 1]);
  }
  while (population.size() > limit || (!population.empty() && is_negligible(population.back()))) {
    End(population.back());
    population.pop_back();
  }
}

void HypothesisMixture::DropDanglingTail() {
  constexpr size_t kAlwaysKept = 11;
  constexpr double kFarOffSegmentMeters = 1000;
  constexpr double kMaxDroppedProbability = 0.005;
  for (size_t i = on_road_.size(); i-- > kAlwaysKept;) {
    if (!on_road_[i]->IsDanglingHypothesis(kFarOffSegmentMeters)) continue;
    if (on_road_[i]->GetHypothesisProbability() > kMaxDroppedProbability) return;
    std::swap(on_road_[i], on_road_.back());
    End(on_road_.back());
    on_road_.pop_back();
  }
}

// Queries.

double HypothesisMixture::GetInTunnelProbability(double unknown_weight) const {
  double total = 0;
  for (const auto* hypothesis : on_road_) {
    const Tunnelness tunnelness = hypothesis->GetTunnelness();
    if (tunnelness == Tunnelness::kNotTunnel) continue;
    total += hypothesis->GetHypothesisProbability() * (tunnelness == Tunnelness::kTunnel ? 1 : unknown_weight);
  }
  return total;
}

double HypothesisMixture::TotalSegmentBearingLikelihood(double bearing) const {
  double total = 0;
  for (const auto* hypothesis : on_road_) {
    if (maps_prw_geometry::AbsoluteBearingDifference(hypothesis->GetSegmentBearing(), bearing) < kSameBearingDegrees) {
      total += hypothesis->GetHypothesisProbability();
    }
  }
  return total;
}

}  // namespace maps_prw_snapping
