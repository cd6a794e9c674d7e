#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "map_framework/geometry/polyline2d.h"
#include "map_framework/messages/traffic.pb.h"
#include "navigation/directions/model/messages.h"

struct TKVDPath;
class TKVDStep;

/// A place along a route's polyline and the time that remains from there.
struct TKVx_ETAPoint {
  TKVx_ETAPoint() = default;
  /// Whatever is negative or not a number becomes 0.
  TKVx_ETAPoint(double offset, int64_t vertexIndex, double eta);

  /// Metres from the polyline's first vertex.
  double offset = 0;
  /// The vertex at or before the place.
  int64_t vertexIndex = 0;
  /// Seconds to the end of the mapped stretch.
  double eta = 0;

  /// Orders two points; less means ascending. Each is made once and shared.
  using Comparator = std::function<std::weak_ordering(const TKVx_ETAPoint&, const TKVx_ETAPoint&)>;
  static const Comparator& offsetComparator();
  static const Comparator& vertexIndexComparator();
  /// The point with more time remaining comes first.
  static const Comparator& etaReverseComparator();

  bool operator==(const TKVx_ETAPoint&) const = default;
  uint64_t hash() const;
  std::string description() const;
  void fields(foundation::Archive& archive);
};

/// The time still to travel along a stretch of a route, as points in route order. Immutable; always held by pointer.
class TKVx_ETAMap : public std::enable_shared_from_this<TKVx_ETAMap> {
 public:
  using Ptr = std::shared_ptr<const TKVx_ETAMap>;
  using Points = std::vector<TKVx_ETAPoint>;
  using Steps = std::span<const std::shared_ptr<const TKVDStep>>;
  using SpeedReadings = RepeatedMessages<TKVx_QELVDTrafficData::SpeedReading>;

  /// On which side of the points at a vertex a search ends.
  enum class SearchOption { kFirstEqual, kLastEqual };

  /// Takes the points unchecked.
  static Ptr create(Points points) { return Ptr(new TKVx_ETAMap(std::move(points))); }
  /// Null without paths, or when their steps are out of order.
  static Ptr mapWithPaths(std::span<const std::shared_ptr<const TKVDPath>> paths, const TKVPolyline2D::Ptr& polyline);
  static Ptr mapWithSteps(Steps steps, const TKVPolyline2D::Ptr& polyline) {
    return create(ETAPointArrayWithSteps(steps, polyline));
  }
  /// The readings count from `offsetIntoPolyline` metres, which lies on the path that begins at vertex
  /// `pathStartIndex`. Null when they hold no data, begin before that path or contradict each other.
  static Ptr mapWithSpeedReadings(const SpeedReadings& readings, int64_t pathStartIndex, double offsetIntoPolyline,
                                  const TKVPolyline2D::Ptr& polyline);

  /// A point for each vertex that has a step; none when the steps are out of order.
  static Points ETAPointArrayWithSteps(Steps steps, const TKVPolyline2D::Ptr& polyline, double timeFromLastStep = 0);
  static bool speedReadingsHaveData(const SpeedReadings& readings);
  /// Whether each point lies further on than the one before it, with no more time remaining.
  static bool isValidETAPointsArray(const Points& points);
  /// The first vertex, from the given one on, that lies beyond the offset; the count when none does.
  static size_t vertexIndexForOffsetMeters(double offsetMeters, std::span<const double> metersToPathVertices,
                                           size_t fromVertexIndex);

  const Points& points() const { return points_; }
  size_t count() const { return points_.size(); }
  const TKVx_ETAPoint& operator[](size_t index) const { return points_[index]; }
  /// A point of zeros when the map is empty.
  TKVx_ETAPoint firstObject() const { return points_.empty() ? TKVx_ETAPoint() : points_.front(); }
  TKVx_ETAPoint lastObject() const { return points_.empty() ? TKVx_ETAPoint() : points_.back(); }
  auto begin() const { return points_.begin(); }
  auto end() const { return points_.end(); }

  /// From the first point at or after one vertex to the first at or after the other, with times that end there.
  Ptr mapWithStartVertexIndex(int64_t startVertexIndex, int64_t endVertexIndex) const;
  /// The same stretch, beginning and ending exactly at the two vertices of `polyline`: where no point lies on one, a
  /// point is put there with the time interpolated from its neighbours. Points from speed readings seldom lie on the
  /// vertices between two paths.
  Ptr mapWithStartVertexIndex(int64_t startVertexIndex, int64_t endVertexIndex, const TKVPolyline2D& polyline) const;

  /// The first point with no more than that time remaining, or the count.
  size_t mapIndexNotExceedingSeconds(double seconds) const;
  /// The last point strictly before that offset, or 0.
  size_t mapIndexNotExceedingMeters(double meters) const;
  /// The last point at or before that vertex, or 0.
  size_t mapIndexNotExceedingVertexIndex(int64_t vertexIndex) const;
  /// Where a point at that vertex would be inserted.
  size_t mapIndexForVertexIndex(int64_t vertexIndex, SearchOption option) const;

  std::string description() const;

 private:
  friend class foundation::ArchiveAccess;

  explicit TKVx_ETAMap(Points points = {}) : points_(std::move(points)) {}
  void fields(foundation::Archive& archive);

  Points points_;
};
