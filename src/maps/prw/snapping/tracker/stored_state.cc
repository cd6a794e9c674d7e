// Writing the hypotheses to a message, and placing stored ones on whatever map is loaded now.

#include <cmath>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "maps/prw/snapping/segments/segment_bases.h"
#include "maps/prw/snapping/tracker/map_location_tracker.h"
#include "proto/snapping/state_for_replay.pb.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;

/// Stands in for the segment that a hypothesis was stored from, until the hypothesis has moved to a real one.
class FakeSegmentWithLengthAndWidth final : public StraightMapSegment<FakeSegmentWithLengthAndWidth> {
 public:
  FakeSegmentWithLengthAndWidth(double length_meters, double width)
      : StraightMapSegment({0, 0}, geo::RoundToWorldPoint({geo::WorldUnitsPerMeterAtY(0) * length_meters, 0})),
        width_(width) {}

  int ConnectionCount(const OwnerPtr&) const override { return 0; }
  MapSegmentRef Connection(const OwnerPtr&, int) const override { return {}; }
  double RoadWidth(const OwnerPtr&) const override { return width_; }
  int RoadId(const OwnerPtr&) const override { return -1; }
  EdgeSegmentId GetEdgeSegmentId(const OwnerPtr&) const override {
    return GeometryBasedEdgeSegmentId(*this, EdgeIdSchemas::kFixedLength);
  }

 private:
  double width_;
};

/// The leading hypotheses that are worth storing.
template <typename Population>
Population MostProbable(Population population) {
  constexpr size_t kMaxStored = 10;
  constexpr double kEnoughProbability = 0.999;
  size_t count = 0;
  for (double stored = 0; count < std::min(population.size(), kMaxStored) && stored < kEnoughProbability; ++count) {
    stored += population[count]->GetHypothesisProbability();
  }
  return population.first(count);
}

/// Metres and degrees of mismatch count alike. Null if there are no segments.
SegmentPosition FindBestSegmentForHypothesis(MapSegment::Point point, double distance, double bearing,
                                             std::span<const MapSegmentRef> segments) {
  SegmentPosition best{.distance = NAN};
  double lowest_cost = INFINITY;
  for (const MapSegmentRef& segment : segments) {
    MapSegment::Point projected;
    const SegmentProjection at = segment->ProjectWithLinearExtrapolation(point, projected);
    const double cost = std::abs(distance - at.along) + std::abs(at.lateral) +
                        geo::AbsoluteBearingDifference(segment->GetBearing(at.along), bearing);
    if (cost < lowest_cost) {
      lowest_cost = cost;
      best = {segment, at.along};
    }
  }
  return best;
}

void RestoreOnRoad(const OnSegmentHypothesisReplayProto& stored, std::span<const MapSegmentRef> segments,
                   HypothesisMixture& mixture) {
  constexpr double kSameMeters = 1e-5;
  const double lower = stored.lower_distance_truncation();
  const double upper = stored.upper_distance_truncation();
  const double distance = stored.distance_along_segment() - lower;
  const SegmentPosition found =
      FindBestSegmentForHypothesis({stored.point_x(), stored.point_y()}, distance, stored.bearing(), segments);
  if (found.segment.IsNull()) return;

  if (lower == 0 && std::abs(distance - found.distance) < kSameMeters &&
      std::abs(found.segment->GetLengthMeters() - upper) < kSameMeters) {
    mixture.AddOnRoad(found.segment, stored);
    return;
  }
  const auto fake = std::make_shared<FakeSegmentWithLengthAndWidth>(upper - lower, found.segment.RoadWidth());
  if (OnSegmentHypothesis* hypothesis = mixture.AddOnRoad({fake, fake.get()}, stored)) {
    hypothesis->MigrateToApproximateSegment(found.segment, found.distance - distance, /*resolver=*/nullptr);
  }
}

}  // namespace

StateForReplay MapLocationTracker::GetStateForReplay(bool all) const {
  StateForReplay state;
  state.set_on_segment_hypothesis_count(static_cast<int32_t>(mixture_.on_road().size()));
  for (const auto* hypothesis : all ? mixture_.on_road() : MostProbable(mixture_.on_road())) {
    *state.add_on_segment_hypotheses() = hypothesis->GetOnSegmentHypothesisReplayProto();
  }
  state.set_off_segment_hypothesis_count(static_cast<int32_t>(mixture_.off_road().size()));
  for (const auto* hypothesis : all ? mixture_.off_road() : MostProbable(mixture_.off_road())) {
    *state.add_off_segment_hypotheses() = hypothesis->GetOffSegmentHypothesisReplayProto();
  }
  return state;
}

void MapLocationTracker::RestoreState(int64_t time_ms, const StateForReplay& state,
                                      std::span<const MapSegmentRef> segments) {
  ClearObservedState();
  for (const auto& stored : state.on_segment_hypotheses()) RestoreOnRoad(stored, segments, mixture_);
  for (const auto& stored : state.off_segment_hypotheses()) mixture_.AddOffRoad(stored);
  mixture_.SortAndDiscardUnlikelyHypotheses();

  last_update_time_ = time_ms;
  on_road_ = !mixture_.on_road().empty();
  last_on_road_likely_time_ = 0;
  last_in_tunnel_time_ = 0;
  observations_.ForgetRemembered();
  off_segment_hypotheses_disabled_ = options_.disable_off_segment_hypotheses;
}

}  // namespace maps_prw_snapping
