#include "map_framework/map_view/drawing/map_renderer.h"

#include <cmath>

#include "map_framework/geometry/angles.h"
#include "map_framework/map_view/drawing/markup.h"
#include "map_framework/map_view/drawing/shapes.h"
#include "platform/graphics/text_layout.h"
#include "util/saturating_cast.h"

using namespace map_drawing;
using tkvcore::vector::Camera;
using tkvcore::vector::PointStyle;

namespace {

/// Wider than half of any line.
constexpr double kMarginPoints = 48;
constexpr uint32_t kWhite = 0xffffff, kInk = 0x3c434d, kUserBlue = 0x1668e3, kPinRed = 0xe03a2f, kPinCore = 0x8f1a13;

void DrawPoint(CGContext& context, CGPoint center, PointStyle style) {
  if (style < PointStyle::kFirstStop) {
    FillDisc(context, center, 7, kInk);
    FillDisc(context, center, 5, kWhite);
    if (style == PointStyle::kDestination) FillDisc(context, center, 3, kPinRed);
    return;
  }
  FillDisc(context, center, 10, kInk);
  FillDisc(context, center, 8.5, kWhite);
  const char letter = static_cast<char>('A' + static_cast<int>(style) - static_cast<int>(PointStyle::kFirstStop));
  const TextLayout text(NSAttributedString(
      std::string(1, letter), {.font = UIFont::boldSystemFontOfSize(12), .foregroundColor = UIColor::fromRGB(kInk)}));
  text.draw(context, CGRect::centeredAt(center, text.size()).origin);
}

void DrawPin(CGContext& context, CGPoint tip) {
  const CGPoint head = tip - CGPoint{0, 26};
  CGPath outline;
  outline.moveTo(tip);
  outline.addArc(head, 12, TKVDegreesToRadians(150), TKVDegreesToRadians(390));
  outline.closeSubpath();
  context.setFillColor(UIColor::fromRGB(kPinRed));
  context.fillPath(outline);
  context.setStrokeColor(UIColor::fromRGB(kPinCore));
  context.setLineWidth(1);
  context.strokePath(outline);
  FillDisc(context, head, 4.5, kWhite);
}

void DrawUser(CGContext& context, const TKVSceneUser& user, const Camera& camera) {
  const auto place = camera.GetScreenCoordinatesPt(user.point);
  if (!place.in_front) return;
  const auto& position = camera.GetCameraPosition();
  const ScopedGState saved(context);
  context.translateCTM(place.point.x, place.point.y);
  // It leans with the ground, though not so far that it becomes hard to read.
  context.scaleCTM(1, std::sqrt(std::cos(position.viewing_angle_radians())));

  const bool pointsAhead = user.isChevron && user.bearing >= 0;
  if (!pointsAhead) {
    const double units = user.accuracyMeters * TKVPoint2DWorldUnitsPerMeterAtPoint(user.point);
    const double radius = units / camera.GetModelSize(camera.render_scale());
    if (radius > 0) FillDisc(context, {}, std::min(radius, 2 * camera.render_height_pt()), kUserBlue, 0.14);
  }
  const double radius = pointsAhead ? 23 : 10;
  for (const double spread : {3.0, 2.0, 1.0}) FillDisc(context, {0, 1}, radius + spread, 0, 0.07);
  FillDisc(context, {}, radius, kWhite);
  if (!pointsAhead) FillDisc(context, {}, 7, kUserBlue);
  if (user.bearing < 0) return;

  context.rotateCTM(TKVDegreesToRadians(user.bearing) - position.bearing_radians());
  if (pointsAhead) {
    FillPolygon(context, {{0, -17}, {13, 13}, {0, 6.5}, {-13, 13}}, kUserBlue);
  } else {
    FillPolygon(context, {{0, -18}, {5.5, -11}, {-5.5, -11}}, kUserBlue);
  }
}

}  // namespace

void MapRenderer::drawLabel(CGContext& context, const TKVSceneLabel& label, bool night) {
  const TKVPointOfInterest& feature = *label.feature;
  UIImage icon = TKVStyleTable::standard()->styleForFeatureStyle(feature.iconStyle, 0).icon;
  if (!icon && feature.isIncident)
    icon = TKVStyleTable::standard()->styleForFeatureStyle(TKVNamedStyle::kIncidentIcon, 0).icon;
  const CGFloat radius = (icon ? icon.size().width / 2 : 7) * label.scale;
  if (icon) {
    context.drawImage(icon, CGRect::centeredAt(label.point, {2 * radius, 2 * radius}));
  } else {
    FillDisc(context, label.point, radius, kWhite);
    FillDisc(context, label.point, radius - 2, 0x7b61c4);
  }
  if (feature.title.empty()) return;
  const UIImage title = text_.image(feature.title, night, context.scale());
  context.drawImageAtPoint(title, label.point + CGPoint{radius + 1, -title.size().height / 2});
}

void MapRenderer::draw(CGContext& context, const TKVMapScene& scene, const TKVBaseMap* baseMap) {
  const Camera& camera = scene.camera;
  const CGFloat scale = context.scale();
  const int width = util::SaturatingCast<int>(std::ceil(camera.render_width_pt() * scale));
  const int height = util::SaturatingCast<int>(std::ceil(camera.render_height_pt() * scale));
  if (!ground_ || ground_->width() != width || ground_->height() != height) ground_ = Bitmap::create(width, height);
  if (!ground_) return;

  const Projector projector(camera, kMarginPoints);
  GroundCanvas canvas(*ground_, scale, projector);
  const std::vector<RoadNameSite> sites = PaintBaseMap(canvas, baseMap, scene.nightMode);
  PaintMarkup(canvas, scene, resources_);

  const ScopedGState saved(context);
  context.drawImageAtPoint(UIImage(ground_, scale), {});
  text_.drawRoadNames(context, sites, scene, projector);
  const auto onScreen = [&](TKVCoordinate coordinate) {
    return camera.GetScreenCoordinatesPt(TKVPoint2D::MakeWithCoordinate(coordinate));
  };
  for (const auto& point : scene.points) {
    if (const auto place = onScreen(point.coordinate); place.in_front) DrawPoint(context, place.point, point.style);
  }
  for (const TKVSceneLabel& label : scene.labels) drawLabel(context, label, scene.nightMode);
  for (const TKVCoordinate marker : scene.markers) {
    if (const auto place = onScreen(marker); place.in_front) DrawPin(context, place.point);
  }
  if (scene.user) DrawUser(context, *scene.user, camera);
  for (const TKVSceneCallout& callout : scene.callouts) context.drawImage(callout.image, callout.imageFrame);
}
