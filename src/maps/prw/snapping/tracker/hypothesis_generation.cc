// Where the tracker looks for roads, and how it puts new hypotheses on them.

#include <algorithm>
#include <cmath>
#include <queue>

#include <absl/container/flat_hash_set.h>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "maps/prw/snapping/tracker/map_location_tracker.h"
#include "maps/prw/snapping/tracker/tracker_constants.h"

namespace maps_prw_snapping {
namespace {

/// Whether the fix lies within three deviations of the segment.
bool CouldBeOn(const MapSegmentRef& segment, const Estimate<MapSegment::Point>& location) {
  MapSegment::Point projected;
  const double distance = std::abs(segment->ProjectClampedToSegment(location.value, projected).lateral);
  return distance <= 3 * std::hypot(segment.RoadWidth() / 4, segment.GetPositionStandardDeviation(), location.sd);
}

std::vector<MapSegmentRef> ThoseHeading(double bearing, std::vector<MapSegmentRef> segments) {
  std::erase_if(segments, [bearing](const MapSegmentRef& segment) {
    return !(maps_prw_geometry::AbsoluteBearingDifference(segment->FindClosestBearing(bearing), bearing) <=
             kSameBearingDegrees);
  });
  return segments;
}

}  // namespace

// Areas of interest.

MapLocationTracker::M2CellUnion MapLocationTracker::GetPreUpdateAreasOfInterest() const {
  if (!mixture_.on_road().empty()) return {};
  AreaBuilder areas;
  AddAreasOfInterestFromObservations(observations_.pending(), areas);
  return areas.Build();
}

void MapLocationTracker::AddAreaAround(Point point, AreaBuilder& areas) const {
  areas.ExpandAroundPointMeters(point, tuneables_.road_graph_sample_radius_meters);
}

MapLocationTracker::M2CellUnion MapLocationTracker::AreaAround(Point point) const {
  AreaBuilder area;
  AddAreaAround(point, area);
  return area.Build();
}

void MapLocationTracker::AddAreasOfInterestFromObservations(Observations observations, AreaBuilder& areas) const {
  for (const ObservationVariant& variant : observations) {
    const Observation& observation = AsObservation(variant);
    const auto location = LocationOf(observation);
    if (location && (areas.empty() || IsUsefulLocation(observation))) AddAreaAround(location->value, areas);
  }
}

void MapLocationTracker::AddAreasOfInterestFromOffSegmentHypotheses(AreaBuilder& areas) const {
  for (const auto* off_road : mixture_.off_road()) {
    const GaussianPositionObservation here(last_update_time_, off_road->GetPosition(),
                                           tuneables_.road_graph_sample_radius_meters / 2, kEstimateOutlierProbability);
    const bool explained = std::ranges::any_of(mixture_.on_road(), [&](const OnSegmentHypothesis* on_road) {
      return here.GetOnRoadLikelihood(*on_road, options_) >= tuneables_.go_off_road_likelihood_threshold;
    });
    if (!explained) AddAreaAround(here.position, areas);
  }
}

void MapLocationTracker::AddAreasOfInterestFromAllSources(AreaBuilder& areas) const {
  AddAreasOfInterestFromObservations(observations_.pending(), areas);
  if (const Observation& last = observations_.last_location(); IsUsefulLocation(last)) {
    AddAreaAround(LocationOf(last)->value, areas);
  }
  std::vector<Point> ends;
  for (const auto* hypothesis : mixture_.on_road()) {
    const Point end = hypothesis->GetSegment()->GetEnd();
    if (std::ranges::find(ends, end) != ends.end()) continue;
    ends.push_back(end);
    AddAreaAround(end, areas);
  }
  AddAreasOfInterestFromOffSegmentHypotheses(areas);
}

bool MapLocationTracker::IsUsefulLocation(const Observation& observation) const {
  const auto location = LocationOf(observation);
  if (!location) return false;
  return mixture_.on_road().empty() || (location->sd < kPoorAccuracyMeters &&
                                        observation.GetOutlierProbability(options_) < kMaxTrustedOutlierProbability);
}

std::vector<MapSegmentRef> MapLocationTracker::GetNearbyReachableSegments() const {
  using DistanceAndIndex = std::pair<double, size_t>;
  std::priority_queue<DistanceAndIndex, std::vector<DistanceAndIndex>, std::greater<>> frontier;
  absl::flat_hash_set<const MapSegment*> visited;
  std::vector<MapSegmentRef> reached;
  const auto reach = [&](const MapSegmentRef& segment, double distance_to_end) {
    if (!visited.insert(segment.get()).second) return;
    frontier.emplace(distance_to_end, reached.size());
    reached.push_back(segment);
  };

  for (const auto* hypothesis : mixture_.on_road()) reach(hypothesis->GetSegment(), 0);
  while (!frontier.empty() && frontier.top().first <= tuneables_.failsafe_travel_distance_meters) {
    const auto [distance, index] = frontier.top();
    frontier.pop();
    for (const MapSegmentRef& next : reached[index].NonNullConnections()) {
      reach(next, distance + next->GetLengthMeters());
    }
  }
  return reached;
}

// Generators.

bool MapLocationTracker::GenerateHypothesesOnSegmentsNearLocation(std::span<const MapSegmentRef> segments,
                                                                  const Estimate<Point>& location, bool failsafe,
                                                                  const Cycle& cycle) {
  bool made_any = false;
  for (const MapSegmentRef& segment : segments) {
    if (!CouldBeOn(segment, location)) continue;
    OnSegmentHypothesis* hypothesis = mixture_.AddOnRoad(segment);
    if (hypothesis == nullptr) break;
    hypothesis->ScaleProbabilityDensity(kNewHypothesisWeight * cycle.transition_weight(MapSegmentRef(), segment));
    hypothesis->set_failsafe(failsafe);
    made_any = true;
  }
  return made_any;
}

bool MapLocationTracker::GenerateHypothesesOnSegments(std::span<const MapSegmentRef> segments, bool failsafe,
                                                      const Cycle& cycle) {
  auto latest = LocationOf(observations_.last_location());
  for (const ObservationVariant& queued : observations_.pending()) {
    if (const auto location = LocationOf(AsObservation(queued))) latest = location;
  }
  return latest && GenerateHypothesesOnSegmentsNearLocation(segments, *latest, failsafe, cycle);
}

void MapLocationTracker::GenerateOnSegmentHypothesesInRegion(const M2CellUnion& region, bool failsafe, Cycle& cycle) {
  GenerateHypothesesOnSegments(cycle.load_segments(region), failsafe, cycle);
  cycle.regenerated = true;
  if (acausal_resolver_) {
    acausal_resolver_->Flush();
    acausal_resolver_->DidFailsafe();
  }
}

void MapLocationTracker::GenerateHypothesesOnSegmentsFromObservations(Observations observations, bool failsafe,
                                                                      Cycle& cycle) {
  AreaBuilder areas;
  AddAreasOfInterestFromObservations(observations, areas);
  if (!areas.empty()) GenerateOnSegmentHypothesesInRegion(areas.Build(), failsafe, cycle);
}

void MapLocationTracker::GenerateHypothesesOnSegmentsFromLocationObservation(const Observation& observation,
                                                                             Cycle& cycle) {
  const auto location = LocationOf(observation);
  if (!location) return;
  if (GenerateHypothesesOnSegmentsNearLocation(GetNearbyReachableSegments(), *location, /*failsafe=*/true, cycle)) {
    return;
  }
  GenerateOnSegmentHypothesesInRegion(AreaAround(location->value), /*failsafe=*/true, cycle);
}

void MapLocationTracker::GenerateHypothesesOnSegmentsFromBearingObservation(const Observation& observation,
                                                                            Cycle& cycle) {
  const auto bearing = BearingOf(observation);
  if (!bearing || !last_off_segment_mode_.valid) return;
  const Estimate<Point> location{last_off_segment_mode_.position, last_off_segment_mode_.position_standard_deviation};
  const auto generate_on = [&](std::vector<MapSegmentRef> segments) {
    return GenerateHypothesesOnSegmentsNearLocation(ThoseHeading(bearing->value, std::move(segments)), location,
                                                    /*failsafe=*/false, cycle);
  };
  if (generate_on(GetNearbyReachableSegments()) || generate_on(cycle.load_segments(AreaAround(location.value)))) {
    cycle.regenerated = true;
  }
}

void MapLocationTracker::GenerateOffSegmentHypothesis(Observations observations, bool failsafe) {
  if (!UsesOffSegmentHypotheses() || !mixture_.off_road().empty()) return;
  const auto first = std::ranges::find_if(
      observations, [](const ObservationVariant& variant) { return LocationOf(AsObservation(variant)).has_value(); });
  const auto location = LocationOf(first == observations.end() ? observations_.last_location() : AsObservation(*first));
  if (!location) return;
  if (auto* hypothesis = mixture_.AddOffRoad(location->value)) hypothesis->set_failsafe(failsafe);
}

}  // namespace maps_prw_snapping
