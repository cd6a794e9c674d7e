#include "maps/prw/snapping/segments/map_segment_curver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <absl/container/flat_hash_set.h>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/line_segment.h"
#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/records/tracker_options.h"
#include "maps/prw/snapping/records/tracking_result.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
using Point = MapSegment::Point;
using List = CurvedMapSegment::List;

constexpr int kMinCachedSubTrees = 300;
constexpr double kMinEncroachmentMeters = 15;
constexpr double kMaxEncroachmentMeters = 100;

double BearingBetween(Point from, Point to) { return geo::GetBearing(geo::WrappedDelta(from, to)); }

double AngleBetween(const MapSegmentRef& a, const MapSegmentRef& b) {
  return geo::AbsoluteBearingDifference(a->GetBearing(0), b->GetBearing(0));
}

Point SegmentMidpoint(const MapSegmentRef& segment) {
  const Point middle = segment->GetStart() + geo::WrappedDelta(segment->GetStart(), segment->GetEnd()) / 2;
  return {geo::WrapX(middle.x), middle.y};
}

/// `distance` from `a` towards `b`, but at most half way; `a` itself unless that is more than `min_distance`.
Point InterpolatedPoint(Point a, Point b, double distance, double min_distance) {
  const double length = geo::DistanceBetween(a, b);
  distance = std::min(distance, length / 2);
  return distance <= min_distance ? a
                                  : geo::RoundToWorldPoint(geo::internal::InterpolateInternal(a, b, distance / length));
}

/// How far from a junction, in metres, the turn onto or off `segment` reaches.
double RoadWidthEncroachment(const MapSegmentRef& segment) {
  return std::clamp(1.5 * segment.RoadWidth(), kMinEncroachmentMeters, kMaxEncroachmentMeters);
}

/// The length of the legs of a curve that misses the corner `b` by `miss`.
double BezierEncroachment(Point a, Point b, Point c, double miss) {
  const double turn = geo::AbsoluteBearingDifference(BearingBetween(a, b), BearingBetween(b, c)) * kRadiansPerDegree;
  return turn == 0 ? std::numeric_limits<double>::max() : 2 * miss / std::sin(turn / 2);
}

bool AreMergeable(const MapSegmentRef& a, const MapSegmentRef& b) {
  constexpr double kMaxWidthChangeMeters = 20;
  return a->GetTunnelness(0) == b->GetTunnelness(0) && a.RoadId() == b.RoadId() &&
         std::abs(a.RoadWidth() - b.RoadWidth()) < kMaxWidthChangeMeters;
}

/// How far before the end of `base` its corners begin, in world units.
double EndRetraction(const MapSegmentRef& base, std::span<const MapSegmentRef> connections, double meter) {
  constexpr double kUTurnDegrees = 175;
  constexpr double kCornerCutMeters = 5;
  if (connections.size() >= 2) return RoadWidthEncroachment(base) * meter;
  if (connections.empty() || connections[0].IsNull() || AngleBetween(base, connections[0]) > kUTurnDegrees) return 0;
  const MapSegmentRef& next = connections[0];
  const double reach = BezierEncroachment(base->GetStart(), base->GetEnd(), next->GetEnd(), kCornerCutMeters * meter);
  return AreMergeable(base, next) ? reach : std::min(reach, kMinEncroachmentMeters * meter);
}

/// Null unless there is exactly one.
MapSegmentRef OnlyConnection(const MapSegmentRef& segment) {
  return segment.ConnectionCount() == 1 ? segment.Connection(0) : MapSegmentRef();
}

