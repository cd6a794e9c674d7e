#include "maps/prw/snapping/tracker/driven_probability_resolver.h"

#include <algorithm>
#include <cmath>

#include "maps/prw/geometry/gaussian.h"
#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/hypotheses/fuzzer.h"
#include "maps/prw/snapping/hypotheses/location_hypothesis.h"
#include "maps/prw/snapping/tracker/tracker_constants.h"

namespace maps_prw_snapping {
namespace {

constexpr int64_t kSweepIntervalMs = 10'000;
constexpr size_t kMaxUnresolvedSegments = 1000;
constexpr double kMinDrivenWeight = 0.7;

/// The pressure bias is trusted once it rests on this much road, except for a while after the tracker was lost.
constexpr double kMinCalibrationMeters = 1000;
constexpr int64_t kBiasSuppressionMs = 10'000;

double ProbabilityOf(const LocationHypothesis& hypothesis) {
  const double probability = hypothesis.GetHypothesisProbability();
  return std::isnan(probability) ? 0 : probability;
}

auto FindRoad(std::vector<std::pair<int, double>>& weights, int id) {
  return std::ranges::find(weights, id, &std::pair<int, double>::first);
}

}  // namespace

DrivenProbabilityResolver::DrivenProbabilityResolver(const Fuzzer& fuzzer, bool threshold_sampling,
                                                     SegmentPredicate is_on_selected_route)
    : barometric_altitude_sd_growth_per_sec_(fuzzer.Linear("barometric_altitude_sd_growth_per_sec", 0.02, 0.001)),
      threshold_sampling_(threshold_sampling),
      is_on_selected_route_(std::move(is_on_selected_route)) {}

void DrivenProbabilityResolver::Start() {
  Reset();
  started_ = true;
}

void DrivenProbabilityResolver::Reset() {
  current_weights_.clear();
  touched_.clear();
  inconsistencies_.clear();
  last_time_ms_ = results_time_ms_ = 0;
  modal_segment_id_ = kNoSegment;
  sums_ = {};
  results_ready_ = failsafe_pending_ = false;
  bias_weighted_sum_ = bias_precision_ = 0;
}

void DrivenProbabilityResolver::Stop() {
  Flush();
  touched_.clear();
  started_ = false;
}

void DrivenProbabilityResolver::Flush() {
  if (started_) SweepOutResolvedSegments();
}

void DrivenProbabilityResolver::DidFailsafe() {
  if (started_) failsafe_pending_ = true;
}

void DrivenProbabilityResolver::WokeFromSleep(int64_t slept_ms, int64_t now_ms) {
  last_time_ms_ = std::min(last_time_ms_ + slept_ms, now_ms);
  results_time_ms_ = std::min(results_time_ms_ + slept_ms, now_ms);
  bias_suppressed_until_ms_ += slept_ms;
  GrowBiasUncertainty(ToSeconds(slept_ms));
}

std::shared_ptr<const AcausalResolver::Sums> DrivenProbabilityResolver::GetResults() {
  const Sums& s = sums_;
  const bool has_modal_time = s.on_path_modal_seconds != 0 || s.alternate_path_modal_seconds != 0 ||
                              s.off_path_modal_seconds != 0 || s.no_modal_segment_seconds != 0 ||
                              s.unresolved_modal_seconds != 0;
  const bool has_weighted_time =
      s.on_path_seconds != 0 || s.alternate_path_seconds != 0 || s.off_path_seconds != 0 || s.unresolved_seconds != 0;
  if (!results_ready_ || !has_modal_time || !has_weighted_time) return nullptr;
  results_ready_ = false;
  return std::make_shared<const Sums>(sums_);
}

std::vector<MapVersusSensorInconsistency> DrivenProbabilityResolver::GetAndClearMapVersusSensorInconsistencies() {
  return std::exchange(inconsistencies_, {});
}

// Recording.

auto DrivenProbabilityResolver::Touch(int id) -> TouchedSegment& {
  const auto [entry, is_new] = touched_.try_emplace(id);
  if (is_new) entry->second.serial = next_serial_++;
  return entry->second;
}

auto DrivenProbabilityResolver::Find(int id) -> TouchedSegment* {
  const auto entry = touched_.find(id);
  return entry == touched_.end() ? nullptr : &entry->second;
}

auto DrivenProbabilityResolver::Register(const MapSegmentRef& segment) -> TouchedSegment& {
  TouchedSegment& entry = Touch(segment->SegmentId());
  entry.length_meters = static_cast<float>(segment->GetLengthMeters());
  entry.in_tunnel = segment->GetTunnelness(0) == Tunnelness::kTunnel;
  return entry;
}

void DrivenProbabilityResolver::DidClone(const MapSegmentRef& origin, const LocationHypothesis& hypothesis) {
  RecordFlow(origin, hypothesis.GetSegment(), ProbabilityOf(hypothesis));
}

void DrivenProbabilityResolver::DidMerge(const LocationHypothesis& first, const LocationHypothesis& second) {
  RecordFlow(first.GetSegment(), second.GetSegment(), 0);
}

void DrivenProbabilityResolver::RecordFlow(const MapSegmentRef& from, const MapSegmentRef& to, double probability) {
  if (!started_ || from.IsNull() || to.IsNull() || from == to) return;
  const MapSegmentRef from_road = from.GetRoadSegment();
  const MapSegmentRef to_road = to.GetRoadSegment();
  if (from_road == to_road) return;
  Register(from_road).outflow_probability += probability;
  auto& predecessors = Register(to_road).predecessors;
  const int from_id = from_road->SegmentId();
  if (std::ranges::find(predecessors, from_id) == predecessors.end()) predecessors.push_back(from_id);
}

void DrivenProbabilityResolver::HypothesesAtTime(int64_t time_ms, std::span<const LocationHypothesis* const> hypotheses,
                                                 const MapSegmentRef& modal_segment) {
  if (!started_) return;
  const double seconds = ToSeconds(time_ms - last_time_ms_);
  GrowBiasUncertainty(seconds);
  for (const auto& [id, probability] : current_weights_) Touch(id).weighted_seconds += probability * seconds;
  if (modal_segment_id_ != kNoSegment) {
    Touch(modal_segment_id_).modal_seconds += seconds;
  } else if (last_time_ms_ != 0) {
    sums_.no_modal_segment_seconds += seconds;
  }
  last_time_ms_ = time_ms;
  SetModalSegment(modal_segment);

  current_weights_.clear();
  for (const LocationHypothesis* hypothesis : hypotheses) {
    const MapSegmentRef road = hypothesis->GetRoadSegment();
    if (road.IsNull()) continue;
    const int id = road->SegmentId();
    const auto known = FindRoad(current_weights_, id);
    (known == current_weights_.end() ? current_weights_.emplace_back(id, 0) : *known).second +=
        ProbabilityOf(*hypothesis);
  }
  if (last_time_ms_ - results_time_ms_ > kSweepIntervalMs) SweepOutResolvedSegments();
}

void DrivenProbabilityResolver::SetModalSegment(const MapSegmentRef& segment) {
  modal_segment_id_ = kNoSegment;
  if (segment.IsNull()) return;
  const MapSegmentRef road = segment.GetRoadSegment();
  modal_segment_id_ = road->SegmentId();
  if (!is_on_selected_route_(road)) return;
  Touch(modal_segment_id_).last_on_route_time_ms = last_time_ms_;
  on_route_seen_ = true;
  if (off_route_start_ms_ != 0) {
    sums_.off_route_durations_ms.push_back(last_time_ms_ - std::exchange(off_route_start_ms_, 0));
  }
}

void DrivenProbabilityResolver::DidReroute() {
  if (!started_) return;
  if (modal_segment_id_ == kNoSegment) {
    ++sums_.reroutes_without_modal_segment;
  } else {
    Touch(modal_segment_id_).reroute_time_ms = last_time_ms_;
    if (std::exchange(on_route_seen_, false)) {
      const int64_t left_route =
          RecursivelyFindMostRecentOnRouteTimeMs(modal_segment_id_, latest_on_path_on_route_time_ms_);
      ClearVisitedMarks();
      if (left_route > 0) sums_.reroute_times_since_on_route_ms.push_back(last_time_ms_ - left_route);
    }
  }
  if (off_route_start_ms_ == 0) off_route_start_ms_ = last_time_ms_;
}

int64_t DrivenProbabilityResolver::RecursivelyFindMostRecentOnRouteTimeMs(int id, int64_t latest) {
  TouchedSegment* segment = Find(id);
  if (segment == nullptr || std::exchange(segment->visited, true)) return latest;
  latest = std::max(latest, segment->last_on_route_time_ms);
  for (const int predecessor : segment->predecessors) {
    latest = RecursivelyFindMostRecentOnRouteTimeMs(predecessor, latest);
  }
  return latest;
}

// Judging.

void DrivenProbabilityResolver::ClearVisitedMarks() {
  for (auto& [id, segment] : touched_) segment.visited = false;
}

void DrivenProbabilityResolver::SweepOutResolvedSegments() {
  MarkSegments();
  sums_.unresolved_seconds = sums_.unresolved_modal_seconds = 0;
  sums_.unresolved_reroutes = 0;

  std::vector<std::pair<uint64_t, int>> oldest_first;
  oldest_first.reserve(touched_.size());
  for (const auto& [id, segment] : touched_) oldest_first.emplace_back(segment.serial, id);
  std::ranges::sort(oldest_first);
  for (const auto& [serial, id] : oldest_first) {
    if (Judge(*Find(id))) touched_.erase(id);
  }

  results_time_ms_ = last_time_ms_;
  results_ready_ = true;
  if (touched_.size() > kMaxUnresolvedSegments) touched_.clear();
}

void DrivenProbabilityResolver::MarkSegments() {
  for (auto& [id, segment] : touched_) {
    segment.path_weight = 0;
    segment.descendant_count = 0;
    segment.still_active = segment.resolved = false;
  }
  for (const auto& [id, probability] : current_weights_) {
    RecursivelyMarkPredecessors(id, probability);
    ClearVisitedMarks();
  }
  for (const auto& [id, probability] : current_weights_) RecursivelyMarkResolvedPredecessors(id, false);
  ClearVisitedMarks();
}

void DrivenProbabilityResolver::RecursivelyMarkPredecessors(int id, double weight) {
  TouchedSegment* segment = Find(id);
  if (segment == nullptr || std::exchange(segment->visited, true)) return;
  segment->path_weight += weight;
  ++segment->descendant_count;

  const auto outflow_of = [this](int predecessor) -> double {
    const TouchedSegment* found = Find(predecessor);
    return found == nullptr ? 0 : found->outflow_probability;
  };
  double total = 0;
  for (const int predecessor : segment->predecessors) total += outflow_of(predecessor);
  for (const int predecessor : segment->predecessors) {
    RecursivelyMarkPredecessors(predecessor, total == 0 ? 0 : outflow_of(predecessor) * weight / total);
  }
}

bool DrivenProbabilityResolver::RecursivelyMarkResolvedPredecessors(int id, bool resolved) {
  TouchedSegment* segment = Find(id);
  if (segment == nullptr) return false;
  if (std::exchange(segment->visited, true)) return segment->still_active;
  segment->resolved = resolved || segment->descendant_count == current_weights_.size();
  bool active = FindRoad(current_weights_, id) != current_weights_.end();
  for (const int predecessor : segment->predecessors) {
    active |= RecursivelyMarkResolvedPredecessors(predecessor, segment->resolved);
  }
  return segment->still_active = active;
}

bool DrivenProbabilityResolver::Judge(const TouchedSegment& segment) {
  const auto add_to = [&segment](double& seconds, double& modal_seconds, int32_t& reroutes) {
    seconds += segment.weighted_seconds;
    modal_seconds += segment.modal_seconds;
    if (segment.reroute_time_ms > 0) ++reroutes;
  };
  if (segment.descendant_count == 0) {
    add_to(sums_.off_path_seconds, sums_.off_path_modal_seconds, sums_.off_path_reroutes);
    sums_.max_off_path_reroute_time_ms = std::max(sums_.max_off_path_reroute_time_ms, segment.reroute_time_ms);
  } else if (!segment.resolved || segment.still_active) {
    add_to(sums_.unresolved_seconds, sums_.unresolved_modal_seconds, sums_.unresolved_reroutes);
    return false;
  } else if (segment.path_weight >= kMinDrivenWeight) {
    add_to(sums_.on_path_seconds, sums_.on_path_modal_seconds, sums_.on_path_reroutes);
    latest_on_path_on_route_time_ms_ = std::max(latest_on_path_on_route_time_ms_, segment.last_on_route_time_ms);
    if (segment.pressure_bias_sd != 0) LearnPressureBias(segment);
  } else {
    add_to(sums_.alternate_path_seconds, sums_.alternate_path_modal_seconds, sums_.alternate_path_reroutes);
  }
  return true;
}

// The barometer.

void DrivenProbabilityResolver::DidObservePressureBias(const MapSegmentRef& segment, float bias, float bias_sd,
                                                       float distance_along, float map_altitude) {
  if (!started_) return;
  if (std::exchange(failsafe_pending_, false)) bias_suppressed_until_ms_ = last_time_ms_ + kBiasSuppressionMs;
  if (!std::isnormal(bias_sd) || bias_sd < 0) return;
  TouchedSegment& entry = Register(segment);
  if (entry.pressure_bias_sd != 0 && entry.pressure_bias_sd <= bias_sd) return;
  entry.pressure_bias = bias;
  entry.pressure_bias_sd = bias_sd;
  entry.export_id = segment.GetExportId(distance_along);
  entry.map_altitude = map_altitude;
}

void DrivenProbabilityResolver::LearnPressureBias(const TouchedSegment& segment) {
  constexpr double kOutlierDeviations = 4;
  constexpr double kTolerableErrorMeters = 5;
  const bool has_estimate = std::isnormal(bias_precision_);
  const double sd = has_estimate ? std::sqrt(1 / bias_precision_) : 0;
  const double error = (has_estimate ? bias_weighted_sum_ / bias_precision_ : 0) - segment.pressure_bias;
  const bool is_outlier = has_estimate && std::abs(error) > kOutlierDeviations * std::max(1.0, sd);
  // The pressure in a tunnel is that of its ventilation.
  if (!is_outlier && !segment.in_tunnel) {
    bias_precision_ += 1 / Square(segment.pressure_bias_sd);
    bias_weighted_sum_ += segment.pressure_bias / Square(segment.pressure_bias_sd);
    if (!std::isnan(segment.length_meters)) bias_length_meters_ += segment.length_meters;
  }

  if (!has_estimate || !segment.export_id.IsValid() || bias_length_meters_ <= kMinCalibrationMeters) return;
  const double surprise = 1 - gaussian::ScaledUnivariate(error, 0, kTolerableErrorMeters);
  if (surprise > (threshold_sampling_ ? 0.5 : absl::Uniform(random_, 0.0, 1.0))) {
    inconsistencies_.push_back({segment.export_id, static_cast<float>(error + segment.map_altitude),
                                static_cast<float>(sd), segment.map_altitude});
  }
}

void DrivenProbabilityResolver::GrowBiasUncertainty(double seconds) {
  if (bias_precision_ == 0) return;
  const double precision =
      1 / Square(std::sqrt(1 / bias_precision_) + barometric_altitude_sd_growth_per_sec_ * seconds);
  bias_weighted_sum_ *= precision / bias_precision_;
  bias_precision_ = precision;
}

std::pair<double, double> DrivenProbabilityResolver::GetPressureBiasAndSd() const {
  if (!std::isnormal(bias_precision_) || bias_length_meters_ < kMinCalibrationMeters ||
      bias_suppressed_until_ms_ > last_time_ms_) {
    return {0, 0};
  }
  return {bias_weighted_sum_ / bias_precision_, std::sqrt(1 / bias_precision_)};
}

}  // namespace maps_prw_snapping
