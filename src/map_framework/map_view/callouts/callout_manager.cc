#include "map_framework/map_view/callouts/callout_manager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "map_framework/map_view/drawing/screen_geometry.h"

using namespace tkvcore::vector;
using map_drawing::Segments;

namespace {

// Points.
constexpr CGSize kUserSize{52, 52};
constexpr CGSize kMarkSize{24, 24};
constexpr CGRect kPinFrame(-13, -39, 26, 39);
constexpr CGFloat kGapBetweenCallouts = 3;
constexpr CGFloat kRouteHalfWidth = 3;

/// One way to show a callout, in points from its anchor.
struct Shape {
  ArrowPosition position;
  CGRect body;
  CGRect image;
};

struct Spot {
  TKVCallout::StrategyResult result;
  CGPoint anchor;
  Shape shape;
};

bool Overlaps(const CGRect& rect, const std::vector<CGRect>& others) {
  return std::ranges::any_of(others, [&](const CGRect& other) { return other.intersects(rect); });
}

/// The room on the screen during one frame.
class Placer {
 public:
  Placer(const TKVMapScene& scene, const CalloutSharedState& state, CGFloat screenScale)
      : camera_(scene.camera),
        styles_(TKVStyleTable::standard(scene.nightMode).get()),
        state_(state),
        screenScale_(screenScale),
        viewport_(scene.openArea),
        taken_(state.callout_exclusion_frames) {
    if (scene.user) takeAround(scene.user->point, CGRect::centeredAt({}, kUserSize));
    for (const TKVPoint2D placemark : state.placemarks) takeAround(placemark, CGRect::centeredAt({}, kMarkSize));
    for (const TKVCoordinate marker : scene.markers) takeAround(TKVPoint2D::MakeWithCoordinate(marker), kPinFrame);
    for (const TKVSceneLabel& label : scene.labels) labels_.push_back(CGRect::centeredAt(label.point, kMarkSize));
    const map_drawing::Projector projector(camera_, kUserSize.width);
    for (const auto& route : state.calculator.polylines()) projector.project(route->vertices(), routes_.emplace_back());
  }

  /// Takes the first free spot.
  std::optional<Spot> place(const TKVCallout& callout) {
    const CalloutStrategy& strategy = *callout.strategy();
    const CalloutOptions& options = strategy.options();
    const auto previous =
        options.update_on_camera_movement ? TKVCallout::StrategyResult() : callout.lastStrategyResult();
    const auto anchors = strategy.Candidates(camera_, viewport_, state_, previous);
    for (const bool small : {false, true}) {
      if (anchors.empty() || (small && !options.allow_small_size)) break;
      const std::vector<Shape> shapes = shapesOf(callout, small);
      for (const TKVPoint2D ground : anchors) {
        const CGPoint anchor = camera_.GetScreenCoordinatesPt(ground).point;
        if (isNearOtherRoute(anchor, options)) continue;
        for (const Shape& shape : shapes) {
          const CGRect body = shape.body.offsetBy(anchor.x, anchor.y);
          if (!isFree(body, options) || dwarfsRoute(body, strategy)) continue;
          taken_.push_back(body.unionWith({anchor, {1, 1}}).insetBy(-kGapBetweenCallouts, -kGapBetweenCallouts));
          return Spot{{true, shape.position, ground, small}, anchor, shape};
        }
      }
    }
    return std::nullopt;
  }

 private:
  void takeAround(TKVPoint2D point, const CGRect& frame) {
    const ScreenPoint place = camera_.GetScreenCoordinatesPt(point);
    if (place.in_front) taken_.push_back(frame.offsetBy(place.point.x, place.point.y));
  }

  /// The one that it had last comes first, so that it does not flip needlessly.
  std::vector<Shape> shapesOf(const TKVCallout& callout, bool small) const {
    std::vector<Shape> shapes;
    for (const ArrowPosition position : callout.strategy()->options().arrow_positions) {
      const CalloutImageLayout layout =
          callout.contentSource()->layoutForArrowPosition(position, camera_.GetCameraPosition().zoom(), small, styles_);
      const auto toPoints =
          CGAffineTransform::scale(1 / screenScale_, 1 / screenScale_).translatedBy(-layout.anchor.x, -layout.anchor.y);
      shapes.push_back({position, toPoints.apply(layout.body), toPoints.apply(CGRect({}, layout.imageSize))});
    }
    const auto& last = callout.lastStrategyResult();
    std::ranges::stable_partition(
        shapes, [&](const Shape& shape) { return last.has_placement && shape.position == last.arrow_position; });
    return shapes;
  }

  bool isNearOtherRoute(CGPoint anchor, const CalloutOptions& options) const {
    return std::ranges::any_of(options.other_route_indices, [&](int32_t index) {
      return index >= 0 && index < std::ssize(routes_) &&
             map_drawing::DistanceToSegments(anchor, routes_[index]) < options.min_distance_from_other_polylines;
    });
  }

