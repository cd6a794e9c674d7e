#include "map_framework/map_view/drawing/map_text.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <set>

#include "platform/graphics/text_layout.h"

namespace map_drawing {
namespace {

constexpr CGFloat kFontSize = 12;
constexpr CGFloat kHalo = 1.4;
constexpr size_t kMostRoadNames = 12;
/// Names farther away than this would be lost in the haze.
constexpr double kSmallestNamedScale = 0.68;
/// A name may run on over the junctions at both ends of its stretch.
constexpr double kLeastStretchPerByte = 3.2;
constexpr CGFloat kNameGap = 10;
constexpr CGSize kRoomAroundMarks{70, 70};

std::vector<CGRect> RoomTaken(const TKVMapScene& scene) {
  std::vector<CGRect> taken;
  const auto reserve = [&](TKVPoint2D point) {
    taken.push_back(CGRect::centeredAt(scene.camera.GetScreenCoordinatesPt(point).point, kRoomAroundMarks));
  };
  if (scene.user) reserve(scene.user->point);
  for (const TKVSceneLine& line : scene.lines) {
    if (line.shape == tkvcore::vector::MarkupShape::kArrowBody) reserve(PointAtDistance(*line.polyline, line.end / 2));
  }
  for (const TKVSceneLabel& label : scene.labels) reserve(label.feature->location);
  for (const TKVSceneCallout& callout : scene.callouts) taken.push_back(callout.body);
  std::ranges::copy(scene.covered, std::back_inserter(taken));
  return taken;
}

/// Along the stretch, and never upside down.
CGAffineTransform Placement(const Segment& stretch) {
  const CGPoint way = stretch.a.x <= stretch.b.x ? stretch.b - stretch.a : stretch.a - stretch.b;
  const CGPoint middle = (stretch.a + stretch.b) * 0.5;
  double angle = std::atan2(way.y, way.x);
  // The road ahead is nearly upright; its name should not flip with every sway of the camera.
  if (angle > 0.47 * std::numbers::pi) angle -= std::numbers::pi;
  return CGAffineTransform::translation(middle.x, middle.y).rotatedBy(angle);
}

}  // namespace

UIImage MapText::image(const std::string& text, bool night, CGFloat scale) {
  const std::string key = (night ? "n" : "d") + text;
  if (const UIImage* kept = images_.Find(key); kept && kept->scale() == scale) return *kept;

  const auto layout = [&](uint32_t color) {
    return TextLayout(NSAttributedString(text, {.font = UIFont::systemFontOfSize(kFontSize, UIFontWeight::kMedium),
                                                .foregroundColor = UIColor::fromRGB(color)}));
  };
  const TextLayout ink = layout(night ? 0xc3ccda : 0x4b535e);
  const TextLayout halo = layout(night ? 0x1d2430 : 0xffffff);
  const CGPoint origin{2, 2};
  const UIImage image =
      RenderImage({std::ceil(ink.size().width) + 4, std::ceil(ink.size().height) + 4}, scale, [&](CGContext& context) {
        for (int i = 0; i < 8; ++i) {
          const double angle = i * std::numbers::pi / 4;
          halo.draw(context, origin + CGPoint{std::cos(angle), std::sin(angle)} * kHalo);
        }
        ink.draw(context, origin);
      });
  images_.Insert(key, image);
  return image;
}

void MapText::drawRoadNames(CGContext& context, const std::vector<RoadNameSite>& sites, const TKVMapScene& scene,
                            const Projector& projector) {
  std::vector<CGRect> taken = RoomTaken(scene);
  const auto isFree = [&](const CGRect& box) {
    return scene.openArea.contains(box) &&
           std::ranges::none_of(taken, [&](const CGRect& other) { return other.intersects(box); });
  };
  std::set<std::string_view> named;
  for (const auto& [road, stretch] : sites) {
    if (named.size() == kMostRoadNames) break;
    if (stretch.length() < kLeastStretchPerByte * road->name.size() || named.contains(road->name)) continue;
    const CGAffineTransform placement = Placement(stretch);
    if (projector.scaleAtRow(placement.ty) < kSmallestNamedScale) continue;
    if (!isFree(placement.apply(CGRect::centeredAt({}, {kFontSize, kFontSize})))) continue;

    const UIImage name = image(road->name, scene.nightMode, context.scale());
    const CGRect frame = CGRect::centeredAt({}, name.size());
    if (!isFree(placement.apply(frame))) continue;
    taken.push_back(placement.apply(frame).insetBy(-kNameGap, -kNameGap));
    named.insert(road->name);
    const ScopedGState saved(context);
    context.concatCTM(placement);
    context.drawImage(name, frame);
  }
}

}  // namespace map_drawing
