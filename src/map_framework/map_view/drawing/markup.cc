#include "map_framework/map_view/drawing/markup.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace map_drawing {
namespace {

using DrawMode = TKVPolylineDrawStyle::DrawMode;
using tkvcore::vector::MarkupShape;

constexpr double kCasingFraction = 0.15;
/// From one dot to the next, in dot widths, and a dot's middle against its whole.
constexpr double kDotSpacing = 1.25;
constexpr double kDotCoreFraction = 0.7;
// An arrow's head, in points.
constexpr double kHeadLength = 13;
constexpr double kHeadHalfWidth = 9;
constexpr double kArrowBodyWidth = 7;

/// Named lines are slimmer where a whole journey is in view.
double WidthFactorAtZoom(float zoom) { return std::clamp(0.6 + (zoom - 13) * 0.1, 0.6, 1.1); }

Segments Project(const Projector& projector, const TKVSceneLine& line) {
  Segments segments;
  if (line.polyline->bound2D().Intersects(projector.groundBounds())) {
    projector.project(Slice(*line.polyline, line.start, line.end), segments);
  }
  return segments;
}

void PaintArrowHead(GroundCanvas& canvas, const TKVSceneLine& line, uint32_t color) {
  const tkvcore::vector::Camera& camera = canvas.projector().camera();
  const double tail = std::max(line.start, line.end - camera.GetModelSize(kHeadLength * camera.render_scale()));
  const auto base = camera.GetScreenCoordinatesPt(PointAtDistance(*line.polyline, line.end));
  const CGPoint before = camera.GetScreenCoordinatesPt(PointAtDistance(*line.polyline, tail)).point;
  const double length = Segment{before, base.point}.length();
  if (!base.visible || length == 0) return;
  const CGPoint forward = (base.point - before) * (canvas.projector().scaleAtRow(base.point.y) / length);
  const CGPoint side = CGPoint{-forward.y, forward.x} * kHeadHalfWidth;
  // The outline stands as far out from the head as it does from the shaft.
  const double border = 1.5 + std::max(0.0, line.style->strokeWidth - kArrowBodyWidth);
  canvas.fillTriangle({base.point + forward * kHeadLength, base.point + side, base.point - side}, border, color);
}

void PaintPlainLine(GroundCanvas& canvas, const TKVSceneLine& line) {
  const ColorComponents color = line.style->strokeColor.components();
  const uint32_t rgb = color.argb() & 0xffffff;
  canvas.stroke(Project(canvas.projector(), line), line.style->strokeWidth, rgb, std::clamp(color.alpha, 0.0, 1.0));
  if (line.shape != MarkupShape::kLine) PaintArrowHead(canvas, line, rgb);
}

/// The dots keep their places on the ground for as long as the zoom stays the same.
void PaintDots(GroundCanvas& canvas, const TKVSceneLine& line, const TKVRendererResources& resources) {
  const TKVPolylineDrawStyle& style = *line.style;
  const bool consumed = line.consumed && !style.consumedTextureKey.empty();
  const auto texture = resources.textureCache.find(consumed ? style.consumedTextureKey : style.textureKey);
  if (texture == resources.textureCache.end() || !(style.strokeWidth > 0)) return;

  const tkvcore::vector::Camera& camera = canvas.projector().camera();
  const double foreshortening = std::sqrt(std::cos(camera.GetCameraPosition().viewing_angle_radians()));
  const double step = camera.GetModelSize(style.strokeWidth * kDotSpacing * camera.render_scale()) / foreshortening;
  for (const auto& [start, end] :
       VisibleRanges(*line.polyline, line.start, line.end, canvas.projector().groundBounds())) {
    for (double distance = std::ceil(start / step) * step; distance < end; distance += step) {
      const auto dot = camera.GetScreenCoordinatesPt(PointAtDistance(*line.polyline, distance));
      if (!dot.visible) continue;
      const auto& [fill, rim, opacity, picture] = texture->second;
      if (picture) {
        canvas.stamp(*picture, dot.point, style.strokeWidth, opacity);
        continue;
      }
      canvas.stroke(Segment{dot.point, dot.point}, style.strokeWidth, rim, opacity);
      canvas.stroke(Segment{dot.point, dot.point}, style.strokeWidth * kDotCoreFraction, fill, opacity);
    }
  }
}

/// Lines of one layer share their casing, so that a change of colour leaves no seam.
void PaintLayer(GroundCanvas& canvas, std::span<const TKVSceneLine> lines, bool night,
                const TKVRendererResources& resources) {
  const double factor = WidthFactorAtZoom(canvas.projector().camera().GetCameraPosition().zoom());
  std::vector<std::pair<TKVLineStyle, Segments>> cased;
  for (const TKVSceneLine& line : lines) {
    const TKVPolylineDrawStyle& style = *line.style;
    if (style.drawMode == DrawMode::kColor) PaintPlainLine(canvas, line);
    if (style.drawMode != DrawMode::kNamed) continue;
    const bool faded = line.consumed && style.options != TKVNamedStyle::kNone;
    if (const auto look = TKVStyleTable::standard()->lineStyle(faded ? style.options : style.namedStyle, night)) {
      cased.emplace_back(*look, Project(canvas.projector(), line));
    }
  }
  for (const auto& [look, segments] : cased) canvas.stroke(segments, look.width * factor, look.casing);
  for (const auto& [look, segments] : cased)
    canvas.stroke(segments, look.width * factor * (1 - 2 * kCasingFraction), look.fill);
  for (const TKVSceneLine& line : lines) {
    if (line.style->drawMode == DrawMode::kTextured) PaintDots(canvas, line, resources);
  }
}

auto LayerOf(const TKVSceneLine& line) {
  return std::tuple(line.passID, line.itemID, line.style->relativeDrawPriority);
}

}  // namespace

void PaintMarkup(GroundCanvas& canvas, const TKVMapScene& scene, const TKVRendererResources& resources) {
  for (auto first = scene.lines.begin(); first != scene.lines.end();) {
    const auto last = std::find_if(first, scene.lines.end(),
                                   [&](const TKVSceneLine& line) { return LayerOf(line) != LayerOf(*first); });
    PaintLayer(canvas, {first, last}, scene.nightMode, resources);
    first = last;
  }
}

}  // namespace map_drawing
