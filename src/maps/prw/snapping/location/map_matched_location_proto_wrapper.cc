#include "maps/prw/snapping/location/map_matched_location_proto_wrapper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "maps/prw/geometry/gaussian.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::Point2;
using maps_prw_geometry::PolylineView;
using maps_prw_geometry::RoutePosition;
using Wrapper = MapMatchedLocationProtoWrapper;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

absl::uint128 EdgeSegmentId(const maps_edge_api::SegmentIdentifier& identifier) {
  return absl::MakeUint128(identifier.id_high(), identifier.id_low());
}

std::optional<RoutePosition> Normalized(const maps_prw_geometry::RoutePositionProto& proto, PolylineView points) {
  RoutePosition position(proto);
  return position.Normalize(points) ? std::optional(position) : std::nullopt;
}

}  // namespace

std::shared_ptr<const MapMatchedLocation> Wrapper::Create(MapMatchedLocationProto proto) {
  return std::make_shared<Wrapper>(std::move(proto));
}

double Wrapper::GetSegmentProbabilityInRange(const OnSegmentHypothesisProto& hypothesis, double low, double high) {
  const double lower = hypothesis.distance_lower_truncation_meters();
  const double upper = hypothesis.distance_upper_truncation_meters();
  if (lower > high || low > upper) return 0;
  if (low <= lower && high >= upper) return hypothesis.probability();

  const double mean = hypothesis.distance_mean_meters();
  const double sigma = std::sqrt(hypothesis.distance_variance());
  const auto mass = [&](double from, double to) {
    return std::max(gaussian::UnivariateCdf(to, mean, sigma) - gaussian::UnivariateCdf(from, mean, sigma), 0.0);
  };
  const double probability =
      mass(std::max(lower, low), std::min(upper, high)) * hypothesis.probability() / mass(lower, upper);
  if (std::isfinite(probability)) return probability;

  // No measurable mass lies between the bounds, so the distribution is a spike at the allowed point nearest the mean.
  const double spike = std::min(std::max(mean, lower), upper);
  return low <= spike && spike <= high ? hypothesis.probability() : 0;
}

double Wrapper::GetProbabilityInRangeGivenOnSegment(const OnSegmentHypothesisProto& hypothesis, double segment_start,
                                                    double low, double high) {
  if (hypothesis.probability() == 0) return 0;
  return GetSegmentProbabilityInRange(hypothesis, low - segment_start, high - segment_start);
}

bool Wrapper::IsValid() const { return proto_.has_x_wu() && proto_.has_y_wu(); }
bool Wrapper::IsProbabilityBallValid() const { return IsValid() && !hypotheses().empty(); }

Point2<int> Wrapper::Point() const { return {proto_.x_wu(), proto_.y_wu()}; }

double Wrapper::Accuracy() const {
  return proto_.has_accuracy_meters() ? proto_.accuracy_meters() : std::numeric_limits<double>::infinity();
}

double Wrapper::SpeedOrNan() const { return proto_.has_speed_mps() ? proto_.speed_mps() : kNan; }
double Wrapper::BearingOrNan() const { return proto_.has_bearing_degrees() ? proto_.bearing_degrees() : kNan; }

double Wrapper::BearingAccuracyOrNan() const {
  return proto_.has_bearing_accuracy_degrees() ? proto_.bearing_accuracy_degrees() : kNan;
}

bool Wrapper::IsOnRoad() const { return proto_.snapped_road_info().on_road(); }
bool Wrapper::DriveOnRight() const { return proto_.snapped_road_info().drive_on_right(); }
double Wrapper::ModalRoadProbability() const { return proto_.modal_road_probability(); }
bool Wrapper::InStartupConfusion() const { return proto_.in_startup_confusion(); }

std::optional<int32_t> Wrapper::CurrentSegmentId() const {
  const auto& ids = proto_.snapped_road_info().connected_non_branching_segment_ids();
  return ids.empty() ? std::nullopt : std::optional(ids[0]);
}

absl::flat_hash_set<int32_t> Wrapper::ConnectedNonBranchingSegmentIds() const {
  const auto& ids = proto_.snapped_road_info().connected_non_branching_segment_ids();
  return {ids.begin(), ids.end()};
}

std::optional<Point2<int>> Wrapper::PointOnClosestRoad() const {
  if (IsOnRoad()) return Point();
  const SnappedRoadInfo& road = proto_.snapped_road_info();
  if (!road.has_closest_road_x_wu() || !road.has_closest_road_y_wu()) return std::nullopt;
  return Point2<int>{road.closest_road_x_wu(), road.closest_road_y_wu()};
}

