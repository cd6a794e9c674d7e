#include "maps/prw/snapping/tracker/segment_transition_evaluator.h"

#include <algorithm>
#include <cmath>

#include <absl/container/flat_hash_set.h>
#include <absl/container/inlined_vector.h>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/snapping/records/tracking_result.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
using SegmentSet = absl::flat_hash_set<MapSegmentRef>;

// Limits of the way between two consecutive answers.
constexpr int kMaxSearchDepth = 15;
constexpr float kMaxTravelMeters = 250;
constexpr float kMaxTurnDegrees = 270;

constexpr double kReversedDegrees = 30;
constexpr int kMaxSegmentsAhead = 6;

/// The distinct roads that follow, in the order of the connections so that ties fall the same way in every run.
absl::InlinedVector<MapSegmentRef, 4> RoadsAfter(const MapSegmentRef& segment) {
  absl::InlinedVector<MapSegmentRef, 4> roads;
  for (const MapSegmentRef& connection : segment.Connections()) {
    if (connection.IsNull()) continue;
    MapSegmentRef road = connection.GetRoadSegment();
    if (std::ranges::find(roads, road) == roads.end()) roads.push_back(std::move(road));
  }
  return roads;
}

double GetConnectionWeight(const MapSegmentRef& from, const MapSegmentRef& to, TransitionWeight weight) {
  constexpr double kStraightOnDegrees = 10;
  const bool carries_on = from.RoadId() == to.RoadId() ||
                          geo::AbsoluteBearingDifference(from->GetBearing(0), to->GetBearing(0)) < kStraightOnDegrees;
  return weight(from, to) + (carries_on ? 1 : 0);
}

/// Null if there is no way on, or if two are equally likely.
MapSegmentRef GetMostLikelyConnection(const MapSegmentRef& from, TransitionWeight weight, const SegmentSet& excluded) {
  MapSegmentRef chosen;
  double best = -1;
  for (const MapSegmentRef& next : RoadsAfter(from)) {
    if (excluded.contains(next)) continue;
    const double candidate = GetConnectionWeight(from, next, weight);
    if (candidate >= best) chosen = candidate > best ? next : MapSegmentRef();
    best = std::max(best, candidate);
  }
  return chosen;
}

}  // namespace

void SegmentTransitionEvaluator::Evaluate(TransitionWeight weight, MapTrackingResult* result) {
  result->transition_without_path = false;
  result->transition_reversed = false;
  if (!result->valid || !result->on_road) {
    previous_ = {};
    return;
  }
  const SegmentPosition current{result->segment.GetRoadSegment(), result->distance_along_segment};
  const bool moved_on = !previous_.segment.IsNull() && previous_.segment != current.segment &&
                        !previous_.segment.IsEqualOrSiblingLaneOf(current.segment);
  result->raw_likely_future_path = moved_on ? PathFromPrevious(current, result) : std::vector{current.segment};
  AppendMostLikelyFuturePath(weight, result->raw_likely_future_path);
  previous_ = current;
}

std::vector<MapSegmentRef> SegmentTransitionEvaluator::PathFromPrevious(const SegmentPosition& current,
                                                                        MapTrackingResult* result) const {
  std::vector<MapSegmentRef> forward = GetConnectingPath(previous_, current, kMaxSearchDepth);
  std::vector<MapSegmentRef> backward =
      GetConnectingPath(current, previous_, forward.empty() ? kMaxSearchDepth : static_cast<int>(forward.size()) - 1);
  if (!forward.empty()) return !backward.empty() && backward.size() < forward.size() ? backward : forward;
  if (backward.empty()) {
    result->transition_without_path = true;
    return {current.segment};
  }
  const double turn = geo::AbsoluteBearingDifference(previous_.segment->GetBearing(previous_.distance),
                                                     current.segment->GetBearing(current.distance));
  result->transition_reversed = !(turn < kReversedDegrees);
  return backward;
}

void SegmentTransitionEvaluator::RemapModalSegment(SegmentRemap remap) {
  if (previous_.segment.IsNull()) return;
  SegmentPosition moved = remap(previous_);
  if (!moved.segment.IsNull() && moved.segment != previous_.segment) previous_ = std::move(moved);
}

std::vector<MapSegmentRef> SegmentTransitionEvaluator::GetConnectingPath(const SegmentPosition& from,
                                                                         const SegmentPosition& to, int max_depth) {
  struct Entry {
    MapSegmentRef segment;
    int parent;
    int depth;
    float meters;  // Less the part of the target that lies beyond `to`.
    float turn;
  };
  const double head_start =
      (from.segment->GetLengthMeters() - from.distance) - (to.segment->GetLengthMeters() - to.distance);
  std::vector<Entry> queue = {{from.segment, -1, 0, static_cast<float>(head_start), 0}};
  SegmentSet visited;
  for (int index = 0; index < std::ssize(queue); ++index) {
    const Entry entry = queue[index];
    if (entry.segment == to.segment) {
      std::vector<MapSegmentRef> path(entry.depth + 1);
      for (int i = index; i >= 0; i = queue[i].parent) path[queue[i].depth] = queue[i].segment;
      return path;
    }
    if (entry.depth >= max_depth) continue;
    const MapSegmentRef sibling = entry.segment.GetSibling();
    for (const MapSegmentRef& next : RoadsAfter(entry.segment)) {
      if (visited.contains(next) || next == sibling || next.GetSibling() == entry.segment) continue;
      const float meters = entry.meters + next->GetLengthMeters();
      const float turn = entry.turn + geo::SignedBearingDifference(next->GetBearing(0), entry.segment->GetBearing(0));
      if (meters <= kMaxTravelMeters && std::abs(turn) <= kMaxTurnDegrees) {
        queue.push_back({next, index, entry.depth + 1, meters, turn});
        visited.insert(next);
      }
    }
  }
  return {};
}

void SegmentTransitionEvaluator::AppendMostLikelyFuturePath(TransitionWeight weight, std::vector<MapSegmentRef>& path) {
  SegmentSet excluded;
  excluded.reserve(2 * (path.size() + kMaxSegmentsAhead));
  for (const MapSegmentRef& segment : path) excluded.insert({segment, segment.GetSibling()});
  for (int i = 0; i < kMaxSegmentsAhead; ++i) {
    MapSegmentRef next = GetMostLikelyConnection(path.back(), weight, excluded);
    if (next.IsNull()) return;
    excluded.insert({next, next.GetSibling()});
    path.push_back(std::move(next));
  }
}

}  // namespace maps_prw_snapping
