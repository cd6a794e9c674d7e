#include "maps/prw/snapping/tracker/map_location_tracker.h"

#include <algorithm>

#include <absl/container/flat_hash_set.h>

namespace maps_prw_snapping {

MapLocationTracker::MapLocationTracker(std::unique_ptr<AcausalResolver> resolver, RoadMarksLookup road_marks_lookup,
                                       const Fuzzer& fuzzer, MapLocationTrackerOptions options)
    : tuneables_(fuzzer),
      options_(std::move(options)),
      acausal_resolver_(std::move(resolver)),
      road_marks_lookup_(std::move(road_marks_lookup)),
      mixture_(options_, tuneables_.minimum_hypothesis_probability, acausal_resolver_.get()),
      off_segment_hypotheses_disabled_(options_.disable_off_segment_hypotheses) {
  options_.bearing_observation_flat_top_strength = tuneables_.bearing_observation_flat_top_strength;
}

void MapLocationTracker::AddObservationVariant(const ObservationVariant& observation) {
  if (const auto* level = std::get_if<LevelObservation>(&observation)) last_level_ = *level;
  observations_.Add(observation);
}

void MapLocationTracker::WokeFromSleep(int64_t slept_ms, int64_t now_ms) {
  constexpr int64_t kShortSleepMs = 1000;
  last_update_time_ = std::min(last_update_time_ + slept_ms, now_ms);
  last_result_.time = std::min(last_result_.time + slept_ms, now_ms);
  if (slept_ms > kShortSleepMs) observations_.pending().clear();
  if (acausal_resolver_) acausal_resolver_->WokeFromSleep(slept_ms, now_ms);
}

void MapLocationTracker::ClearObservedState() {
  if (acausal_resolver_) acausal_resolver_->Flush();
  mixture_.Clear();
}

void MapLocationTracker::RemapHypotheses(SegmentRemap remap) {
  for (auto* hypothesis : mixture_.on_road()) hypothesis->MaybeMigrateHypothesis(remap, acausal_resolver_.get());
  segment_transition_evaluator_.RemapModalSegment(remap);
}

void MapLocationTracker::MigrateStateToNewSegments(std::span<const MapSegmentRef> segments) {
  constexpr float kToleranceMeters = 0.1f;
  const auto twin = [segments](const MapSegmentRef& old) {
    const auto found = std::ranges::find_if(segments, [&](const MapSegmentRef& other) {
      return old->ApproximatelySameGeometryAs(*other, kToleranceMeters);
    });
    return found == segments.end() ? MapSegmentRef() : *found;
  };
  mixture_.MigrateToSegments(twin);
  segment_transition_evaluator_.RemapModalSegment([&](const SegmentPosition& old) {
    MapSegmentRef found = twin(old.segment);
    return found.IsNull() ? SegmentPosition() : SegmentPosition{std::move(found), old.distance};
  });
  mixture_.SortAndDiscardUnlikelyHypotheses();
}

bool MapLocationTracker::HypothesisOnSegment(absl::FunctionRef<bool(const MapSegmentRef&)> predicate) const {
  absl::flat_hash_set<const MapSegment*> asked;
  return std::ranges::any_of(mixture_.on_road(), [&](const OnSegmentHypothesis* hypothesis) {
    return asked.insert(hypothesis->GetSegment().get()).second && predicate(hypothesis->GetSegment());
  });
}

std::optional<MapLocationTracker::Point> MapLocationTracker::last_result_position() const {
  return last_result_.position ? std::optional(last_result_.position->value) : std::nullopt;
}

}  // namespace maps_prw_snapping
