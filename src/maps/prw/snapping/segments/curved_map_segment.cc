#include "maps/prw/snapping/segments/curved_map_segment.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "maps/prw/geometry/gaussian.h"
#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/segments/map_segment_curver.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
using Point = MapSegment::Point;

/// The first of `candidates`, or of the pieces that they lead on to, that runs against `target`.
CurvedMapSegmentRef FindSiblingBackwardRecursive(const MapSegmentRef& target,
                                                 std::span<const CurvedMapSegmentRef> candidates) {
  for (const CurvedMapSegmentRef& piece : candidates) {
    if (!piece) continue;
    if (piece->base().GetSibling() == target || (!piece->prev().IsNull() && piece->prev().GetSibling() == target)) {
      return piece;
    }
    if (!piece->explicit_connections()) continue;
    if (auto found = FindSiblingBackwardRecursive(target, *piece->explicit_connections())) return found;
  }
  return nullptr;
}

/// Goes on from `piece` to the middle of a base segment, turns round there and looks for the way back to `target`.
CurvedMapSegmentRef FindSiblingForwardRecursive(MapSegmentCurver& curver, const MapSegmentRef& target,
                                                const CurvedMapSegment& piece) {
  if (!piece.explicit_connections()) {
    const MapSegmentRef opposite = piece.base().GetSibling();
    return opposite.IsNull() ? nullptr
                             : FindSiblingBackwardRecursive(target, curver.GetSubTree(opposite)->Connections());
  }
  for (const CurvedMapSegmentRef& next : *piece.explicit_connections()) {
    if (auto found = next ? FindSiblingForwardRecursive(curver, target, *next) : nullptr) return found;
  }
  return nullptr;
}

/// `hypothesis` stretched by `ratio` about its mean, which then lies at `mean` on `segment`.
OnSegmentHypothesisProto Restated(OnSegmentHypothesisProto hypothesis, const MapSegmentRef& segment, double mean,
                                  double ratio, double min_distance, double max_distance) {
  const auto moved = [&](double distance) {
    return std::clamp(mean + ratio * (distance - hypothesis.distance_mean_meters()), min_distance, max_distance);
  };
  hypothesis.set_distance_lower_truncation_meters(moved(hypothesis.distance_lower_truncation_meters()));
  hypothesis.set_distance_upper_truncation_meters(moved(hypothesis.distance_upper_truncation_meters()));
  hypothesis.set_distance_mean_meters(mean);
  hypothesis.set_distance_variance(ratio * ratio * hypothesis.distance_variance());
  const EdgeSegmentId id = segment.GetEdgeSegmentId();
  hypothesis.mutable_segment_identifier()->set_id_low(id.low);
  hypothesis.mutable_segment_identifier()->set_id_high(id.high);
  return hypothesis;
}

double MassWithinBounds(const OnSegmentHypothesisProto& hypothesis) {
  const auto cdf = [&](double distance) {
    return gaussian::UnivariateCdf(distance, hypothesis.distance_mean_meters(),
                                   std::sqrt(hypothesis.distance_variance()));
  };
  return std::max(
      0.0, cdf(hypothesis.distance_upper_truncation_meters()) - cdf(hypothesis.distance_lower_truncation_meters()));
}

}  // namespace

MapSegmentRef ToMapSegmentRef(const CurvedMapSegmentRef& curved) { return {curved, curved.get()}; }

const CurvedMapSegment* AsCurved(const MapSegmentRef& segment) {
  return dynamic_cast<const CurvedMapSegment*>(segment.get());
}

CurvedMapSegment::CurvedMapSegment(std::weak_ptr<MapSegmentCurver> curver, Bases bases, Point start, Point control,
                                   Point end, std::optional<List> connections)
    : MapSegmentWithPoints(start, control, end),
      curver_(std::move(curver)),
      base_(std::move(bases.base)),
      prev_(std::move(bases.prev)),
      preceding_base_(std::move(bases.preceding_base)),
      connections_(std::move(connections)) {}

