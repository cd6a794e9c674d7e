#include "navigation/map/camera/legacy_camera_controller.h"

#include <gmock/gmock.h>

#include "map_framework/map_view/map_view.h"
#include "maps/prw/snapping/location/likely_future_path.h"
#include "navigation/map/camera/animation/camera_move.h"
#include "navigation/map/camera/animation/location_extrapolator.h"
#include "platform/dispatch/run_loop.h"
#include "support/views/test_window.h"

namespace {

using tkvcore::vector::CameraPosition;
using Mode = TKVMapCameraMode;

constexpr Mode kFollowing{Mode::kFollowing | Mode::kTilted | Mode::kCourseUp};
constexpr Mode kFree{Mode::kTilted | Mode::kAnyBearing};

int32_t Units(double meters) { return static_cast<int32_t>(meters * TKVPoint2DWorldUnitsPerMeterAtEquator()); }
double Meters(int32_t units) { return units / TKVPoint2DWorldUnitsPerMeterAtEquator(); }

/// Heading east along the equator.
TKVDLocation FixAt(double metersEast, double speed = 20) {
  TKVDLocation fix;
  fix.setPoint({Units(metersEast), 0});
  fix.bearing = 90;
  fix.speed = speed;
  return fix;
}

void SetPath(TKVDLocation& fix, const std::vector<TKVPoint2D>& points) {
  std::vector<maps_prw_snapping::LikelyPathSegment> segments;
  for (size_t i = 1; i < points.size(); ++i) {
    segments.push_back({{points[i - 1].x, points[i - 1].y}, {points[i].x, points[i].y}, nullptr});
  }
  fix.setMostLikelyFuturePath(std::make_shared<maps_prw_snapping::RouteSnappedLikelyFuturePath>(segments));
}

struct Owner : TKVDCameraControllerDelegate, TKVDCameraLogger {
  CGRect mapViewport() const override { return {0, 0, 390, 844}; }
  TKVNavGuidanceState::Ptr navGuidanceState() const override { return nullptr; }
  std::vector<TKVDWaypoint::Ptr> waypointsForCameraPositioning() const override { return {}; }
  int maxZoomDifferenceToAnimate() const override { return 21; }
  CGFloat bottomMarginFromMapFrame(const CGRect&, const CGRect&) const override { return 60; }
  void cameraControllerDidStartAnimationWithDuration(TKVDCameraController&, double seconds) override {
    moves.push_back(seconds);
  }
  void updateLegacyCameraSnapshot(const TKVDCameraSnapshot& snapshot, bool) override { logged = snapshot; }

  std::vector<double> moves;
  TKVDCameraSnapshot logged;
};

class LegacyCamera : public ViewTest {
 protected:
  LegacyCamera() {
    camera.setDelegate(owner);
    camera.setCameraLogger(owner);
    camera.setTravelMode(XEJTravelMode::kDriving);
    camera.setMode(kFollowing);
  }

  void fix(const TKVDLocation& location) { camera.updateLocation(location.copy()); }
  TKVVectorMapLayer::Presentation shown() const { return view->layer().presentationLayer(); }
  double chevronMeters() const { return Meters(TKVPoint2D::MakeWithCoordinate(shown().userPosition).x); }
  double cameraMeters() const { return Meters(shown().cameraPosition.target().x); }
  bool glides() const { return view->layer().animationForKey("kTKVDSmoothMapAnimatorCameraAnimationKey") != nullptr; }

