#include "maps/prw/snapping/routes/route_projection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/gaussian.h"
#include "maps/prw/geometry/quadratic_bezier.h"
#include "maps/prw/snapping/routes/edge_segments.h"
#include "maps/prw/snapping/segments/segment_bases.h"

namespace maps_prw_snapping::route_projection {
namespace {

namespace geo = maps_prw_geometry;
namespace bezier = geo::quadratic_bezier;
using Point = MapSegment::Point;

constexpr int64_t kMaxOffRoadAgeMs = 2000;
constexpr double kUnselectedRoutePenalty = std::numbers::ln10;
constexpr int kPiecesBehind = 2;
constexpr int kPiecesAhead = 4;
constexpr double kLeastProbability = 1e-20;

/// A piece of a route that poses as a road and connects to nothing.
template <typename Shape>
class RoutePieceSegment : public Shape {
 public:
  template <typename... Points>
  explicit RoutePieceSegment(EdgeSegmentId id, Points... points) : Shape(points...), id_(id) {}

  int ConnectionCount(const SegmentOwnerPtr&) const final { return 0; }
  MapSegmentRef Connection(const SegmentOwnerPtr&, int) const final { return {}; }
  double RoadWidth(const SegmentOwnerPtr&) const final { return kWidthMeters; }
  int RoadId(const SegmentOwnerPtr&) const final { return -1; }
  EdgeSegmentId GetEdgeSegmentId(const SegmentOwnerPtr&) const final { return id_; }
  std::string ToStringCore() const final { return "ROUTE-EDGE" + MapSegment::ToStringCore(); }

 private:
  static constexpr double kWidthMeters = 10;

  EdgeSegmentId id_;
};

class RoutePolylineMapSegment final : public RoutePieceSegment<StraightMapSegment<RoutePolylineMapSegment>> {
 public:
  using RoutePieceSegment::RoutePieceSegment;
};

class EdgeMapSegment final : public RoutePieceSegment<MapSegmentWithPoints<EdgeMapSegment>> {
 public:
  using RoutePieceSegment::RoutePieceSegment;

  int GetNaturalContinuationIndex(const OwnerPtr&) const override { return 0; }
  double GetBearingStandardDeviation(const OwnerPtr&) const override { return kBearingStandardDeviation; }

