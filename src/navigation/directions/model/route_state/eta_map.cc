#include "navigation/directions/model/route_state/eta_map.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include <absl/strings/str_format.h>
#include <absl/strings/str_join.h>

#include "navigation/directions/model/trips/path.h"
#include "platform/foundation/archive.h"
#include "util/saturating_cast.h"

namespace {

using SpeedReading = TKVx_QELVDTrafficData::SpeedReading;

TKVx_ETAMap::Ptr MapIfValid(TKVx_ETAMap::Points points) {
  return TKVx_ETAMap::isValidETAPointsArray(points) ? TKVx_ETAMap::create(std::move(points)) : nullptr;
}

size_t Previous(size_t index) { return index == 0 ? 0 : index - 1; }

/// The time remaining at `offset`, between the two points.
double ETABetween(const TKVx_ETAPoint& before, const TKVx_ETAPoint& after, double offset) {
  if (!(after.offset > before.offset)) return before.eta;
  return std::lerp(before.eta, after.eta,
                   std::clamp((offset - before.offset) / (after.offset - before.offset), 0.0, 1.0));
}

template <typename T>
std::weak_ordering Order(T a, T b) {
  if (a < b) return std::weak_ordering::less;
  return b < a ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

/// The first point that does not come before `probe` in the comparator's order.
size_t FirstNotBefore(const TKVx_ETAMap::Points& points, const TKVx_ETAPoint& probe,
                      const TKVx_ETAPoint::Comparator& compare) {
  return std::ranges::lower_bound(points, probe, [&](const auto& a, const auto& b) { return compare(a, b) < 0; }) -
         points.begin();
}

bool HasEnds(const TKVx_ETAMap::Points& points, int64_t startVertexIndex, int64_t endVertexIndex) {
  return points.front().vertexIndex == startVertexIndex && points.back().vertexIndex == endVertexIndex;
}

}  // namespace

TKVx_ETAPoint::TKVx_ETAPoint(double offset, int64_t vertexIndex, double eta)
    : offset(offset > 0 ? offset : 0), vertexIndex(std::max<int64_t>(vertexIndex, 0)), eta(eta > 0 ? eta : 0) {}

const TKVx_ETAPoint::Comparator& TKVx_ETAPoint::offsetComparator() {
  static const Comparator compare = [](const TKVx_ETAPoint& a, const TKVx_ETAPoint& b) {
    return Order(a.offset, b.offset);
  };
  return compare;
}

const TKVx_ETAPoint::Comparator& TKVx_ETAPoint::vertexIndexComparator() {
  static const Comparator compare = [](const TKVx_ETAPoint& a, const TKVx_ETAPoint& b) {
    return Order(a.vertexIndex, b.vertexIndex);
  };
  return compare;
}

const TKVx_ETAPoint::Comparator& TKVx_ETAPoint::etaReverseComparator() {
  static const Comparator compare = [](const TKVx_ETAPoint& a, const TKVx_ETAPoint& b) { return Order(b.eta, a.eta); };
  return compare;
}

uint64_t TKVx_ETAPoint::hash() const {
  return (util::SaturatingCast<uint64_t>(offset) * 23 + static_cast<uint64_t>(vertexIndex)) * 23 +
         util::SaturatingCast<uint64_t>(eta) + 529;
}

std::string TKVx_ETAPoint::description() const {
  return absl::StrFormat("{offset:%.2f vertexIndex:%d eta:%.2f}", offset, vertexIndex, eta);
}

void TKVx_ETAPoint::fields(foundation::Archive& archive) {
  archive("_offset", offset);
  archive("_vertexIndex", vertexIndex);
  archive("_eta", eta);
  if (archive.isDecoding()) *this = {offset, vertexIndex, eta};
}

TKVx_ETAMap::Points TKVx_ETAMap::ETAPointArrayWithSteps(Steps steps, const TKVPolyline2D::Ptr& polyline,
                                                        double timeFromLastStep) {
  Points points;
  double eta = timeFromLastStep;
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    const int64_t vertex = (*step)->pointIndex;
    const TKVx_ETAPoint point(polyline ? polyline->metersAlongPolylineToVertexIndex(vertex) : 0, vertex, eta);
    if (points.empty() || points.back().vertexIndex != point.vertexIndex) points.push_back(point);
    eta += (*step)->timeFromPrevStepSeconds;
  }
  std::ranges::reverse(points);
  return isValidETAPointsArray(points) ? points : Points();
}

