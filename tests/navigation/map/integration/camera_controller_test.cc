#include "navigation/map/integration/camera_controller.h"

#include <gmock/gmock.h>

#include "navigation/map/camera/legacy_camera_controller.h"
#include "session_on_map.h"

namespace {

using enum TKVNavigationCameraMode;
using enum TKVNavigationCameraPerspective;

struct ModeRecorder : TKVNavigationCameraControllerDelegate {
  void cameraDidChangeMode(TKVNavigationCameraMode mode) override { modes.push_back(mode); }
  std::vector<TKVNavigationCameraMode> modes;
};

class NavigationCamera : public SessionOnMap {
 protected:
  NavigationCamera() {
    camera->setDelegate(recorder);
    camera->setCameraMode(kFollowing);
    mapView->setUiInsets({.top = 150, .left = 0, .bottom = 94, .right = 0});
  }

  CGPoint shown(TKVPoint2D point) const { return gestures.viewCameraCopy().GetScreenCoordinatesPt(point).point; }

  TKVGestureHandlerView& gestures = *mapView->map()->gestureHandlerView();
  std::shared_ptr<ModeRecorder> recorder = std::make_shared<ModeRecorder>();
  std::shared_ptr<TKVDLegacyCameraController> legacy = std::make_shared<TKVDLegacyCameraController>(
      mapView->map()->gestureHandlerView(), services->clock(),
      std::make_shared<TKVx_CameraPositionerManager>(10, 16, directions_camera_positioner::XEJCameraPositioner2DData(),
                                                     directions_camera_positioner::XEJCameraPositioner3DData()),
      false);
  std::shared_ptr<TKVNavigationCameraController> camera =
      TKVNavigationCameraController::create(mapView, services, state, pipeline, legacy, kTilted);
};

TEST_F(NavigationCamera, ModePerspectiveGuidanceAndTravelModeMakeTheCamerasModeBits) {
  camera->setEnabled(true);
  plan({trip});
  const double none = TKVx_kCameraPositionNoViewingAngleOverride;
  const struct {
    TKVNavigationCameraMode mode;
    TKVNavigationCameraPerspective perspective;
    XEJTravelMode travel;
    bool guidance;
    uint64_t bits;
    double viewingAngle;
  } cases[] = {
      {kFree, kTilted, XEJTravelMode::kDriving, false, 0x13, none},
      {kFollowing, kTilted, XEJTravelMode::kDriving, false, 0x31, none},
      {kFollowing, kTopDownHeadingUp, XEJTravelMode::kDriving, false, 0x31, 0},
      {kFree, kTopDownHeadingUp, XEJTravelMode::kDriving, false, 0x13, none},
      {kFollowing, kTilted, XEJTravelMode::kWalking, false, 0x32, none},
      {kFollowing, kTopDownHeadingUp, XEJTravelMode::kBicycling, false, 0x32, 0},
      {kFollowing, kTopDownNorthUp, XEJTravelMode::kDriving, false, 0x20, none},
      {kOverview, kTilted, XEJTravelMode::kDriving, false, 0, none},
      // From here on with guidance.
      {kFree, kTilted, XEJTravelMode::kDriving, true, 0x1B, none},
      {kFollowing, kTilted, XEJTravelMode::kDriving, true, 0x39, none},
      {kFollowing, kTilted, XEJTravelMode::kWalking, true, 0x3A, none},
      {kFollowing, kTopDownNorthUp, XEJTravelMode::kDriving, true, 0x28, none},
      {kOverview, kTopDownNorthUp, XEJTravelMode::kDriving, true, 0x68, none},
  };
  for (const auto& [mode, perspective, travel, guidance, bits, viewingAngle] : cases) {
    if (guidance && !state->isGuidanceActive()) startGuidance();
    state->setTravelMode(travel);
    camera->setFollowingPerspective(perspective);
    camera->setCameraMode(mode);
    EXPECT_EQ(legacy->mode().mode_, bits) << static_cast<int>(mode) << " " << static_cast<int>(perspective) << " "
                                          << static_cast<int>(travel) << " " << guidance;
    EXPECT_EQ(legacy->viewingAngleOverride(), viewingAngle) << static_cast<int>(perspective);
    // Only the following camera keeps the user in view, so only there do gestures turn and zoom about the target.
    EXPECT_EQ(gestures.cameraFollowsUser(), mode == kFollowing) << static_cast<int>(mode);
    EXPECT_EQ(gestures.allowPanDuringRotateOrZoom(), mode != kFollowing) << static_cast<int>(mode);
  }
}

TEST_F(NavigationCamera, FollowsOnlyWhileEnabledAndInTheTravelModeSetBefore) {
  state->setTravelMode(XEJTravelMode::kWalking);
  camera->setEnabled(true);
  reportFix(TripBuilder::kOrigin, 0);
  EXPECT_EQ(gestures.cameraZoomLevel(), 18.25);
  EXPECT_TRUE(mapView->map()->myLocationAvailable());
  state->setTravelMode(XEJTravelMode::kDriving);
  EXPECT_EQ(gestures.cameraZoomLevel(), 16.25);

  const auto before = mapView->camera();
  camera->setEnabled(false);
  reportFix(CoordinateAlongTrip(*trip, 10), 0);
  EXPECT_EQ(mapView->camera(), before);
  EXPECT_FALSE(gestures.cameraFollowsUser());
  EXPECT_THAT(recorder->modes, testing::IsEmpty());
}

TEST_F(NavigationCamera, OnlyAChangeOfModeOrOfBeingEnabledBringsTheCameraUpToDate) {
  camera->setEnabled(true);
  plan({trip});
  camera->setZoomOverride(12);
  camera->setEnabled(true);
  camera->setCameraMode(kFollowing);
  // Outside the overview a new plan or none leaves the camera as it is.
  plan({trip});
  state->setJourneyPlan(nullptr);
  EXPECT_EQ(camera->zoomOverride(), 12);
  EXPECT_EQ(camera->cameraMode(), kFollowing);
  EXPECT_THAT(recorder->modes, testing::IsEmpty());

  camera->setCameraMode(kFree);
  camera->setCameraMode(kFollowing);
  EXPECT_EQ(camera->zoomOverride(), TKVx_kCameraPositionNoZoomLevelOverride);
  EXPECT_THAT(recorder->modes, testing::ElementsAre(kFree, kFollowing));
}

TEST_F(NavigationCamera, TheChevronPointsAlongTheCourseWhenDrivingAndWithTheCompassOnFoot) {
  camera->setEnabled(true);
  for (const auto& [travel, bearing] : {std::pair(XEJTravelMode::kDriving, 30), {XEJTravelMode::kWalking, 120}}) {
    state->setTravelMode(travel);
    reportFix(TripBuilder::kOrigin, 30, /*heading=*/120);
    dispatch::RunFor(3);
    EXPECT_NEAR(gestures.layer().presentationLayer().userBearing, bearing, 0.01) << static_cast<int>(travel);
  }
}

TEST_F(NavigationCamera, ALocationWithoutAPositionIsIgnored) {
  camera->setEnabled(true);
  const auto before = mapView->camera();
  TKVDLocation unplaced;
  unplaced.hAccuracy = -1;
  camera->updateLocation(unplaced.copy(), *std::make_shared<TKVx_LocationDispatcher>());
  EXPECT_FALSE(mapView->map()->myLocationAvailable());
  EXPECT_EQ(mapView->camera(), before);
}

TEST_F(NavigationCamera, WhileDisabledItLeavesTheCameraAlone) {
  reportFix(TripBuilder::kOrigin, 30);
  const auto before = mapView->camera();
  camera->refreshCameraPosition();
  camera->updateCameraPositionToInspectStep(trip->allSteps()[2]);
  EXPECT_EQ(camera->cameraMode(), kFollowing);
  EXPECT_EQ(mapView->camera(), before);
  EXPECT_FALSE(camera->followingModeCameraPositionForLocation(pipeline->lastLocation()).IsValid());
  camera->setEnabled(true);
  EXPECT_TRUE(camera->followingModeCameraPositionForLocation(pipeline->lastLocation()).IsValid());
}

TEST_F(NavigationCamera, TheOverviewGlidesOutFromFarBelow) {
  camera->setEnabled(true);
  reportFix(TripBuilder::kOrigin, 30);
  camera->setFollowingZoomLevel(20);
  reportFix(TripBuilder::kOrigin, 30);
  dispatch::RunFor(3);
  plan({trip});
  camera->setCameraMode(kOverview);
  const double framed = mapView->camera().zoom();
  ASSERT_LT(framed, 17);
  std::vector<double> shown;
  for (int i = 0; i < 50; ++i, dispatch::RunFor(0.1)) {
    shown.push_back(gestures.layer().presentationLayer().cameraPosition.zoom());
  }
  // Four zoom levels are not too many to pass through.
  EXPECT_THAT(shown, testing::Contains(testing::AllOf(testing::Gt(framed + 1), testing::Lt(19))));
  EXPECT_EQ(shown.back(), framed);
}

TEST_F(NavigationCamera, DuringGuidanceTheOverviewIsPlacedFromTheUsersLocationAlone) {
  camera->setEnabled(true);
  plan({trip});
  camera->setCameraMode(kOverview);
  startGuidance();
  const auto framed = mapView->camera();
  plan({trip, TripBuilder().depart("High Street").drive(9000).arrive().build()});
  EXPECT_EQ(mapView->camera(), framed);  // There is nobody to place it from yet.
  reportFix(TripBuilder::kOrigin, 0);
  EXPECT_NE(mapView->camera(), framed);
}

TEST_F(NavigationCamera, PerspectiveAndZoomSurviveChangesOfMode) {
  camera->setEnabled(true);
  reportFix(TripBuilder::kOrigin, 30);
  camera->setFollowingZoomLevel(17);
  for (const auto& [perspective, tilt, bearing] :
       {std::tuple(kTopDownNorthUp, 0, 0), {kTopDownHeadingUp, 0, 30}, {kTilted, 65, 30}}) {
    camera->setCameraMode(kFree);
    camera->setFollowingPerspective(perspective);
    camera->setCameraMode(kFollowing);
    EXPECT_NEAR(gestures.cameraViewingAngle(), tilt, 1e-6);
    EXPECT_NEAR(gestures.cameraBearing(), bearing, 1e-6);
    EXPECT_EQ(gestures.cameraZoomLevel(), 17);
  }
  camera->setFollowingZoomLevel(TKVx_kCameraPositionNoZoomLevelOverride);
  reportFix(TripBuilder::kOrigin, 30);
  EXPECT_EQ(gestures.cameraZoomLevel(), 16.25);
}

TEST_F(NavigationCamera, TheChevronKeepsAMarginOfATenthOfTheViewportAboveWhatCoversTheMap) {
  for (const auto& [viewportHeight, margin] : {std::pair(200, 30), {450, 45}, {800, 60}}) {
    const CGRect viewport{0, 100, 390, static_cast<CGFloat>(viewportHeight)};
    EXPECT_EQ(camera->bottomMarginFromMapFrame({0, 0, 390, 1000}, viewport), 1000 - 100 - viewportHeight + margin);
  }
}

TEST_F(NavigationCamera, GuidancePutsTheChevronAboveTheFooterAndInspectingFreesTheCamera) {
  camera->setEnabled(true);
  plan({trip});
  startGuidance();
  reportFix(TripBuilder::kOrigin, 0);
  EXPECT_NEAR(shown(trip->polyline->pointAtIndex(0)).y, 844 - 94 - 60 - 10, 1);

  camera->updateCameraPositionToInspectStep(trip->allSteps()[2]);
  reportFix(CoordinateAlongTrip(*trip, 10), 0);
  EXPECT_EQ(camera->cameraMode(), kFree);
  EXPECT_EQ(mapView->camera().target(), trip->polyline->pointAtIndex(2));
  EXPECT_NEAR(gestures.cameraBearing(), 90, 0.01);
}

TEST_F(NavigationCamera, TheOverviewNeedsRoutesAndFramesThem) {
  camera->setEnabled(true);
  reportFix(TripBuilder::kOrigin, 30);
  camera->setCameraMode(kOverview);
  EXPECT_EQ(camera->cameraMode(), kFollowing);

  plan({trip});
  camera->setCameraMode(kOverview);
  const auto longer = TripBuilder().depart("High Street").drive(9000).arrive().build();
  plan({trip, longer});
  EXPECT_EQ(gestures.cameraBearing(), 0);
  EXPECT_NEAR(shown(longer->polyline->lastVertex()).y, 150 + 45, 1);
  EXPECT_NEAR(shown(longer->polyline->pointAtIndex(0)).y, 750 - 10, 1);
  const CGRect framed = mapView->uiFrame().inset(kTKVRouteOverviewViewportInsets).insetBy(-1, -1);
  for (const auto& route : {trip, longer}) {
    for (int i = 0; i < route->polyline->numberOfVertices(); ++i) {
      EXPECT_TRUE(framed.contains(shown(route->polyline->pointAtIndex(i)))) << i;
    }
  }
  startGuidance();
  EXPECT_NEAR(shown(longer->polyline->lastVertex()).y, 150 + 52, 1);

  state->setJourneyPlan(nullptr);
  EXPECT_THAT(recorder->modes, testing::ElementsAre(kOverview, kFree));
}

}  // namespace