CurvedMapSegmentRef CreateStraightCurvedMapSegmentRef(std::weak_ptr<MapSegmentCurver> curver, MapSegmentRef prev,
                                                      MapSegmentRef preceding_base, MapSegmentRef base, Point a,
                                                      Point b, std::optional<CurvedMapSegment::List> connections) {
  return std::make_shared<const CurvedMapSegment>(
      std::move(curver),
      CurvedMapSegment::Bases{
          .base = std::move(base), .prev = std::move(prev), .preceding_base = std::move(preceding_base)},
      a, a, b, std::move(connections));
}

CurvedMapSegmentRef CreateBezierCurvedMapSegmentRef(std::weak_ptr<MapSegmentCurver> curver, MapSegmentRef prev,
                                                    MapSegmentRef base, Point start, Point control, Point end,
                                                    std::optional<CurvedMapSegment::List> connections) {
  return std::make_shared<const CurvedMapSegment>(
      std::move(curver), CurvedMapSegment::Bases{.base = std::move(base), .prev = std::move(prev)}, start, control, end,
      std::move(connections));
}

// Connections.

int CurvedMapSegment::ConnectionCount(const OwnerPtr&) const {
  if (connections_) return static_cast<int>(connections_->size());
  const auto curver = curver_.lock();
  return curver ? curver->GetConnectionCount(base_) : 0;
}

CurvedMapSegmentRef CurvedMapSegment::CurvedConnection(int index) const {
  if (connections_) return index >= 0 && index < std::ssize(*connections_) ? (*connections_)[index] : nullptr;
  const auto curver = curver_.lock();
  return curver ? curver->GetConnection(base_, index) : nullptr;
}

MapSegmentRef CurvedMapSegment::Connection(const OwnerPtr&, int index) const {
  return ToMapSegmentRef(CurvedConnection(index));
}

MapSegmentRef CurvedMapSegment::GetSibling(const OwnerPtr&) const {
  const auto curver = curver_.lock();
  return curver ? ToMapSegmentRef(FindSiblingForwardRecursive(*curver, base_, *this)) : MapSegmentRef();
}

bool CurvedMapSegment::IsEqualOrSiblingLaneOf(const MapSegment* other) const {
  const auto* curved = dynamic_cast<const CurvedMapSegment*>(other);
  return other == this || (curved != nullptr && !prev_.IsNull() && curved->prev_ == prev_);
}

// Mapping to the base segments.

double CurvedMapSegment::GetLengthRatioVsBase() const {
  if (prev_.IsNull()) return 1;
  const Point corner = base_->GetStart();
  return GetLengthWu() / (geo::DistanceBetween(start_, corner) + geo::DistanceBetween(end_, corner));
}

SegmentPosition CurvedMapSegment::GetBaseSegmentAndPosition(double distance) const {
  const double along_bases = distance / GetLengthRatioVsBase();
  const double offset_wu = geo::DistanceBetween(start_, base_->GetStart());
  if (prev_.IsNull()) return {base_, along_bases + offset_wu / base_->GetWupm()};
  const double past_corner = along_bases - offset_wu / prev_->GetWupm();
  if (past_corner < 0) return {prev_, prev_->GetLengthMeters() + past_corner};
  return {base_, past_corner};
}

SegmentPosition CurvedMapSegment::GetCorrespondingSegmentPosition(
    const MapSegmentRef& me, double distance, absl::FunctionRef<SegmentPosition(const SegmentPosition&)> mapper) const {
  VORBEL_CHECK(me.get() == this);
  const auto curver = curver_.lock();
  if (!curver) return {};
  const SegmentPosition on_base = GetBaseSegmentAndPosition(distance);
  const SegmentPosition mapped = mapper(on_base);
  if (mapped.segment.IsNull()) return {};
  if (mapped.segment == on_base.segment) return {me, distance};

  MapSegmentRef previous;
  MapSegmentRef next;
  if (on_base.segment == prev_) {
    next = mapper({base_, 0}).segment;
  } else if (const MapSegmentRef& before = prev_.IsNull() ? preceding_base_ : prev_; !before.IsNull()) {
    previous = mapper({before, before->GetLengthMeters()}).segment;
  }
  SegmentPosition found = curver->GetCurvedSegmentAndPosition(mapped, distance < GetLengthMeters() / 2, previous, next);
  if (!found.segment.IsNull() && found.segment->SameGeometryAs(*this)) found.distance = distance;
  return found;
}