  std::shared_ptr<TKVMapView> mapView = screen.show(MakeView<TKVMapView>(), {0, 0, 390, 844});
  std::shared_ptr<TKVGestureHandlerView> view = mapView->map()->gestureHandlerView();
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  TKVDLegacyCameraController camera{
      view, TKVx_InjectTKVTimingClock(),
      std::make_shared<TKVx_CameraPositionerManager>(10, 16, directions_camera_positioner::XEJCameraPositioner2DData(),
                                                     directions_camera_positioner::XEJCameraPositioner3DData()),
      /*cameraNavigationSessionEventLoggingEnabled=*/true};
};

TEST_F(LegacyCamera, GlidesToThePredictionAndSettlesOnTheFix) {
  fix(FixAt(0));
  EXPECT_EQ(owner->logged.moment, kTKVDCameraMomentFar);
  for (const auto& [seconds, meters] : {std::pair(0.75, 15), {0.75, 30}, {0.5, 15}, {0.5, 0}}) {
    dispatch::RunFor(seconds);
    EXPECT_NEAR(chevronMeters(), meters, 0.2);
    EXPECT_NEAR(cameraMeters(), meters, 0.2);
  }
}

TEST_F(LegacyCamera, ASteadyDriveHasNoJoltAndEasesAChangeOfZoom) {
  double last = 0;
  for (int frame = 0; frame < 50; ++frame) {
    if (frame % 10 == 0) fix(FixAt(frame * 1.4, 14));
    dispatch::RunFor(0.1);
    if (frame > 20) {
      EXPECT_NEAR(chevronMeters() - last, 1.4, 0.4) << frame;
    }
    last = chevronMeters();
  }
  fix(FixAt(70, 25));
  dispatch::RunFor(0.1);
  EXPECT_THAT(shown().cameraPosition.zoom(), testing::AllOf(testing::Gt(15), testing::Lt(16.25)));
}

TEST_F(LegacyCamera, JumpsOnlyToAFixThatBreaksWithWhatIsShown) {
  TKVDLocation spun = FixAt(50), turnedOff = FixAt(50);
  spun.jumpedBackwardsAndSpun = true;
  SetPath(turnedOff, {turnedOff.point(), {Units(50), Units(100)}});
  for (const auto& [next, meters] : {std::pair(FixAt(90), 0), {FixAt(150), 150}, {spun, 50}, {turnedOff, 50}}) {
    fix(FixAt(0));
    dispatch::RunFor(3);
    fix(next);
    EXPECT_NEAR(chevronMeters(), meters, 0.2);
    EXPECT_NEAR(cameraMeters(), meters, 0.2);
  }
}

TEST_F(LegacyCamera, TheChevronShowsTheCourseWhereTheHeadingIsWantedButUnknown) {
  fix(FixAt(0));
  dispatch::RunFor(2);
  EXPECT_NEAR(shown().userBearing, 90, 0.01);
}

TEST_F(LegacyCamera, FreeModeKeepsTheCameraAndNoModeStraightensIt) {
  fix(FixAt(0, 0));
  dispatch::RunFor(3);
  const CameraPosition following = camera.cameraPosition();
  camera.setMode(kFree);
  fix(FixAt(500, 0));
  EXPECT_EQ(camera.cameraPosition(), following);
  EXPECT_NEAR(chevronMeters(), 500, 0.2);

  camera.setBearingOverride(45);
  camera.setMode({});
  EXPECT_EQ(camera.cameraPosition(), following.PositionWithBearing(0).PositionWithViewingAngle(0));
  EXPECT_EQ(camera.bearingOverride(), TKVx_kCameraPositionNoBearingOverride);
  EXPECT_THAT(owner->moves, testing::ElementsAre(testing::DoubleEq(1.05)));
  dispatch::RunFor(1.05 / 2);
  EXPECT_NEAR(TKVRadiansToDegrees(shown().cameraPosition.bearing_radians()), 45, 0.5);
}

TEST_F(LegacyCamera, OverridesLastUntilTheModeIsSetAnew) {
  camera.setViewingAngleOverride(89);
  camera.setZoomOverride(12);
  camera.setMode(kFollowing);
  EXPECT_DOUBLE_EQ(camera.followModeCameraPositionForLocation(FixAt(0)).viewing_angle_radians(),
                   TKVDegreesToRadians(TKVMaxViewingAngle(12)));
  camera.setMode(kFollowing, /*forceUpdate=*/true);
  EXPECT_EQ(camera.followModeCameraPositionForLocation(FixAt(0)).zoom(), 15);
}

TEST_F(LegacyCamera, AMoveSuspendsTheGlideForItsDuration) {
  fix(FixAt(0));
  dispatch::RunFor(0.5);
  camera.setCameraPosition(camera.cameraPosition().PositionWithZoom(14), /*animated=*/true, 2);
  dispatch::RunFor(1.9);
  EXPECT_FALSE(glides());
  dispatch::RunFor(0.2);
  EXPECT_TRUE(glides());
}

TEST_F(LegacyCamera, AMoveTakesTheDurationGivenOrThatOfTheAnimationItIsMadeIn) {
  fix(FixAt(0));
  dispatch::RunFor(3);
  const CameraPosition start = camera.cameraPosition();
  const auto moveTo = [&](float zoom) { return start.PositionWithZoom(zoom); };
  camera.setCameraPosition(moveTo(14), /*animated=*/true, 2);
  UIView::animate({.duration = 3}, [&] { camera.setCameraPosition(moveTo(13)); });
  UIView::animate({.duration = kTKVCADefaultAnimationDuration}, [&] { camera.setCameraPosition(moveTo(14)); });
  UIView::animate({.duration = 3}, [&] { camera.setCameraPosition(moveTo(13), /*animated=*/true, 1); });
  const double drag = TKVAnimationDragCoefficient();
  using testing::DoubleEq;
  EXPECT_THAT(owner->moves,
              testing::ElementsAre(DoubleEq(2 * drag), DoubleEq(3 * drag), DoubleEq(1.115625 * drag), DoubleEq(drag)));
}

// Once the move back is over, the camera glides on from rest: it may lag the chevron's 30 m glide ahead, but never
// swings off with the speed of a glide that the move cut short.
TEST_F(LegacyCamera, BackFromFarAwayTheCameraStaysWithTheChevron) {
  for (const double kilometers : {5, 50, 5000}) {
    fix(FixAt(0));
    dispatch::RunFor(3);
    fix(FixAt(0));
    camera.setMode(kFree);
    camera.setCameraTarget({kilometers / 111.2, 0});
    dispatch::RunFor(0.1);
    owner->moves.clear();
    camera.setMode(kFollowing);
    ASSERT_EQ(owner->moves.size(), 1) << kilometers;
    dispatch::RunFor(owner->moves.front());
    double farthest = 0;
    for (int frame = 0; frame < 30; ++frame) {
      dispatch::RunFor(0.1);
      farthest = std::max(farthest, Meters(TKVPoint2DDistance(shown().cameraPosition.target(),
                                                              TKVPoint2D::MakeWithCoordinate(shown().userPosition))));
    }
    EXPECT_LT(farthest, 30) << kilometers << " km away";
  }
}

TEST_F(LegacyCamera, AFlybyKeepsTheGlideOffUntilAnotherPositionerTakesOver) {
  fix(FixAt(0));
  camera.setMode({kFollowing.mode_ | Mode::kFlyby});
  for (const double meters : {20, 40}) {  // The second fix comes after the fly-by has handed over.
    dispatch::RunFor(5);
    fix(FixAt(meters));
    EXPECT_FALSE(glides());
  }
  camera.setMode(kFollowing);
  EXPECT_TRUE(glides());
}

TEST_F(LegacyCamera, OneFieldMovesShowAtOnce) {
  camera.setCameraTarget({1, 2});
  camera.setCameraZoomLevel(16);
  camera.setCameraBearing(30);
  camera.setCameraViewingAngle(40);
  camera.setCameraLookAhead(0.25f);
  const CameraPosition now = shown().cameraPosition;
  EXPECT_TRUE(TKVCoordinatesAreClose(camera.cameraTarget(), {1, 2}, 1e-6));
  EXPECT_EQ(now.target(), TKVPoint2D::MakeWithCoordinate({1, 2}));
  EXPECT_EQ(now.zoom(), 16);
  EXPECT_NEAR(TKVRadiansToDegrees(now.bearing_radians()), 30, 1e-9);
  EXPECT_NEAR(camera.cameraViewingAngle(), 40, 1e-9);
  EXPECT_EQ(now.look_ahead(), 0.25f);
  EXPECT_THAT(owner->moves, testing::IsEmpty());
}

TEST_F(LegacyCamera, WithoutAPositionerOnlyTheChevronMoves) {
  const CameraPosition before = camera.cameraPosition();
  camera.setCameraPosition(CameraPosition::InvalidCameraPosition());
  camera.setTravelMode(XEJTravelMode::kMixed);
  fix(FixAt(500));
  camera.updateCameraPositionForInspectStep(*TKVDStep::syntheticDestinationStep(), {0, 0, 390, 844}, false);
  EXPECT_EQ(shown().cameraPosition, before);
  EXPECT_THAT(owner->moves, testing::IsEmpty());
  EXPECT_NEAR(chevronMeters(), 500, 0.2);
}

TEST_F(LegacyCamera, WithoutAViewEveryPositionIsZeroAndNothingMoves) {
  TKVDLegacyCameraController detached{
      nullptr, TKVx_InjectTKVTimingClock(),
      std::make_shared<TKVx_CameraPositionerManager>(10, 16, directions_camera_positioner::XEJCameraPositioner2DData(),
                                                     directions_camera_positioner::XEJCameraPositioner3DData()),
      /*cameraNavigationSessionEventLoggingEnabled=*/false};
  detached.setDelegate(owner);
  EXPECT_EQ(detached.delegate(), owner);
  detached.setTravelMode(XEJTravelMode::kDriving);
  detached.setMode(kFollowing);
  detached.updateLocation(FixAt(0).copy());
  dispatch::RunFor(0.5);
  detached.setMode({});
  detached.setCameraPosition(CameraPosition({Units(100), 0}, 15));
  detached.setCameraZoomLevel(12);
  detached.updateCameraPositionWithCurrentViewport();
  detached.updateCameraPositionForInspectStep(*TKVDStep::syntheticDestinationStep(), {0, 0, 390, 844}, false);
  EXPECT_EQ(detached.cameraPosition(), CameraPosition());
  EXPECT_EQ(detached.cameraZoomLevel(), 0);
  EXPECT_TRUE(TKVCoordinatesAreClose(detached.cameraTarget(), {0, 0}, 0));
  EXPECT_THAT(owner->moves, testing::IsEmpty());
}

TEST_F(LegacyCamera, ATargetAlreadyDueIsOnlySnappedBackTo) {
  const auto clock = TKVx_InjectTKVTimingClock();
  TKVDPositionAnimator animator({kTKVLayerUserLatitudeKey, kTKVLayerUserLongitudeKey, kTKVLayerUserBearingKey, "late"},
                                1000, view->mapLayer(), clock);
  animator.animateToPoint({{Units(30), 0}, 90}, clock->relativeTimeMillis() - 1);
  animator.setShouldAnimate(true);
  const CAAnimation* group = view->layer().animationForKey("late");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->duration, 1);
  ASSERT_EQ(group->animations.size(), 3);
  for (const CAAnimation& snapback : group->animations) EXPECT_EQ(snapback.beginTime, 0);
}

