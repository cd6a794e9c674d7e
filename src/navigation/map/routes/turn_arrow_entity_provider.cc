#include "navigation/map/routes/turn_arrow_entity_provider.h"

#include <algorithm>

#include "map_framework/geometry/clipper2d.h"
#include "util/saturating_cast.h"

using namespace tkvcore::model;
using tkvcore::vector::MarkupShape;

namespace {

constexpr double kRadiusPoints = 32;
/// World units.
constexpr int32_t kMaxRadius = 2000;
constexpr float kOutlineWidth = 12;
constexpr float kBodyWidth = 7;
constexpr uint32_t kOutlineColor = 0x00578e;

}  // namespace

void TKVDTurnArrowEntityProvider::setStep(TKVDStep::Ptr step, TKVDTrip::Ptr route) {
  if (step == step_ && route == route_) return;
  step_ = std::move(step);
  route_ = std::move(route);
  updateInstance();
}

void TKVDTurnArrowEntityProvider::didCreateRenderer(TKVRendererResources&,
                                                    std::shared_ptr<const tkvcore::vector::Camera> behaviorCamera) {
  camera_ = std::move(behaviorCamera);
  updateInstance();
}

void TKVDTurnArrowEntityProvider::updateInstance() {
  if (!route_ || !step_ || !camera_) return clearItems();
  const auto radius = util::SaturatingCast<int32_t>(camera_->GetModelSize(kRadiusPoints * camera_->render_scale()));
  const TKVPolyline2D::Ptr arrow = arrowPolylineFromRoute(*route_, *step_, std::min(radius, kMaxRadius));
  if (!arrow) return clearItems();
  const auto outline = TKVPolylineDrawStyle::styleWithStrokeColor(kOutlineWidth, UIColor::fromRGB(kOutlineColor), 0);
  const auto body = TKVPolylineDrawStyle::styleWithStrokeColor(kBodyWidth, UIColor::whiteColor(), 0);
  itemID_ = setPolylines({.polylines = {{.polyline = arrow, .style = outline, .shape = MarkupShape::kArrowOutline},
                                        {.polyline = arrow, .style = body, .shape = MarkupShape::kArrowBody}}},
                         itemID_);
}

TKVPolyline2D::Ptr TKVDTurnArrowEntityProvider::arrowPolylineFromRoute(const TKVDTrip& route, const TKVDStep& step,
                                                                       int32_t radius) {
  const TKVPoint2D turn = TKVPoint2D::MakeWithCoordinate(step.coordinate);
  if (!route.polyline || !turn.IsValid()) return nullptr;
  const TKVPolyline2D& line = *route.polyline;
  const double distance = line.distanceAlongPolylineToVertexIndex(step.pointIndex);
  const PolylineSpan2D window = line.span(line.vertexIndexNotExceedingDistance(distance - kMaxRadius),
                                          line.vertexIndexNotExceedingDistance(distance + kMaxRadius - 1) + 1);

  std::vector<ClippedPiece> pieces = Clipper2D(Rectangle2D::MakeAroundPoint(turn, radius)).Clip(window);
  const auto piece = std::ranges::find_if(pieces, [&](const ClippedPiece& candidate) {
    return pieces.size() == 1 || std::ranges::count(candidate.vertices, turn) > 0;
  });
  return piece == pieces.end() ? nullptr : TKVPolyline2D::create(std::move(piece->vertices));
}