  bool coversRoute(const CGRect& body) const {
    const CGRect reach = body.insetBy(-kRouteHalfWidth, -kRouteHalfWidth);
    return std::ranges::any_of(routes_, [&](const Segments& route) {
      return std::ranges::any_of(route, [&](const auto& segment) { return ClipSegment(segment, reach).has_value(); });
    });
  }

  bool isFree(const CGRect& body, const CalloutOptions& options) const {
    return viewport_.contains(body) && !Overlaps(body, taken_) &&
           (options.allow_occluded_region_overlap || !Overlaps(body, state_.callout_occlusion_frames)) &&
           (options.allow_label_overlap || !Overlaps(body, labels_)) &&
           (options.allow_polyline_overlap || !coversRoute(body));
  }

  bool dwarfsRoute(const CGRect& body, const CalloutStrategy& strategy) const {
    const int64_t index = strategy.route_index();
    if (!strategy.options().hide_on_relative_route_size || index < 0 || index >= std::ssize(routes_)) return false;
    const auto& bound = state_.calculator.polylines()[index]->bound2D();
    return std::max(bound.width(), bound.height()) < camera_.GetModelSize(body.width() * camera_.render_scale());
  }

  const Camera& camera_;
  const TKVStyleTable* styles_;
  const CalloutSharedState& state_;
  CGFloat screenScale_;
  CGRect viewport_;
  std::vector<CGRect> taken_;
  std::vector<CGRect> labels_;
  std::vector<Segments> routes_;
};

}  // namespace

void TKVCalloutManager::addCallouts(const std::vector<TKVCallout::Ptr>& callouts) {
  for (const TKVCallout::Ptr& callout : callouts) {
    if (callout && std::ranges::count(callouts_, callout) == 0) callouts_.push_back(callout);
  }
  setNeedsRedraw();
}

void TKVCalloutManager::removeCallouts(const std::vector<TKVCallout::Ptr>& callouts) {
  std::erase_if(callouts_, [&](const TKVCallout::Ptr& callout) { return std::ranges::count(callouts, callout) > 0; });
  setNeedsRedraw();
}

std::vector<CGRect> TKVCalloutManager::frames() const {
  std::vector<CGRect> frames = state_->callout_exclusion_frames;
  frames.push_back(state_->callout_viewport);
  std::ranges::copy(state_->callout_occlusion_frames, std::back_inserter(frames));
  return frames;
}

bool TKVCalloutManager::needsPlacement() const {
  const auto hasChanged = [](const TKVCallout::Ptr& callout) {
    return callout->isShowable() != callout->wasShowable_ ||
           (callout->lastStrategyResult_.has_placement && !callout->contentSource_->hasRenderedSinceContentUpdate());
  };
  return !callouts_.empty() && (std::ranges::any_of(callouts_, hasChanged) || frames() != placedFrames_);
}

std::vector<TKVSceneCallout> TKVCalloutManager::place(const TKVMapScene& scene, CGFloat screenScale) {
  std::vector<TKVSceneCallout> placed;
  if (callouts_.empty()) return placed;
  placedFrames_ = frames();
  // The styled bubbles look different by night.
  const bool relit = std::exchange(placedNightMode_, scene.nightMode) != scene.nightMode;
  std::vector<TKVCallout::Ptr> ranked = callouts_;
  std::ranges::stable_sort(ranked, std::greater(),
                           [](const auto& callout) { return callout->model() ? callout->model()->rank() : 0; });

  Placer placer(scene, *state_, screenScale);
  for (const TKVCallout::Ptr& callout : ranked) {
    callout->wasShowable_ = callout->isShowable();
    const std::optional<Spot> spot = callout->wasShowable_ ? placer.place(*callout) : std::nullopt;
    const auto last = std::exchange(callout->lastStrategyResult_, spot ? spot->result : TKVCallout::StrategyResult());
    if (!spot) continue;

    TKVCalloutContentSource& content = *callout->contentSource_;
    const auto& [result, anchor, shape] = *spot;
    if (!last.has_placement || last.arrow_position != result.arrow_position || last.small_size != result.small_size ||
        !content.hasRenderedSinceContentUpdate() || relit) {
      callout->image_ =
          content.imageWithArrowPosition(result.arrow_position, scene.camera.GetCameraPosition().zoom(),
                                         result.small_size, TKVStyleTable::standard(scene.nightMode).get());
    }
    // On whole pixels, so that its text stays sharp.
    const CGPoint snapped =
        CGPoint{std::round(anchor.x * screenScale), std::round(anchor.y * screenScale)} * (1 / screenScale);
    placed.push_back({callout, anchor, shape.body.offsetBy(anchor.x, anchor.y), callout->image_,
                      shape.image.offsetBy(snapped.x, snapped.y)});
  }
  std::ranges::reverse(placed);
  return placed;
}