/// A dogleg leaves a road that carries `straight_on`, steps a little to the side and then runs parallel to it. Returns
/// a point some way along the parallel stretch.
std::optional<Point> CheckForDogleg(const MapSegmentRef& base, const MapSegmentRef& branch,
                                    const MapSegmentRef& straight_on) {
  constexpr double kParallelDegrees = 15;
  constexpr double kMinBranchDegrees = 13;
  constexpr double kMaxBranchDegrees = 60;
  constexpr double kMinSidestepMeters = 1;
  constexpr double kMaxGapMeters = 20;
  constexpr double kShortMeters = 10;
  if (straight_on.IsNull() || AngleBetween(base, straight_on) > kParallelDegrees) return std::nullopt;
  const double angle = AngleBetween(base, branch);
  if (angle < kMinBranchDegrees || angle > kMaxBranchDegrees) return std::nullopt;
  const double sidestep = std::sin(angle * kRadiansPerDegree) * branch->GetLengthMeters();
  const double max_sidestep = (branch.RoadWidth() + straight_on.RoadWidth()) / 2 + kMaxGapMeters;
  if (sidestep < kMinSidestepMeters || sidestep > max_sidestep) return std::nullopt;

  MapSegmentRef parallel = OnlyConnection(branch);
  if (parallel.IsNull()) return std::nullopt;
  if (parallel->GetLengthMeters() < kShortMeters) {
    if (MapSegmentRef further = OnlyConnection(parallel); !further.IsNull()) parallel = std::move(further);
  }
  const double course = BearingBetween(branch->GetEnd(), parallel->GetEnd());
  if (geo::AbsoluteBearingDifference(straight_on->GetBearing(0), course) > kParallelDegrees ||
      geo::AbsoluteBearingDifference(base->GetBearing(0), course) > angle) {
    return std::nullopt;
  }
  return parallel->GetEnd();
}

/// Whether `value` is below `limit`, a near tie counting as below unless `strict`. Moves `value` to that side.
bool ClampedLessThan(double& value, double limit, bool strict) {
  constexpr double kTieMeters = 0.01;
  const bool is_less = strict ? value < limit - kTieMeters : value <= limit + kTieMeters;
  value = is_less ? std::min(value, limit) : std::max(value, limit);
  return is_less;
}

/// The corner that leads into `next`, or any corner if that is null.
CurvedMapSegmentRef FindCorner(const List& corners, const MapSegmentRef& next) {
  const auto found = std::ranges::find_if(
      corners, [&](const CurvedMapSegmentRef& corner) { return corner && (next.IsNull() || corner->base() == next); });
  return found == corners.end() ? nullptr : *found;
}

/// The place on `piece` that lies `base_meters` past its start, measured along its bases.
SegmentPosition Along(const CurvedMapSegmentRef& piece, double base_meters) {
  if (!piece) return {};
  return {ToMapSegmentRef(piece), piece->GetLengthRatioVsBase() * base_meters};
}

void AddCurvedSegmentsRecursive(std::span<const CurvedMapSegmentRef> pieces, const MapSegmentRef& origin,
                                std::vector<MapSegmentRef>& out, absl::flat_hash_set<MapSegmentRef>& entered) {
  for (const CurvedMapSegmentRef& piece : pieces) {
    if (!piece) continue;
    out.push_back(ToMapSegmentRef(piece));
    if (piece->base() != origin) entered.insert(piece->base());
    if (piece->explicit_connections()) AddCurvedSegmentsRecursive(*piece->explicit_connections(), origin, out, entered);
  }
}

}  // namespace

MapSegmentCurver::MapSegmentCurver(const MapLocationTrackerOptions& options)
    : sub_trees_(std::max(options.hypothesis_pool_size, kMinCachedSubTrees)) {}

// Building.

std::shared_ptr<const MapSegmentCurver::SubTree> MapSegmentCurver::GetSubTree(const MapSegmentRef& base) {
  if (const auto* cached = sub_trees_.Find(base)) {
    const MapSegmentConnections now = base.Connections();
    if (std::equal(now.begin(), now.end(), (*cached)->built_for.begin(), (*cached)->built_for.end())) return *cached;
  }
  auto tree = std::make_shared<const SubTree>(BuildSubTree(base));
  sub_trees_.Insert(base, tree);
  return tree;
}