maps_prw_geometry::IndoorLevelReference Wrapper::Level() const {
  return maps_prw_geometry::IndoorLevelReferenceFromProto(proto_.level());
}

bool Wrapper::MatchedAgainstRoute(int64_t route_id) const {
  const auto& ids = proto_.probability_ball().matched_route_ids();
  return std::find(ids.begin(), ids.end(), route_id) != ids.end();
}

absl::InlinedVector<int64_t, 3> Wrapper::SortedMatchedRoutes() const {
  const auto& ids = proto_.probability_ball().matched_route_ids();
  absl::InlinedVector<int64_t, 3> sorted(ids.begin(), ids.end());
  std::ranges::sort(sorted);
  return sorted;
}

std::optional<RoutePosition> Wrapper::ModalPosition(int64_t route_id, PolylineView points) const {
  const auto& positions = proto_.probability_ball().modal_route_position();
  const auto found = positions.find(route_id);
  return found == positions.end() ? std::nullopt : Normalized(found->second, points);
}

const PositionOnRoute* Wrapper::FindPositionOnRoute(int64_t route_id) const {
  for (const PositionOnRoute& position : proto_.probability_ball().positions_on_routes()) {
    if (position.route_id() == route_id) return &position;
  }
  return nullptr;
}

std::optional<RoutePosition> Wrapper::ModalOrProjectedPosition(int64_t route_id, PolylineView points) const {
  const PositionOnRoute* position = FindPositionOnRoute(route_id);
  return position ? Normalized(position->route_position(), points) : std::nullopt;
}

std::optional<EdgeRoutePosition> Wrapper::PositionOnEdgeRoute(int64_t route_id) const {
  const PositionOnRoute* position = FindPositionOnRoute(route_id);
  if (!position) return std::nullopt;
  return EdgeRoutePosition{EdgeSegmentId(position->segment_identifier()), position->edge_segment_fraction()};
}

double Wrapper::ProbabilityOf(absl::FunctionRef<bool(const OnSegmentHypothesisProto&)> chosen) const {
  double sum = 0;
  for (const auto& hypothesis : hypotheses()) {
    if (chosen(hypothesis)) sum += hypothesis.probability();
  }
  return sum;
}

double Wrapper::ProbabilityOnPriorityOrAboveGivenOnSegment(int min_priority) const {
  return ProbabilityOf([&](const auto& hypothesis) { return hypothesis.priority() >= min_priority; });
}

double Wrapper::ProbabilityOnRouteGivenOnSegment(int64_t route_id) const {
  return ProbabilityOf([&](const auto& hypothesis) { return hypothesis.segment_start().contains(route_id); });
}

double Wrapper::ProbabilityOnSelectedEdgesGivenOnSegment(EdgePredicate selected) const {
  return ProbabilityOf(
      [&](const auto& hypothesis) { return selected(EdgeSegmentId(hypothesis.segment_identifier())); });
}

EdgeSegmentProbabilities Wrapper::ProbabilitiesOfEdgeSegmentsInRange(double low, double high,
                                                                     EdgeOffsets offset_of) const {
  return ProbabilitiesOfEdgeSegmentSections([&](absl::uint128 id) {
    const std::optional<double> offset = offset_of(id);
    return offset ? std::optional(std::pair(low - *offset, high - *offset)) : std::nullopt;
  });
}

EdgeSegmentProbabilities Wrapper::ProbabilitiesOfEdgeSegmentSections(EdgeSections section_of) const {
  EdgeSegmentProbabilities sums;
  for (const auto& hypothesis : hypotheses()) {
    sums.total_probability += hypothesis.probability();
    const auto section = section_of(EdgeSegmentId(hypothesis.segment_identifier()));
    if (!section) continue;
    sums.probability_on_edges += hypothesis.probability();
    sums.probability_in_range += GetSegmentProbabilityInRange(hypothesis, section->first, section->second);
  }
  return sums;
}

double Wrapper::ProbabilityInRangeGivenOnRoute(int64_t route_id, const maps_prw_geometry::Route& route, double low,
                                               double high) const {
  const double on_route = ProbabilityOnRouteGivenOnSegment(route_id);
  if (on_route == 0) return 0;
  double in_range = 0;
  for (const auto& hypothesis : hypotheses()) {
    const auto entry = hypothesis.segment_start().find(route_id);
    if (entry == hypothesis.segment_start().end()) continue;
    if (const auto start = Normalized(entry->second, route.polyline())) {
      in_range += GetProbabilityInRangeGivenOnSegment(hypothesis, route.GetDistanceOnRouteMeters(*start), low, high);
    }
  }
  return in_range / on_route;
}

}  // namespace maps_prw_snapping
