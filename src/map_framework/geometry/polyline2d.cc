#include "map_framework/geometry/polyline2d.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/foundation/archive.h"

namespace {

double TotalAtIndex(const std::vector<double>& totals, int64_t index) {
  if (index < 0) return -1;
  return totals.empty() ? 0 : totals[std::min<int64_t>(index, std::ssize(totals) - 1)];
}

int LastIndexNotExceeding(const std::vector<double>& totals, double value, int64_t start) {
  if (totals.empty()) return 0;
  const auto first = totals.begin() + std::clamp<int64_t>(start, 0, std::ssize(totals) - 1);
  return static_cast<int>(std::upper_bound(first + 1, totals.end(), value) - totals.begin()) - 1;
}

/// Which vertices the Douglas-Peucker method keeps. Iterative, as a long drive would nest too deeply.
std::vector<bool> VerticesToKeep(const std::vector<TKVPoint2D>& vertices, double maxError) {
  std::vector<bool> keep(vertices.size());
  if (vertices.empty()) return keep;
  keep.front() = keep.back() = true;
  std::vector<std::pair<size_t, size_t>> stretches{{0, vertices.size() - 1}};
  while (!stretches.empty()) {
    const auto [first, last] = stretches.back();
    stretches.pop_back();
    size_t farthest = first;
    double largestError = maxError;
    for (size_t i = first + 1; i < last; ++i) {
      const double error = TKVPoint2DDistanceToLineSegment(vertices[i], vertices[first], vertices[last]);
      if (error > largestError) {
        largestError = error;
        farthest = i;
      }
    }
    if (farthest == first) continue;
    keep[farthest] = true;
    stretches.emplace_back(first, farthest);
    stretches.emplace_back(farthest, last);
  }
  return keep;
}

}  // namespace

TKVPolyline2D::TKVPolyline2D(std::vector<TKVPoint2D> vertices, float simplificationWorldUnits)
    : vertices_(std::move(vertices)),
      distances_(vertices_.size()),
      meters_(vertices_.size()),
      simplificationWorldUnits_(simplificationWorldUnits) {
  for (size_t i = 1; i < vertices_.size(); ++i) {
    distances_[i] = distances_[i - 1] + TKVPoint2DDistance(vertices_[i - 1], vertices_[i]);
    meters_[i] = meters_[i - 1] + vertices_[i - 1].distanceToPoint(vertices_[i]);
  }
  for (const TKVPoint2D vertex : vertices_) bound_.UnionWithPoint(vertex);
}

TKVPolyline2D::Ptr TKVPolyline2D::create(std::vector<TKVPoint2D> vertices) {
  return std::make_shared<const TKVPolyline2D>(std::move(vertices));
}

TKVPolyline2D::Ptr TKVPolyline2D::polylineWithCoordinates(std::span<const TKVCoordinate> coordinates) {
  std::vector<TKVPoint2D> vertices;
  vertices.reserve(coordinates.size());
  for (const TKVCoordinate coordinate : coordinates) {
    const TKVPoint2D point = TKVPoint2D::MakeWithCoordinate(coordinate);
    vertices.push_back(point.IsValid() ? point : TKVPoint2D());
  }
  return create(std::move(vertices));
}

TKVPolyline2D::Ptr TKVPolyline2D::polylineWithPolyline(const TKVPolyline2D& polyline, int64_t start, int64_t end) {
  const auto part = polyline.span(start, std::max<int64_t>(end, 0) - 1);
  return std::make_shared<const TKVPolyline2D>(std::vector(part.begin(), part.end()),
                                               polyline.simplificationWorldUnits_);
}

TKVPoint2D TKVPolyline2D::pointAtIndex(int64_t index) const {
  return index >= 0 && index < numberOfVertices() ? vertices_[index] : TKVPoint2DInvalid;
}

tkvcore::model::PolylineSpan2D TKVPolyline2D::span(int64_t first, int64_t last) const {
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, numberOfVertices() - 1);
  if (first > last) return {};
  return std::span(vertices_).subspan(first, last - first + 1);
}

double TKVPolyline2D::distanceAlongPolylineToVertexIndex(int64_t index) const {
  return TotalAtIndex(distances_, index);
}

double TKVPolyline2D::metersAlongPolylineToVertexIndex(int64_t index) const { return TotalAtIndex(meters_, index); }

int TKVPolyline2D::vertexIndexNotExceedingDistance(double distance) const {
  return LastIndexNotExceeding(distances_, distance, 0);
}

int TKVPolyline2D::vertexIndexNotExceedingMeters(double meters, int64_t startingAtVertexIndex) const {
  return LastIndexNotExceeding(meters_, meters, startingAtVertexIndex);
}

TKVPoint2D TKVPolyline2D::interpolatedPointAtMetersAlongPolyline(double meters,
                                                                 int* vertexIndexNotExceedingPoint) const {
  const int index = vertexIndexNotExceedingMeters(meters);
  if (vertexIndexNotExceedingPoint) *vertexIndexNotExceedingPoint = index;
  if (index + 1 >= numberOfVertices() || meters <= meters_[index]) return pointAtIndex(index);
  const double fraction = (meters - meters_[index]) / (meters_[index + 1] - meters_[index]);
  return TKVPoint2DInterpolate(vertices_[index], vertices_[index + 1], fraction);
}

double TKVPolyline2D::bearingForSegment(int64_t index) const {
  if (index < 0 || index >= numberOfVertices() - 1) return 0;
  const auto [samePlace, ahead] = std::ranges::equal_range(distances_, distances_[index]);
  const auto end = (ahead != distances_.end() ? ahead : samePlace) - distances_.begin();
  return end == 0 ? 0 : TKVPoint2DBearingToPoint(vertices_[end - 1], vertices_[end]);
}

double TKVPolyline2D::distanceFromPoint(TKVPoint2D point) const {
  if (vertices_.empty()) return std::numeric_limits<double>::infinity();
  double nearest = TKVPoint2DDistance(point, vertices_.front());
  for (size_t i = 1; i < vertices_.size(); ++i) {
    nearest = std::min(nearest, TKVPoint2DDistanceToLineSegment(point, vertices_[i - 1], vertices_[i]));
  }
  return nearest;
}

TKVPolyline2D::Ptr TKVPolyline2D::simplifyWithMaxError(float maxError) const {
  const std::vector<bool> keep = VerticesToKeep(vertices_, maxError);
  std::vector<TKVPoint2D> kept;
  for (size_t i = 0; i < vertices_.size(); ++i) {
    if (keep[i]) kept.push_back(vertices_[i]);
  }
  return std::make_shared<const TKVPolyline2D>(std::move(kept), simplificationWorldUnits_ + maxError);
}

void TKVPolyline2D::fields(foundation::Archive& archive) {
  archive("vertices", vertices_);
  archive("simplificationWorldUnits", simplificationWorldUnits_);
  if (archive.isDecoding()) *this = TKVPolyline2D(std::move(vertices_), simplificationWorldUnits_);
}

uint64_t TKVPolyline2D::hash() const {
  uint64_t hash = 0;
  for (const TKVPoint2D vertex : vertices_) hash = hash * 31 + TKVPoint2DHash(vertex);
  return hash;
}
