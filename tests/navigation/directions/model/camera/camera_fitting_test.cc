#include "navigation/directions/model/camera/camera_fitting.h"

#include <gmock/gmock.h>

#include "navigation/directions/model/camera/camera_altitude.h"
#include "navigation/directions/model/camera/default_coordinate.h"

namespace {

using tkvcore::vector::Camera;
using tkvcore::vector::CameraPosition;

constexpr tkvcore::vector::RenderTarget kPhone{800, 1600, 2, {10, 30}};
constexpr CGRect kFrame(0, 0, 400, 800);

MATCHER_P2(IsAt, x, y, "") { return std::abs(arg.x - x) < 0.5 && std::abs(arg.y - y) < 0.5; }

TEST(CameraFitting, ARouteFillsWhatTheInsetsLeaveEvenAcrossTheAntimeridian) {
  for (const int32_t west : {5'000'000, kTKVHalfWorldSize - 20'000}) {
    const TKVPoint2D start{west, 0};
    const TKVPoint2D end{TKVWrapWorldX(west + 60'000), 20'000};
    Camera camera(kPhone);
    const CameraPosition position = TKVDCameraPositionToFitPaths({{TKVPolyline2D::create({start, end}), nullptr}},
                                                                 camera, {200, 20, 0, 80}, kFrame, 22);
    camera.SetCameraPosition(position);
    EXPECT_THAT(camera.GetScreenCoordinatesPt(start).point, IsAt(20, 550));
    EXPECT_THAT(camera.GetScreenCoordinatesPt(end).point, IsAt(320, 450));
  }
}

TEST(CameraFitting, APointGetsTheMaximumZoomAndNothingGetsNoPosition) {
  const Camera camera({800, 1600, 2, {}});
  EXPECT_EQ(TKVDCameraPositionToFitPaths({{TKVPolyline2D::create({{7, 9}})}}, camera, {}, kFrame, 17),
            CameraPosition({7, 9}, 17));
  EXPECT_FALSE(TKVDCameraPositionToFitPaths({{TKVPolyline2D::create({})}}, camera, {}, kFrame, 17).IsValid());
}

TEST(CameraFitting, RetargetsOnThePointAtTheCentreOfARectangle) {
  const Camera camera(kPhone, {{1000, 1000}, 18});
  const CGRect rect(0, 0, 100, 100);
  const CameraPosition position = TKVDCameraPositionCenteredInRectWithCurrentCamera(rect, camera);
  EXPECT_THAT(camera.GetScreenCoordinatesPt(position.target()).point, IsAt(50, 50));
}

TEST(CameraFitting, FindsTheTargetThatShowsACoordinateAtAScreenPoint) {
  const TKVCoordinate paris{48.8584, 2.2945};
  const CameraPosition tilted({0, 0}, 3, 0.7, 2);
  Camera camera(kPhone);
  TKVCoordinate target;
  ASSERT_TRUE(TKVDDisplayCoordinateAtScreenPoint(paris, {60, 700}, 16, camera, tilted, target));
  camera.SetCameraPosition(tilted.PositionWithZoom(16).PositionWithTarget(TKVPoint2D::MakeWithCoordinate(target)));
  EXPECT_THAT(camera.GetScreenCoordinatesPt(TKVPoint2D::MakeWithCoordinate(paris)).point, IsAt(60, 700));
  EXPECT_FALSE(TKVDDisplayCoordinateAtScreenPoint(paris, {60, -9000}, 16, camera, tilted, target));
}

TEST(CameraAltitude, ShowsTheLargerOfTheTwoSpans) {
  EXPECT_NEAR(TKVDAltitudeForSpan(0.01, 90), 556, 0.1);  // Half the arc's 1112 m.
  EXPECT_NEAR(TKVDAltitudeForCenter(60, 0, 0.01, 0.01, 1, 90), 556, 0.1);
  EXPECT_NEAR(TKVDAltitudeForCenter(60, 0, 0.01, 0.04, 0.5, 90), 4 * 556, 1);
  EXPECT_TRUE(std::isnan(TKVDAltitudeForCenter(60, 0, 0.01, 0, 1, 90)));
}

TEST(DefaultCoordinate, PrefersBothCodesThenCountryThenLanguage) {
  for (const auto& [locale, latitude] : {std::pair{"fr_CA", 45.5601451},
                                         {"de_CH", 46.94802},
                                         {"de_DE", 52.372026},
                                         {"ja", 35.670267},
                                         {"xx_ZZ", 51.1789}}) {
    EXPECT_EQ(TKVDDefaultLatLngForLocale(foundation::Locale(locale)).latitude, latitude) << locale;
  }
}

}  // namespace