int MapSegmentCurver::GetConnectionCount(const MapSegmentRef& base) {
  return static_cast<int>(GetSubTree(base)->Connections().size());
}

CurvedMapSegmentRef MapSegmentCurver::GetConnection(const MapSegmentRef& base, int index) {
  const std::span<const CurvedMapSegmentRef> pieces = GetSubTree(base)->Connections();
  return index >= 0 && index < std::ssize(pieces) ? pieces[index] : nullptr;
}

MapSegmentCurver::SubTree MapSegmentCurver::BuildSubTree(const MapSegmentRef& base) {
  SubTree tree;
  for (MapSegmentRef next : base.Connections()) tree.built_for.push_back(std::move(next));
  const std::vector<MapSegmentRef>& connections = tree.built_for;

  const double meter = geo::WorldUnitsPerMeterAtY(base->GetEnd().y);
  const double retraction = EndRetraction(base, connections, meter);
  const Point middle = SegmentMidpoint(base);
  Point start = InterpolatedPoint(base->GetEnd(), base->GetStart(), retraction, meter);
  if (geo::DistanceBetween(start, middle) < meter) start = middle;

  for (const MapSegmentRef& next : connections) {
    if (next.IsNull()) {
      tree.corners.push_back(nullptr);
      continue;
    }
    const auto aim = connections.size() == 2 ? CheckForDogleg(base, next, connections[connections[0] == next ? 1 : 0])
                                             : std::nullopt;
    const double reach = connections.size() == 1 ? retraction : RoadWidthEncroachment(next) * meter;
    tree.corners.push_back(aim ? MakeDogleg(base, next, start, *aim) : MakeCorner(base, next, start, reach));
  }
  if (start != middle) {
    tree.straight_connector =
        CreateStraightCurvedMapSegmentRef(weak_from_this(), {}, {}, base, middle, start, tree.corners);
  }
  return tree;
}

CurvedMapSegmentRef MapSegmentCurver::MakeCorner(const MapSegmentRef& base, const MapSegmentRef& next, Point start,
                                                 double reach) {
  const double meter = geo::WorldUnitsPerMeterAtY(base->GetEnd().y);
  const Point middle = SegmentMidpoint(next);
  const Point end = InterpolatedPoint(next->GetStart(), next->GetEnd(), reach, 0);
  if (geo::DistanceBetween(end, middle) > meter) {
    CurvedMapSegmentRef onward =
        CreateStraightCurvedMapSegmentRef(weak_from_this(), {}, base, next, end, middle, std::nullopt);
    if (geo::DistanceBetween(start, end) <= meter) return onward;
    return CreateBezierCurvedMapSegmentRef(weak_from_this(), base, next, start, next->GetStart(), end, List{onward});
  }
  // The curve runs all the way to the middle of `next`, and must not begin where it ends.
  const Point half_way = geo::RoundToWorldPoint(geo::internal::InterpolateInternal(start, base->GetEnd(), 0.5));
  for (const Point fallback : {half_way, SegmentMidpoint(base), base->GetEnd(), base->GetStart()}) {
    if (start == middle) start = fallback;
  }
  return CreateBezierCurvedMapSegmentRef(weak_from_this(), base, next, start, next->GetStart(), middle, std::nullopt);
}

CurvedMapSegmentRef MapSegmentCurver::MakeDogleg(const MapSegmentRef& base, const MapSegmentRef& next, Point start,
                                                 Point aim) {
  const MapSegmentRef parallel = next.Connection(0);
  const Point joint = parallel->GetStart();
  const Point middle = SegmentMidpoint(parallel);
  CurvedMapSegmentRef onward = CreateStraightCurvedMapSegmentRef(
      weak_from_this(), {}, {}, parallel, joint, middle == joint ? parallel->GetEnd() : middle, std::nullopt);
  const Point abreast = geo::TruncateToWorldPoint(geo::ProjectOnLine(joint, aim, start));
  if (abreast == joint) return onward;
  return CreateStraightCurvedMapSegmentRef(weak_from_this(), base, {}, next, abreast, joint, List{onward});
}

