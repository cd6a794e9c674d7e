#pragma once

#include <cstdint>
#include <vector>

#include "map_framework/geometry/polyline2d.h"

namespace tkvcore::vector {

/// The stretches of one line that a callout may point at. It keeps its own copy of every vertex given to it.
class CalloutPolylineSpans {
 public:
  /// World units along the line.
  struct Range {
    double start = 0;
    double end = 0;
  };

  CalloutPolylineSpans() = default;
  CalloutPolylineSpans(TKVPolyline2D::Ptr polyline, std::vector<Range> ranges)
      : polyline_(std::move(polyline)), ranges_(std::move(ranges)) {}
  /// All of a line, which may be null.
  static CalloutPolylineSpans SpansForPolyline(TKVPolyline2D::Ptr polyline);

  /// Runs of vertices that lie on the line and are not to be pointed at.
  void SetExcludedSpans(const std::vector<model::PolylineSpan2D>& spans);
  bool IsExcluded(model::Point2D point) const;

  const TKVPolyline2D::Ptr& polyline() const { return polyline_; }
  const std::vector<Range>& ranges() const { return ranges_; }

 private:
  TKVPolyline2D::Ptr polyline_;
  std::vector<Range> ranges_;
  std::vector<TKVPolyline2D> excluded_;
};

/// Finds where each of several routes goes its own way.
class PolylineSpanCalculator {
 public:
  /// When a segment counts as shared with another route.
  enum class Mode {
    kMatchingVertices = 0,  ///< That route has both its vertices: quick, for long routes.
    kProximity = 1,         ///< It lies on that route, wherever the vertices are.
  };

  PolylineSpanCalculator() = default;
  /// Copies the vertices.
  explicit PolylineSpanCalculator(const std::vector<model::PolylineSpan2D>& spans);

  Mode mode() const { return mode_; }
  void set_mode(Mode mode) { mode_ = mode; }
  const std::vector<TKVPolyline2D::Ptr>& polylines() const { return polylines_; }

  /// The stretches that a route shares with no other; failing that, with the selected one; failing that, all of it.
  CalloutPolylineSpans SpansForPolylineAtIndex(int64_t index, int64_t selected_index) const;

 private:
  /// For each segment of `line`.
  std::vector<bool> SharedSegments(const TKVPolyline2D& line, const TKVPolyline2D& other) const;

  std::vector<TKVPolyline2D::Ptr> polylines_;
  Mode mode_ = Mode::kMatchingVertices;
};

}  // namespace tkvcore::vector