TKVx_ETAMap::Ptr TKVx_ETAMap::mapWithPaths(std::span<const TKVDPath::Ptr> paths, const TKVPolyline2D::Ptr& polyline) {
  if (paths.empty()) return nullptr;
  Points points;
  double eta = 0;
  for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
    const Points earlier = ETAPointArrayWithSteps((*path)->steps, polyline, eta);
    const bool shareWaypoint =
        !earlier.empty() && !points.empty() && earlier.back().vertexIndex == points.front().vertexIndex;
    if (shareWaypoint) points.erase(points.begin());
    points.insert(points.begin(), earlier.begin(), earlier.end());
    eta = earlier.empty() ? 0 : earlier.front().eta;
  }
  return MapIfValid(std::move(points));
}

TKVx_ETAMap::Ptr TKVx_ETAMap::mapWithSpeedReadings(const SpeedReadings& readings, int64_t pathStartIndex,
                                                   double offsetIntoPolyline, const TKVPolyline2D::Ptr& polyline) {
  if (!polyline || offsetIntoPolyline < 0 || !speedReadingsHaveData(readings) ||
      polyline->vertexIndexNotExceedingMeters(offsetIntoPolyline) < pathStartIndex)
    return nullptr;

  const auto metersTo = [&](const SpeedReading& reading) { return reading.offset_meters() + offsetIntoPolyline; };
  const SpeedReading& lastReading = *readings.rbegin();
  const double totalSeconds = lastReading.elapsed_time_seconds();

  Points points;
  const double pathStartMeters = polyline->metersAlongPolylineToVertexIndex(pathStartIndex);
  const double firstMeters = metersTo(readings[0]);
  if (firstMeters > pathStartMeters || polyline->vertexIndexNotExceedingMeters(firstMeters) != pathStartIndex) {
    points.emplace_back(pathStartMeters, pathStartIndex, totalSeconds);
  }

  int vertex = 0;
  for (const SpeedReading& reading : readings) {
    vertex = polyline->vertexIndexNotExceedingMeters(metersTo(reading), vertex);
    const TKVx_ETAPoint point(metersTo(reading), vertex, totalSeconds - reading.elapsed_time_seconds());
    if (points.empty() || point.offset > points.back().offset) points.push_back(point);
  }

  const int lastVertex = polyline->numberOfVertices() - 1;
  if (points.back().vertexIndex != lastVertex) points.emplace_back(metersTo(lastReading), lastVertex, 0);
  return MapIfValid(std::move(points));
}

bool TKVx_ETAMap::speedReadingsHaveData(const SpeedReadings& readings) {
  return std::any_of(readings.begin(), readings.end(), [](const SpeedReading& reading) {
    return reading.speed_category() >= SpeedReading::STOPPED && reading.speed_category() <= SpeedReading::NORMAL;
  });
}

bool TKVx_ETAMap::isValidETAPointsArray(const Points& points) {
  const auto outOfOrder = [](const TKVx_ETAPoint& previous, const TKVx_ETAPoint& next) {
    return next.eta > previous.eta || next.vertexIndex < previous.vertexIndex || next.offset < previous.offset ||
           (next.vertexIndex == previous.vertexIndex && next.offset == previous.offset);
  };
  return std::ranges::adjacent_find(points, outOfOrder) == points.end();
}

size_t TKVx_ETAMap::vertexIndexForOffsetMeters(double offsetMeters, std::span<const double> metersToPathVertices,
                                               size_t fromVertexIndex) {
  const auto rest = metersToPathVertices.subspan(std::min(fromVertexIndex, metersToPathVertices.size()));
  return std::ranges::upper_bound(rest, offsetMeters) - metersToPathVertices.begin();
}