CurvedMapSegmentRef MapSegmentCurver::MakeIntroductoryCurvedSegment(const MapSegmentRef& base) {
  const Point middle = SegmentMidpoint(base);
  if (geo::DistanceBetweenInMercatorMeters(base->GetStart(), middle) <= 1) return nullptr;
  return CreateStraightCurvedMapSegmentRef(weak_from_this(), {}, {}, base, base->GetStart(), middle, std::nullopt);
}

// Converting.

std::vector<MapSegmentRef> MapSegmentCurver::GetCurvedVersions(std::span<const MapSegmentRef> bases) {
  std::vector<MapSegmentRef> pieces;
  absl::flat_hash_set<MapSegmentRef> entered;
  for (const MapSegmentRef& base : bases) {
    AddCurvedSegmentsRecursive(GetSubTree(base)->Connections(), base, pieces, entered);
  }
  for (const MapSegmentRef& base : bases) {
    if (!entered.insert(base).second) continue;
    if (const auto first_half = MakeIntroductoryCurvedSegment(base)) pieces.push_back(ToMapSegmentRef(first_half));
  }
  return pieces;
}

SegmentPosition MapSegmentCurver::GetCurvedSegmentAndPosition(const SegmentPosition& position, bool prefer_later,
                                                              const MapSegmentRef& previous,
                                                              const MapSegmentRef& next) {
  const MapSegmentRef& base = position.segment;
  const double half = base->GetLengthMeters() / 2;
  double distance = position.distance;
  if (ClampedLessThan(distance, half, prefer_later)) {
    if (previous.IsNull()) return Along(MakeIntroductoryCurvedSegment(base), distance);
    const CurvedMapSegmentRef corner = FindCorner(GetSubTree(previous)->corners, base);
    if (!corner) return {};
    const double length = corner->GetLengthMeters();
    const double corner_end = corner->GetBaseSegmentAndPosition(length).distance;
    if (ClampedLessThan(distance, corner_end, prefer_later)) {
      return {ToMapSegmentRef(corner), length + corner->GetLengthRatioVsBase() * (distance - corner_end)};
    }
    return Along(corner->CurvedConnection(0), distance - corner_end);
  }

  distance -= half;
  const auto tree = GetSubTree(base);
  if (const CurvedMapSegmentRef& straight = tree->straight_connector) {
    if (ClampedLessThan(distance, straight->GetLengthMeters(), prefer_later)) return Along(straight, distance);
    distance -= straight->GetLengthMeters();
  }
  return Along(FindCorner(tree->corners, next), distance);
}

void MapSegmentCurver::RewriteResultToBaseSegments(MapTrackingResult* result) const {
  if (const CurvedMapSegment* curved = AsCurved(result->segment)) {
    SegmentPosition on_base = curved->GetBaseSegmentAndPosition(result->distance_along_segment);
    result->segment = std::move(on_base.segment);
    result->distance_along_segment = on_base.distance;
  }

  auto& hypotheses = result->probability_ball.hypotheses_and_segments;
  const auto curved_hypotheses = std::exchange(hypotheses, {});
  const auto curved_modes = std::exchange(result->segment_modes, {});
  for (const auto& [hypothesis, segment] : curved_hypotheses) {
    const CurvedMapSegment* curved = AsCurved(segment);
    if (curved == nullptr) continue;
    curved->AppendEquivalentHypothesesOnBaseSegments(hypothesis, &hypotheses);

    const auto mode = curved_modes.find(segment);
    if (mode == curved_modes.end()) continue;
    const SegmentPosition on_base = curved->GetBaseSegmentAndPosition(mode->second.distance_along);
    const SegmentMode moved{on_base.distance, mode->second.density};
    SegmentMode& kept = result->segment_modes.try_emplace(on_base.segment, moved).first->second;
    if (moved.density > kept.density) kept = moved;
  }
}

}  // namespace maps_prw_snapping
