#include "maps/prw/snapping/flow/builder/curve_fitting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "maps/prw/geometry/quadratic_bezier.h"
#include "util/check.h"

namespace maps_prw_snapping::flow {
namespace {

namespace bezier = maps_prw_geometry::quadratic_bezier;
using std::numbers::pi;
using Points = std::span<const LocAndAlt>;

constexpr double kShortestCurveMeters = 2;
constexpr double kSharpestSingleTurn = 100 * pi / 180;

float FractionAlong(Point a, Point b, Point p) { return a == b ? 0 : (p - a).DotProd(b - a) / (b - a).Norm2(); }
float AngleBetween(Vector from, Vector to) { return std::atan2(from.CrossProd(to), from.DotProd(to)); }
/// Positive if the way from `a` through `b` to `c` bends left.
double Bend(Point a, Point b, Point c) { return (b - a).Cast<double>().CrossProd((c - b).Cast<double>()); }

float HeightAboveChord(const Ray& start, const Ray& end, Point point) {
  return Distance(point, ProjectOntoOpenLine(start.origin, end.origin, point));
}

/// The crossing of the rays, if it makes a well-proportioned control point.
std::optional<Point> SingleControlPoint(const Ray& start, const Ray& end, double tolerance) {
  const RayCrossing crossing(start, end);
  const float chord = Distance(start.origin, end.origin);
  const auto is_in_proportion = [&](const Ray& ray) {
    const float leg = Distance(ray.origin, crossing.point);
    return leg > chord / 10 && leg < 1.1 * chord;
  };
  const bool fits = crossing.along_a > 0 && crossing.along_b > 0 && crossing.is_consistent &&
                    std::abs(TurnBetween(start, end)) < kSharpestSingleTurn && is_in_proportion(start) &&
                    is_in_proportion(end) && tolerance > HeightAboveChord(start, end, crossing.point);
  return fits ? std::optional(crossing.point) : std::nullopt;
}

/// Two quadratics, or one if the rays all but follow the chord.
CurveChain TwoPieces(const Ray& start, const Ray& end, double tolerance) {
  constexpr double kFlatMeters = 0.1;
  const Vector chord = end.origin - start.origin;
  const auto squareness = [](float angle) { return 1 - std::abs(2 * std::abs(angle) / pi - 1); };
  const double reach = chord.Norm() * std::clamp(std::min(squareness(AngleBetween(start.direction, chord)),
                                                          squareness(AngleBetween(end.direction, -chord))),
                                                 0.2, 0.7);
  const auto height = [&](const Ray& ray) {
    return HeightAboveChord(start, end, Advance(ray.origin, ray.direction, reach));
  };
  if (height(start) < kFlatMeters && height(end) < kFlatMeters) {
    const Point middle = Between(start.origin, end.origin);
    return {start.origin, Between(start.Foot(middle), end.Foot(middle)), end.origin};
  }

  const auto control = [&](const Ray& ray) {
    const double h = height(ray);
    return Advance(ray.origin, ray.direction, h > tolerance ? chord.Norm() / 3 * tolerance / h : reach);
  };
  const Point first = control(start);
  const Point second = control(end);
  return {start.origin, first, Between(first, second), second, end.origin};
}

/// A short bend at each end with a line between.
CurveChain ThreePieces(const Ray& start, const Ray& end) {
  constexpr double kLeastRadiusMeters = 5;
  const double turn = TurnBetween(start, end);
  const auto ahead = [](const Ray& ray, Point point) -> double {
    return ray.direction == Vector{} ? 0 : ray.direction.DotProd(point - ray.origin) / ray.direction.Norm2();
  };
  const double room = std::min(ahead(start, end.origin), ahead(end, start.origin));
  const double largest_radius = 0.25 * Distance(start.origin, end.origin) / std::sin((pi - std::abs(turn) / 2) / 2);
  const double radius = std::min(std::max(room, kLeastRadiusMeters), largest_radius);
  const Point first = Advance(start.origin, start.direction, radius);
  const Point second = Advance(end.origin, end.direction, radius);

  const auto candidate = [&](double line_turn) -> CurveChain {
    const Vector line = DirectionOf(start.direction.Angle() + line_turn);
    return {start.origin, first, Advance(first, line, radius), Advance(second, line, -radius), second, end.origin};
  };
  const auto bends_one_way = [](const CurveChain& c) { return Bend(c[0], c[1], c[2]) * Bend(c[3], c[4], c[5]) > 0; };
  const CurveChain with = candidate(turn / 2);
  const CurveChain against = candidate(-turn / 2);
  const bool is_shorter = Distance(with[2], with[3]) < Distance(against[2], against[3]);
  return bends_one_way(with) && (is_shorter || !bends_one_way(against)) ? with : against;
}

bool AllNear(Points points, Points polyline, double tolerance) {
  return std::ranges::all_of(points, [&](const LocAndAlt& point) {
    for (size_t i = 1; i < polyline.size(); ++i) {
      const Point nearest = ProjectOntoClosedLine(polyline[i - 1].loc, polyline[i].loc, point.loc);
      if ((nearest - point.loc).Norm2() < tolerance * tolerance) return true;
    }
    return false;
  });
}

/// Whether the whole chain stays near the polyline, and its first curve passes every point.
bool Follows(const CurveChain& chain, Points points, double tolerance) {
  const size_t per_curve = std::max<size_t>(10, points.size());
  FlowPoints samples;
  for (size_t i = 2; i < chain.size(); i += 2) {
    const Quadratic curve = {chain[i - 2], chain[i - 1], chain[i]};
    for (size_t j = 0; j < per_curve; ++j) samples.push_back({curve.At(static_cast<double>(j) / (per_curve - 1))});
  }
  return AllNear(points, Points(samples).first(per_curve), tolerance) && AllNear(samples, points, 3 * tolerance);
}

/// One or two quadratics for the whole polyline; empty if they stray from it. Two points always succeed.
FlowPoints ApproximateWithQuadraticBezier(Points points, double start_heading, double end_heading, double tolerance) {
  const LocAndAlt& first = points.front();
  const LocAndAlt& last = points.back();
  const bool is_line = points.size() == 2;
  const CurveChain chain =
      QuadraticBeziersFromRays({first.loc, DirectionOf(start_heading)}, {last.loc, DirectionOf(end_heading + pi)},
                               is_line ? RayFitOptions{.tolerance = 2, .allow_inflection = true} : RayFitOptions{});
  if (chain.empty() || (!is_line && !Follows(chain, points, tolerance))) return {};

  FlowPoints result = {first};
  for (size_t i = 1; i + 1 < chain.size(); ++i) {
    const float from_first = Distance(first.loc, chain[i]);
    result.push_back(
        {chain[i], Interpolate(first, last, from_first / (from_first + Distance(chain[i], last.loc))).alt});
  }
  result.push_back(last);
  return result;
}

}  // namespace

double Quadratic::Length() const { return bezier::PathLength(start, control, end, 1); }
Point Quadratic::At(double t) const { return bezier::PointAtT(start, control, end, t).Cast<float>(); }
double Quadratic::ClosestT(Point point) const { return bezier::FindClosestT(start, control, end, point); }

Quadratic Quadratic::OffsetLeft(double meters) const {
  const auto [p0, p1, p2] = bezier::OffsetLeft(start, control, end, meters);
  return {p0, p1, p2};
}

std::pair<Quadratic, Quadratic> Quadratic::Split(double t) const {
  const Point cut = At(t);
  return {{start, Between(start, control, t), cut}, {cut, Between(control, end, t), end}};
}

Quadratic PieceOf(const FlowPoints& chain, int index) {
  const LocAndAlt* p = &chain[2 * index];
  return {p[0].loc, p[1].straight ? p[0].loc : p[1].loc, p[2].loc};
}

Vector DirectionOf(double heading) {
  return {static_cast<float>(std::cos(heading)), static_cast<float>(std::sin(heading))};
}

Point Advance(Point from, Vector direction, double distance) {
  return from + (direction.Cast<double>() * distance).Cast<float>();
}

LocAndAlt Interpolate(const LocAndAlt& a, const LocAndAlt& b, double t) {
  return {Between(a.loc, b.loc, t), static_cast<float>((b.alt - a.alt) * t + a.alt)};
}

double FlowPointsLength(Points points) {
  double length = 0;
  for (size_t i = 1; i < points.size(); ++i) length += Distance(points[i - 1].loc, points[i].loc);
  return length;
}

Point ProjectOntoOpenLine(Point a, Point b, Point p) { return Between(a, b, FractionAlong(a, b, p)); }

Point ProjectOntoClosedLine(Point a, Point b, Point p) {
  return Between(a, b, std::clamp(FractionAlong(a, b, p), 0.0f, 1.0f));
}

PolylineProjection ProjectOntoPolyline(Points polyline, Point p) {
  VORBEL_CHECK(polyline.size() > 1);
  const auto project = [&](int i) {
    const Point a = polyline[i].loc;
    const Point b = polyline[i + 1].loc;
    const float fraction = std::clamp(FractionAlong(a, b, p), 0.0f, 1.0f);
    return PolylineProjection{Between(a, b, fraction), i, fraction};
  };
  // The first stretch stands until a nearer one is found, so that even a point that is nowhere near gets a stretch.
  PolylineProjection best = project(0);
  for (int i = 1; i + 1 < std::ssize(polyline); ++i) {
    const PolylineProjection other = project(i);
    if (Distance(other.point, p) < Distance(best.point, p)) best = other;
  }
  return best;
}

FlowPointsSplit SplitFlowPoints(Points flow_points) {
  VORBEL_CHECK(flow_points.size() > 1);
  const size_t n = flow_points.size();
  double remaining = FlowPointsLength(flow_points) / 2;
  size_t b = 0;
  for (; b + 2 < n; ++b) {
    const float length = Distance(flow_points[b].loc, flow_points[b + 1].loc);
    if (remaining <= length) break;
    remaining -= length;
  }
  const float length = Distance(flow_points[b].loc, flow_points[b + 1].loc);
  const LocAndAlt half_way =
      Interpolate(flow_points[b], flow_points[b + 1], length > 0 ? std::min(remaining / length, 1.0) : 0);
  // Then `b` names the point nearest to the half-way point, though never the last: the half of the way that lies
  // beyond a point of the last stretch is never shorter than that stretch's rest.
  if (b + 2 < n && Distance(half_way.loc, flow_points[b + 1].loc) < Distance(half_way.loc, flow_points[b].loc)) ++b;

  FlowPointsSplit split;
  if (b > 0) {
    split.first.assign(flow_points.begin(), flow_points.begin() + static_cast<ptrdiff_t>(b) + 1);
    split.second.assign(flow_points.begin() + static_cast<ptrdiff_t>(b), flow_points.end());
    const Point joint = flow_points[b].loc;
    split.heading =
        (DirectionFrom(flow_points[b - 1].loc, joint) + DirectionFrom(joint, flow_points[b + 1].loc)).Angle();
  } else {
    split.first = {flow_points[0], half_way};
    split.second = {half_way};
    split.second.insert(split.second.end(), flow_points.begin() + 1, flow_points.end());
    split.heading = DirectionFrom(flow_points[0].loc, flow_points[1].loc).Angle();
  }
  VORBEL_CHECK(split.first.size() > 1);
  VORBEL_CHECK(split.second.size() > 1);
  return split;
}

RayCrossing::RayCrossing(const Ray& a, const Ray& b) {
  const Vector delta = b.origin - a.origin;
  const double sine = a.direction.CrossProd(b.direction);
  along_a = delta.CrossProd(b.direction) / sine;
  along_b = delta.CrossProd(a.direction) / sine;
  point = Advance(a.origin, a.direction, along_a);
  is_consistent = Distance(point, Advance(b.origin, b.direction, along_b)) < 1;
}

float TurnBetween(const Ray& start, const Ray& end) { return AngleBetween(start.direction, -end.direction); }

CurveChain QuadraticBeziersFromRays(const Ray& start, const Ray& end, const RayFitOptions& options) {
  if (options.allow_straight && Distance(start.origin, end.origin) < kShortestCurveMeters)
    return {start.origin, end.origin};
  if (options.force_three_piece) return ThreePieces(start, end);
  if (const auto control = SingleControlPoint(start, end, options.tolerance))
    return {start.origin, *control, end.origin};

  const CurveChain c = TwoPieces(start, end, options.tolerance);
  if (c.size() == 3 || options.allow_inflection || Bend(c[0], c[1], c[2]) * Bend(c[2], c[3], c[4]) > 0) return c;
  return options.allow_three_piece ? ThreePieces(start, end) : CurveChain();
}

FlowPoints SimplifyToQuadraticBezierFlowPoints(Points points, double start_heading, double end_heading,
                                               double tolerance) {
  VORBEL_CHECK(points.size() > 1);
  FlowPoints chain = ApproximateWithQuadraticBezier(points, start_heading, end_heading, tolerance);
  if (!chain.empty()) return chain;

  const FlowPointsSplit split = SplitFlowPoints(points);
  // Points too close for a float to hold a point between them can split into themselves: the second part is then this
  // very run from this very heading, which would split so for ever. Only then are they joined by a straight curve.
  const bool splits_into_itself =
      split.heading == start_heading && std::ranges::equal(split.second, points, {}, &LocAndAlt::loc, &LocAndAlt::loc);
  if (splits_into_itself) return {points.front(), Interpolate(points.front(), points.back(), 0.5), points.back()};
  chain = SimplifyToQuadraticBezierFlowPoints(split.first, start_heading, split.heading, tolerance);
  const FlowPoints rest = SimplifyToQuadraticBezierFlowPoints(split.second, split.heading, end_heading, tolerance);
  chain.insert(chain.end(), rest.begin() + 1, rest.end());
  return chain;
}

std::optional<Point> TryCombineTwoQuadratics(const Quadratic& a, const Quadratic& b, double tolerance) {
  const CurveChain chain = QuadraticBeziersFromRays({a.start, DirectionFrom(a.start, a.control)},
                                                    {b.end, DirectionFrom(b.end, b.control)}, {});
  if (chain.size() != 3) return std::nullopt;
  const Quadratic combined = {chain[0], chain[1], chain[2]};
  for (const Point point : {a.At(0.5), a.end, b.At(0.5)}) {
    // Where the combined curve has no closest point, the origin stands in for it.
    const double t = combined.ClosestT(point);
    const bool is_near = Distance(point, std::isnan(t) ? Point() : combined.At(t)) <= tolerance;
    if (!is_near) return std::nullopt;
  }
  return combined.control;
}

}  // namespace maps_prw_snapping::flow