void CurvedMapSegment::AppendEquivalentHypothesesOnBaseSegments(
    const OnSegmentHypothesisProto& hypothesis,
    std::vector<LocationProbabilityBall::OnSegmentHypothesisAndSegment>* out) const {
  constexpr double kMinRatio = 0.001;
  const double end = geo::DistanceBetweenInMercatorMeters(base_->GetStart(), end_);
  const double start = geo::DistanceBetweenInMercatorMeters(base_->GetStart(), start_) * (prev_.IsNull() ? 1 : -1);
  const double ratio = std::max((end - start) / GetLengthMeters(), kMinRatio);
  const double mean = start + ratio * hypothesis.distance_mean_meters();

  OnSegmentHypothesisProto after = Restated(hypothesis, base_, mean, ratio, 0, INFINITY);
  if (!prev_.IsNull()) {
    const double length = prev_->GetLengthMeters();
    OnSegmentHypothesisProto before = Restated(hypothesis, prev_, mean + length, ratio, -INFINITY, length);
    const double mass_after = MassWithinBounds(after);
    const double mass = mass_after + MassWithinBounds(before);
    const double share_after = mass > 0 ? mass_after / mass : 0.5;
    after.set_probability(share_after * hypothesis.probability());
    before.set_probability((1 - share_after) * hypothesis.probability());
    out->push_back({std::move(before), prev_});
  }
  out->push_back({std::move(after), base_});
}

// Attributes.

double CurvedMapSegment::Largest(double (MapSegmentRef::*attribute)() const) const {
  const double value = (base_.*attribute)();
  return prev_.IsNull() ? value : std::max(value, (prev_.*attribute)());
}

std::string CurvedMapSegment::GetName(const OwnerPtr&) const {
  std::string name = base_.GetName();
  return prev_.IsNull() || prev_.GetName() == name ? name : "";
}

Tunnelness CurvedMapSegment::GetTunnelness(double distance) const {
  const SegmentPosition at = GetBaseSegmentAndPosition(distance);
  return at.segment->GetTunnelness(at.distance);
}

double CurvedMapSegment::GetAltitude(double distance) const {
  const SegmentPosition at = GetBaseSegmentAndPosition(distance);
  return at.segment->GetAltitude(at.distance);
}

MapSegment::ExportId CurvedMapSegment::GetExportId(const OwnerPtr&, float distance) const {
  const SegmentPosition at = GetBaseSegmentAndPosition(distance);
  return at.segment.GetExportId(static_cast<float>(at.distance));
}

EdgeSegmentId CurvedMapSegment::GetEdgeSegmentId(const OwnerPtr&) const {
  const EdgeSegmentId base = base_.GetEdgeSegmentId();
  const EdgeSegmentId prev = prev_.IsNull() ? EdgeSegmentId() : prev_.GetEdgeSegmentId();
  const std::array<uint64_t, 4> words = {base.low, base.high, prev.low, prev.high};
  return {static_cast<uint64_t>(EdgeIdSchemas::kCurved), HashForEdgeSegmentId(std::as_bytes(std::span(words)))};
}

std::string CurvedMapSegment::ToStringDetailed(const OwnerPtr& owner) const {
  std::string text = "{" + ToString(owner) + ", base: " + base_->ToStringDetailed(base_.owner());
  if (!prev_.IsNull()) text += ", prev: " + prev_->ToStringDetailed(prev_.owner());
  return text + "}";
}

}  // namespace maps_prw_snapping
