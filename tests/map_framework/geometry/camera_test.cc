#include "map_framework/geometry/camera.h"

#include <gmock/gmock.h>

#include "map_framework/geometry/angles.h"

namespace tkvcore::vector {
namespace {

constexpr RenderTarget kPhone{800, 1600, 2, {}};  // 400 by 800 points.
constexpr model::Point2D kTarget{1'000'000, 2'000'000};

MATCHER_P2(IsAt, x, y, "") { return std::abs(arg.x - x) < 0.1 && std::abs(arg.y - y) < 0.1; }

TEST(Camera, FromAboveAPointCoversAPowerOfTwoOfUnits) {
  Camera camera(kPhone, {kTarget, 18});
  EXPECT_EQ(camera.GetModelSize(1) * camera.render_scale(), 16);
  EXPECT_EQ(Camera::GetZoomToFitModelSize(1600, 100), 18);
  const model::Point2D northEast{kTarget.x + 160, kTarget.y + 320};
  EXPECT_THAT(camera.GetScreenCoordinatesPt(northEast).point, IsAt(210, 380));

  camera.SetCameraPosition(camera.GetCameraPosition().PositionWithBearing(TKVDegreesToRadians(90)));
  camera.SetCameraPosition(CameraPosition::InvalidCameraPosition());
  EXPECT_THAT(camera.GetScreenCoordinatesPt(northEast).point, IsAt(180, 390));
}

TEST(Camera, ATiltedViewPlacesItsTargetAndUnprojectsWhatItProjects) {
  const Camera camera({800, 1600, 2, {20, 30}}, {kTarget, 15, TKVDegreesToRadians(65), 2, 0.5f});
  EXPECT_THAT(camera.GetScreenCoordinatesPt(kTarget).point, IsAt(220, 570));
  for (const CGPoint point : {CGPoint{1, 1}, {399, 1}, {100, 500}, {399, 799}}) {
    const GroundPoint ground = camera.GetGroundPlaneCoordinatesPt(point);
    EXPECT_TRUE(ground.on_ground);
    EXPECT_TRUE(camera.GetVisibleBounds().Contains(ground.point));
    const ScreenPoint back = camera.GetScreenCoordinatesPt(ground.point);
    EXPECT_TRUE(back.visible);
    EXPECT_THAT(back.point, IsAt(point.x, point.y));
  }
  EXPECT_LT(camera.GetPerspectiveScale(camera.GetGroundPlaneCoordinatesPt({200, 0}).point), 0.6);
}

TEST(Camera, KnowsTheSkyAndWhatIsBehindIt) {
  const Camera camera(kPhone, {kTarget, 18, TKVDegreesToRadians(80)});
  const GroundPoint sky = camera.GetGroundPlaneCoordinatesPt({200, 0});
  EXPECT_FALSE(sky.on_ground);
  EXPECT_GT(sky.point.y, kTarget.y);

  const model::Point2D behind{kTarget.x, kTarget.y - 100'000};
  EXPECT_FALSE(camera.GetScreenCoordinatesPt(behind).in_front);
  EXPECT_FALSE(camera.ProjectSegment(behind, {behind.x + 10, behind.y}));
  const auto segment = camera.ProjectSegment(behind, kTarget);
  ASSERT_TRUE(segment);
  EXPECT_GT((*segment)[0].y, 800);
  EXPECT_THAT((*segment)[1], IsAt(200, 400));
}

}  // namespace
}  // namespace tkvcore::vector