TEST(CameraMove, TakesItsTimeFromZoomAndDistance) {
  constexpr int32_t kTile = kTKVWorldSize >> 16;
  const auto move = [](int32_t fromX, int32_t toX, float fromZoom, float toZoom) {
    return TKVDCameraMove::between({{fromX, 0}, fromZoom}, {{toX, 0}, toZoom}, 21);
  };
  EXPECT_DOUBLE_EQ(move(0, kTile, 15, 16)->duration, 1.115625);
  EXPECT_EQ(move(0, kTile, 0, 21), std::nullopt);

  const auto acrossTheDateLine = move(kTKVHalfWorldSize - kTile, kTile - kTKVHalfWorldSize, 16, 16);
  EXPECT_EQ(acrossTheDateLine->bounceFactor, 0);
  EXPECT_GT(std::get<double>(acrossTheDateLine->animations()[1].toValue), 180);

  const std::vector<CAValue> zooms = move(0, 15 * kTile, 16, 16)->animations().back().values;
  ASSERT_EQ(zooms.size(), 10);
  EXPECT_NEAR(std::get<double>(zooms[4]), 14.2, 0.01);
  EXPECT_NEAR(std::get<double>(zooms.back()), 16, 1e-6);

  const auto distant = move(0, 21 * kTile, 16, 16);
  EXPECT_EQ(distant->duration, 0.01);
  EXPECT_EQ(std::get<double>(distant->animations().back().toValue), 16);
}

TEST(LocationExtrapolator, FollowsThePathAndThenItsLastBearing) {
  const TKVPoint2D behind{Units(-10), 0}, corner{Units(10), 0};
  const struct {
    std::vector<TKVPoint2D> path;
    double east, north, bearing;
  } cases[] = {
      {{behind, corner, corner, {corner.x, Units(100)}}, 10, 20, 0},
      {{behind, corner, {corner.x, Units(-5)}}, 10, -20, 180},
      {{corner, corner}, 30, 0, 90},
      {{}, 30, 0, 90},
  };
  for (const auto& [path, east, north, bearing] : cases) {
    TKVDLocation fix = FixAt(0);
    fix.pointOnClosestRoad = fix.point();
    SetPath(fix, path);
    const TKVDLocation prediction = TKVDLocationExtrapolator::extrapolateUserLocationFrom(fix);
    EXPECT_NEAR(Meters(prediction.point().x), east, 0.2);
    EXPECT_NEAR(Meters(prediction.point().y), north, 0.2);
    EXPECT_NEAR(prediction.bearing, bearing, 0.01);
  }
}

}  // namespace