TKVx_ETAMap::Ptr TKVx_ETAMap::mapWithStartVertexIndex(int64_t startVertexIndex, int64_t endVertexIndex) const {
  if (points_.empty() || HasEnds(points_, startVertexIndex, endVertexIndex)) return shared_from_this();

  const size_t first = mapIndexForVertexIndex(startVertexIndex, SearchOption::kFirstEqual);
  const size_t last = std::min(count() - 1, mapIndexForVertexIndex(endVertexIndex, SearchOption::kFirstEqual));
  Points stretch;
  for (size_t i = first; i <= last; ++i) {
    stretch.emplace_back(points_[i].offset, points_[i].vertexIndex, points_[i].eta - points_[last].eta);
  }
  return create(std::move(stretch));
}

TKVx_ETAMap::Ptr TKVx_ETAMap::mapWithStartVertexIndex(int64_t startVertexIndex, int64_t endVertexIndex,
                                                      const TKVPolyline2D& polyline) const {
  if (points_.empty() || HasEnds(points_, startVertexIndex, endVertexIndex) || startVertexIndex >= endVertexIndex)
    return mapWithStartVertexIndex(startVertexIndex, endVertexIndex);
  const TKVx_ETAPoint start(polyline.metersAlongPolylineToVertexIndex(startVertexIndex), startVertexIndex, 0);
  const TKVx_ETAPoint end(polyline.metersAlongPolylineToVertexIndex(endVertexIndex), endVertexIndex, 0);
  const auto liesOn = [](const TKVx_ETAPoint& point, const TKVx_ETAPoint& vertex) {
    return point.vertexIndex == vertex.vertexIndex && point.offset == vertex.offset;
  };
  // Where a vertex lies between two points, a point is made there.
  const auto between = [&](size_t after, const TKVx_ETAPoint& vertex) -> std::optional<TKVx_ETAPoint> {
    if (after == 0 || after >= count() || liesOn(points_[after], vertex)) return std::nullopt;
    return TKVx_ETAPoint(vertex.offset, vertex.vertexIndex,
                         ETABetween(points_[after - 1], points_[after], vertex.offset));
  };

  const size_t first = mapIndexForVertexIndex(startVertexIndex, SearchOption::kFirstEqual);
  const size_t beyond = mapIndexForVertexIndex(endVertexIndex, SearchOption::kFirstEqual);
  const std::optional<TKVx_ETAPoint> madeStart = between(first, start);
  const std::optional<TKVx_ETAPoint> madeEnd = between(beyond, end);
  // The last point of the map that stays, plus one.
  const size_t stop = madeEnd ? beyond : std::min(count() - 1, beyond) + 1;
  const double endETA = madeEnd ? madeEnd->eta : points_[stop - 1].eta;

  Points stretch;
  const auto add = [&](const TKVx_ETAPoint& point) {
    stretch.emplace_back(point.offset, point.vertexIndex, point.eta - endETA);
  };
  if (madeStart) add(*madeStart);
  for (size_t i = first; i < stop; ++i) add(points_[i]);
  if (madeEnd) add(*madeEnd);
  return create(std::move(stretch));
}

size_t TKVx_ETAMap::mapIndexNotExceedingSeconds(double seconds) const {
  TKVx_ETAPoint probe;
  probe.eta = seconds;
  return FirstNotBefore(points_, probe, TKVx_ETAPoint::etaReverseComparator());
}

size_t TKVx_ETAMap::mapIndexNotExceedingMeters(double meters) const {
  TKVx_ETAPoint probe;
  probe.offset = meters;
  return Previous(FirstNotBefore(points_, probe, TKVx_ETAPoint::offsetComparator()));
}

size_t TKVx_ETAMap::mapIndexNotExceedingVertexIndex(int64_t vertexIndex) const {
  return Previous(mapIndexForVertexIndex(vertexIndex, SearchOption::kLastEqual));
}

size_t TKVx_ETAMap::mapIndexForVertexIndex(int64_t vertexIndex, SearchOption option) const {
  const auto equal = std::ranges::equal_range(points_, vertexIndex, {}, &TKVx_ETAPoint::vertexIndex);
  return (option == SearchOption::kFirstEqual ? equal.begin() : equal.end()) - begin();
}

std::string TKVx_ETAMap::description() const {
  const auto describe = [](std::string* out, const TKVx_ETAPoint& point) { *out += point.description(); };
  return absl::StrFormat("TKVx_ETAMap %p: %d (%s)", this, count(), absl::StrJoin(points_, ", ", describe));
}

void TKVx_ETAMap::fields(foundation::Archive& archive) { archive("_points", points_); }
