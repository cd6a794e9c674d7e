#include "navigation/map/routes/turn_arrow_entity_provider.h"

#include <algorithm>

#include "map_framework/geometry/angles.h"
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
/// Degrees by which the way round a ring, as its chords show it, may fall short of what the step says.
constexpr double kRoundaboutToleranceDegrees = 45;
/// A smaller turn at a vertex counts as going straight on.
constexpr double kStraightDegrees = 1;

/// Degrees the route turns at a vertex, clockwise positive.
double TurnAt(const TKVPolyline2D& line, int index) {
  return TKVClampToModRange(line.bearingForSegment(index) - line.bearingForSegment(index - 1), -180, 180);
}

/// The vertex at which the maneuver is done. A roundabout that is entered and left in one step is done where the route
/// turns out of the ring, which may lie far from where it enters; any other maneuver is done at its own vertex, and so
/// is a roundabout whose way out cannot be found before the next step.
int ManeuverEndIndex(const TKVPolyline2D& line, const TKVDStep& step) {
  const int entry = step.pointIndex;
  if (step.maneuverType != TKVDManeuverType::kRoundaboutEnterAndExit || step.roundaboutTurnAngle < 0 ||
      step.drivingSide == TKVDDrivingSide::kUnknown) {
    return entry;
  }
  // Rings are driven anticlockwise where traffic keeps right.
  const double ringward = step.drivingSide == TKVDDrivingSide::kRight ? -1 : 1;
  const auto next = step.nextStep();
  const int last = std::min(line.numberOfVertices() - 1, next ? next->pointIndex : line.numberOfVertices() - 1);
  double wound = 0;
  int windingVertices = 0;
  for (int index = entry + 1; index < last; ++index) {
    const double turn = ringward * TurnAt(line, index);
    if (turn > kStraightDegrees) {
      wound += turn;
      ++windingVertices;
      continue;
    }
    // The chords cut half a step off the ring's angle at both of its ends.
    const double round = windingVertices > 0 ? wound + wound / windingVertices : 0;
    const bool turnsOut = turn < -kStraightDegrees;
    if (round >= step.roundaboutTurnAngle - kRoundaboutToleranceDegrees &&
        (turnsOut || round >= step.roundaboutTurnAngle)) {
      return index;
    }
  }
  return entry;
}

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
  markupPolylines_.clear();
  if (!route_ || !step_ || !camera_) return clearItems();
  const auto radius = util::SaturatingCast<int32_t>(camera_->GetModelSize(kRadiusPoints * camera_->render_scale()));
  const TKVPolyline2D::Ptr arrow = arrowPolylineFromRoute(*route_, *step_, std::min(radius, kMaxRadius));
  if (!arrow) return clearItems();
  const auto outline = TKVPolylineDrawStyle::styleWithStrokeColor(kOutlineWidth, UIColor::fromRGB(kOutlineColor), 0);
  const auto body = TKVPolylineDrawStyle::styleWithStrokeColor(kBodyWidth, UIColor::whiteColor(), 0);
  markupPolylines_ = {{.polyline = arrow, .style = outline, .shape = MarkupShape::kArrowOutline},
                      {.polyline = arrow, .style = body, .shape = MarkupShape::kArrowBody}};
  itemID_ = setPolylines({.polylines = markupPolylines_}, itemID_);
}

TKVPolyline2D::Ptr TKVDTurnArrowEntityProvider::arrowPolylineFromRoute(const TKVDTrip& route, const TKVDStep& step,
                                                                       int32_t radius) {
  const TKVPoint2D turn = TKVPoint2D::MakeWithCoordinate(step.coordinate);
  if (!route.polyline || !turn.IsValid()) return nullptr;
  const TKVPolyline2D& line = *route.polyline;
  const int end = ManeuverEndIndex(line, step);
  const PolylineSpan2D window = line.span(
      line.vertexIndexNotExceedingDistance(line.distanceAlongPolylineToVertexIndex(step.pointIndex) - kMaxRadius),
      line.vertexIndexNotExceedingDistance(line.distanceAlongPolylineToVertexIndex(end) + kMaxRadius - 1) + 1);

  // The square around the turn, grown to hold the whole maneuver, so that the arrow's head shows the way out.
  Rectangle2D region = Rectangle2D::MakeAroundPoint(turn, radius);
  for (int index = step.pointIndex + 1; index <= end; ++index) {
    region.UnionWithRectangle(Rectangle2D::MakeAroundPoint(line.pointAtIndex(index), radius));
  }
  std::vector<ClippedPiece> pieces = Clipper2D(region).Clip(window);
  const auto piece = std::ranges::find_if(pieces, [&](const ClippedPiece& candidate) {
    return pieces.size() == 1 || std::ranges::count(candidate.vertices, turn) > 0;
  });
  return piece == pieces.end() ? nullptr : TKVPolyline2D::create(std::move(piece->vertices));
}
