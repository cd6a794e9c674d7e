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
  // A rectangle given a whole world east of the map is framed where the map draws it.
  const tkvcore::model::Rectangle2D beyond{{kTKVHalfWorldSize + 100, 0}, {kTKVHalfWorldSize + 300, 0}};
  EXPECT_EQ(TKVDCameraPositionForRect(beyond, kFrame, camera, 17), CameraPosition({200 - kTKVHalfWorldSize, 0}, 17));
}

TEST(CameraFitting, CentringLeavesAnInvalidPositionInvalid) {
  EXPECT_FALSE(TKVDCameraPositionForPositionCenteredInRect(CGRect(0, 0, 100, 100), Camera(kPhone),
                                                           CameraPosition::InvalidCameraPosition())
                   .IsValid());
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

TEST(CameraAltitude, SeesAnArcOfARoundEarth) {
  const double r = kTKVCoordinateEarthMeanRadiusMeters;
  EXPECT_NEAR(TKVDAltitudeForSpan(90, 90), r * (std::sqrt(2) - 1), 1);
  EXPECT_TRUE(std::isnan(TKVDAltitudeForSpan(0, 90)));
  EXPECT_TRUE(std::isnan(TKVDAltitudeForSpan(1, 0)));
  // The width is measured at the southern edge, or on the equator when the span crosses it.
  const struct {
    double latitude, latitudeSpan, longitudeSpan, widthLatitude;
  } cases[] = {{40, 40, 80, 20}, {-40, 40, 80, -60}, {0, 20, 80, 0}};
  for (const auto& [latitude, latitudeSpan, longitudeSpan, widthLatitude] : cases) {
    EXPECT_NEAR(TKVDAltitudeForCenter(latitude, 0, latitudeSpan, longitudeSpan, 1, 90),
                TKVDAltitudeForSpan(std::cos(widthLatitude * M_PI / 180) * longitudeSpan, 90), 1)
        << latitude;
  }
}

TEST(CameraAltitude, AMinimalCameraLooksDownOnAPlaceFrom10Kilometres) {
  const TKVx_QELVCamera camera = TKVDMinimalCameraAtCoords(48.8584, 2.2945);
  EXPECT_EQ(camera.location().latitude(), 48.8584);
  EXPECT_EQ(camera.location().longitude(), 2.2945);
  EXPECT_EQ(camera.location().altitude(), 10000);
  EXPECT_EQ(camera.field_of_view_y(), 30);
  EXPECT_EQ(camera.screen_size().width(), 480);
  EXPECT_EQ(camera.screen_size().height(), 640);
}

TEST(CameraAltitude, ShowsTheLargerOfTheTwoSpans) {
  EXPECT_NEAR(TKVDAltitudeForSpan(0.01, 90), 556, 0.1);  // Half the arc's 1112 m.
  EXPECT_NEAR(TKVDAltitudeForCenter(60, 0, 0.01, 0.01, 1, 90), 556, 0.1);
  EXPECT_NEAR(TKVDAltitudeForCenter(60, 0, 0.01, 0.04, 0.5, 90), 4 * 556, 1);
  EXPECT_TRUE(std::isnan(TKVDAltitudeForCenter(60, 0, 0.01, 0, 1, 90)));
}

TEST(DefaultCoordinate, PrefersBothCodesThenCountryThenLanguage) {
  const struct {
    const char* locale;
    TKVCoordinate coordinate;
  } cases[] = {{"fr_CA", {45.5601451, -73.7120832}},
               {"de_CH", {46.94802, 7.448206}},
               {"de_DE", {52.372026, 9.735672}},
               {"ja", {35.670267, 139.769955}},
               {"xx_ZZ", {51.1789, -1.8264}}};
  for (const auto& [locale, coordinate] : cases) {
    const TKVCoordinate found = TKVDDefaultLatLngForLocale(foundation::Locale(locale));
    EXPECT_EQ(found.latitude, coordinate.latitude) << locale;
    EXPECT_EQ(found.longitude, coordinate.longitude) << locale;
  }
}

}  // namespace
