#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "map_framework/geometry/camera.h"
#include "map_framework/map_view/callouts/callout_shared_state.h"

namespace tkvcore::vector {

/// Where on its bubble a callout's arrow is.
enum class ArrowPosition { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3, kTop = 4, kBottom = 5 };
inline constexpr int kArrowPositionCount = 6;

/// Where a callout may go, what it may cover and when it moves.
struct CalloutOptions {
  /// In order of preference.
  std::vector<ArrowPosition> arrow_positions = {ArrowPosition::kBottomLeft, ArrowPosition::kBottomRight,
                                                ArrowPosition::kTopLeft,    ArrowPosition::kTopRight,
                                                ArrowPosition::kBottom,     ArrowPosition::kTop};
  bool allow_occluded_region_overlap = false;
  /// The labels of places.
  bool allow_label_overlap = false;
  /// The routes of the shared state.
  bool allow_polyline_overlap = false;
  /// Hides the callout while its whole route is smaller on the screen than it is.
  bool hide_on_relative_route_size = false;
  /// Moves to the best place whenever the camera moves, rather than only when its own is no longer free.
  bool update_on_camera_movement = false;
  /// Tries the small size where the usual one has no room.
  bool allow_small_size = true;
  /// Points between the arrow's tip and each of these routes.
  float min_distance_from_other_polylines = 0;
  std::set<int32_t> other_route_indices;
};

/// Says where a callout may point.
class CalloutStrategy {
 public:
  /// Where the callout goes: the arrow's corner and the world point it touches.
  struct StrategyResult {
    /// When false the rest means nothing.
    bool has_placement = false;
    ArrowPosition arrow_position = ArrowPosition::kBottom;
    model::Point2D anchor;
    bool small_size = false;
  };

  virtual ~CalloutStrategy() = default;

  const CalloutOptions& options() const { return options_; }
  void set_options(CalloutOptions options) { options_ = std::move(options); }
  /// The route of the shared state that the callout is about, or -1. The callout stays ahead of the user on it.
  int64_t route_index() const { return route_index_; }
  void set_route_index(int64_t index) { route_index_ = index; }

  /// Points inside `viewport`, the best first. `previous`, if it is still allowed, comes before them all.
  virtual std::vector<model::Point2D> Candidates(const Camera& camera, const CGRect& viewport,
                                                 const CalloutSharedState& state,
                                                 const StrategyResult& previous) const = 0;

 private:
  CalloutOptions options_;
  int64_t route_index_ = -1;
};

/// Anywhere along some stretches of a line, the middle of what can be seen first.
class PolylineCalloutStrategy final : public CalloutStrategy {
 public:
  explicit PolylineCalloutStrategy(CalloutPolylineSpans spans) : spans_(std::move(spans)) {}

  const CalloutPolylineSpans& spans() const { return spans_; }
  std::vector<model::Point2D> Candidates(const Camera& camera, const CGRect& viewport, const CalloutSharedState& state,
                                         const StrategyResult& previous) const override;

 private:
  CalloutPolylineSpans spans_;
};

/// At one point, from a zoom on.
class GroundPointCalloutStrategy final : public CalloutStrategy {
 public:
  GroundPointCalloutStrategy(model::Point2D point, float min_zoom) : point_(point), min_zoom_(min_zoom) {}

  model::Point2D point() const { return point_; }
  float min_zoom() const { return min_zoom_; }
  std::vector<model::Point2D> Candidates(const Camera& camera, const CGRect& viewport, const CalloutSharedState& state,
                                         const StrategyResult& previous) const override;

 private:
  model::Point2D point_;
  float min_zoom_;
};

}  // namespace tkvcore::vector