 private:
  static constexpr double kBearingStandardDeviation = 10;
};

MapSegmentRef SelfOwned(const std::shared_ptr<const MapSegment>& segment) { return {segment, segment.get()}; }

double BearingAlong(const bezier::internal::Curve& curve, double along_wu) {
  const double t = bezier::internal::ParametricDistanceFromPathLength(curve, along_wu, 1e-7, 1e-12);
  const double angle = curve.IsChord() ? (curve.p2 - curve.p0).Angle() : bezier::internal::AngleRadAtT(curve, t);
  const double bearing = 90 - angle * 180 / std::numbers::pi;
  return bearing < 0 ? bearing + 360 : bearing;
}

void PlaceResult(const Fix& fix, const Projection& projection, MapTrackingResult& result) {
  result.on_road = true;
  result.awaiting_motion = false;
  result.position = projection.point;
  result.position_standard_deviation = fix.accuracy;
  result.bearing = projection.bearing;
  result.bearing_standard_deviation = fix.bearing_standard_deviation;
  result.speed = fix.speed;
  result.speed_standard_deviation = fix.speed_standard_deviation;
  result.speed_along_segment = fix.speed;
  result.speed_across_segment = 0;
  result.distance_along_segment = projection.along_wu / fix.wupm;
  result.distance_across_segment = 0;
}

/// The share of a route's probability that falls on `piece` when the vehicle is `meters` from the route's start.
OnSegmentHypothesisProto HypothesisOn(const Piece& piece, RouteId route, double route_probability, double meters,
                                      const Fix& fix) {
  const double mean = meters - piece.start_meters;
  const double share =
      gaussian::UnivariateCdf(piece.length_meters, mean, fix.accuracy) - gaussian::UnivariateCdf(0, mean, fix.accuracy);
  OnSegmentHypothesisProto hypothesis;
  hypothesis.set_probability(static_cast<float>(route_probability * share));
  hypothesis.set_distance_mean_meters(static_cast<float>(mean));
  hypothesis.set_distance_variance(static_cast<float>(fix.accuracy * fix.accuracy));
  hypothesis.set_speed_mean_mps(static_cast<float>(fix.speed));
  hypothesis.set_distance_lower_truncation_meters(0);
  hypothesis.set_distance_upper_truncation_meters(static_cast<float>(piece.length_meters));
  *hypothesis.mutable_segment_identifier() = ToSegmentIdentifier(piece.segment.GetEdgeSegmentId());
  if (piece.start_position) (*hypothesis.mutable_segment_start())[ToInt64(route)] = piece.start_position->ToProto();
  return hypothesis;
}

}  // namespace

std::optional<Fix> Fix::Choose(int64_t time_ms, const MapTrackingResult& result) {
  const NonMapMatchedResult& off_road = result.off_road_result;
  if (!off_road.valid && !result.valid) return std::nullopt;

  Fix fix;
  const bool use_off_road = off_road.valid && (!result.valid || time_ms - off_road.time < kMaxOffRoadAgeMs);
  fix.point = use_off_road ? off_road.position : result.position;
  fix.accuracy = use_off_road ? off_road.position_standard_deviation : result.position_standard_deviation;
  fix.wupm = geo::WorldUnitsPerMeterAtY(fix.point.y);

  if (std::isfinite(off_road.bearing) && std::isfinite(off_road.bearing_standard_deviation)) {
    fix.bearing = off_road.bearing;
    fix.bearing_standard_deviation = off_road.bearing_standard_deviation;
  } else if (result.bearing == MapTrackingResult::kNoBearing) {
    fix.bearing = fix.bearing_standard_deviation = std::numeric_limits<double>::quiet_NaN();
  } else {
    fix.bearing = result.bearing;
    fix.bearing_standard_deviation = result.bearing_standard_deviation;
  }

  const bool off_road_speed = std::isfinite(off_road.speed) && std::isfinite(off_road.speed_standard_deviation);
  fix.speed = off_road_speed ? off_road.speed : result.speed;
  fix.speed_standard_deviation = off_road_speed ? off_road.speed_standard_deviation : result.speed_standard_deviation;
  return fix;
}

bool Fix::has_bearing() const { return std::isfinite(bearing) && std::isfinite(bearing_standard_deviation); }

double Fix::Score(double distance_wu, double route_bearing) const {
  const double score = gaussian::LogUnivariate(distance_wu / wupm, 0, accuracy);
  if (!has_bearing()) return score;
  return score +
         gaussian::LogUnivariate(geo::AbsoluteBearingDifference(route_bearing, bearing), 0, bearing_standard_deviation);
}

double Fix::ReachOf(double score) const {
  constexpr double kRoundingSlackWu = 1;
  return std::sqrt(2 * std::max(Score(0, bearing) - score, 0.0)) * accuracy * wupm + kRoundingSlackWu;
}

std::optional<Projection> Project(const Fix& fix, RouteId route, int index, Point start, Point control, Point end) {
  if (start == end) return std::nullopt;
  // Measured from the piece's start, so that the seam is no obstacle.
  const auto local = [&](Point point) { return geo::WrappedDelta(start, point).Cast<double>(); };
  const bezier::internal::Curve curve(local(start), local(control), local(end));
  geo::Vector2<double> nearest;
  const bezier::CurveOffset offset =
      bezier::internal::FindClosestPtClampedCore(curve.p0, curve.p1, curve.p2, local(fix.point), nearest);

  const double bearing = fix.has_bearing() ? BearingAlong(curve, offset.along) : MapTrackingResult::kNoBearing;
  const double score = fix.Score(offset.lateral, bearing);
  if (!std::isfinite(score)) return std::nullopt;
  const Point point = geo::RoundToWorldPoint({geo::WrapX(start.x + nearest.x), start.y + nearest.y});
  return Projection{route, index, score, offset.along, point, bearing};
}

void RebuildResult(const Fix& fix, const std::vector<Projection>& projections, std::optional<RouteId> selected,
                   const Pieces& pieces, MapTrackingResult& result) {
  if (projections.empty()) return;
  const auto route_score = [&](const Projection& p) {
    return p.score - (p.route == selected ? 0 : kUnselectedRoutePenalty);
  };
  const Projection& best = *std::ranges::max_element(projections, {}, route_score);
  PlaceResult(fix, best, result);

  std::vector<LocationProbabilityBall::OnSegmentHypothesisAndSegment> ball;
  std::vector<MapSegmentRef> path;
  double total = 0;
  for (const Projection& projection : projections) {
    const double route_probability = std::exp(route_score(projection) - route_score(best));
    const double meters = pieces.make(projection.route, projection.index).start_meters + projection.along_wu / fix.wupm;
    const int last = std::min(projection.index + kPiecesAhead, pieces.count(projection.route) - 1);
    for (int index = std::max(projection.index - kPiecesBehind, 0); index <= last; ++index) {
      const Piece piece = pieces.make(projection.route, index);
      OnSegmentHypothesisProto hypothesis = HypothesisOn(piece, projection.route, route_probability, meters, fix);
      const double probability = hypothesis.probability();
      total += probability;
      if (probability > kLeastProbability && std::isfinite(probability))
        ball.push_back({std::move(hypothesis), piece.segment});
      if (&projection != &best) continue;
      path.push_back(piece.segment);
      if (index == best.index) result.segment = piece.segment;
    }
  }

  result.valid = total > 0;
  if (!result.valid) return;
  for (auto& [hypothesis, segment] : ball)
    hypothesis.set_probability(static_cast<float>(hypothesis.probability() / total));
  std::ranges::stable_sort(ball, std::greater(), [](const auto& entry) { return entry.hypothesis.probability(); });
  result.probability_ball.hypotheses_and_segments = std::move(ball);
  result.raw_likely_future_path = std::move(path);
}

MapSegmentRef MakeRoutePolylineMapSegment(Point start, Point end, EdgeSegmentId id) {
  return SelfOwned(std::make_shared<RoutePolylineMapSegment>(id, start, end));
}

MapSegmentRef MakeEdgeMapSegment(Point start, Point control, Point end, EdgeSegmentId id) {
  return SelfOwned(std::make_shared<EdgeMapSegment>(id, start, control, end));
}

}  // namespace maps_prw_snapping::route_projection
