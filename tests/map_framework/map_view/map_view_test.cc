#include "map_framework/map_view/map_view.h"

#include <cmath>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "map_framework/map_view/camera/linear_animation_calculator.h"
#include "map_framework/map_view/entities/markup_provider.h"
#include "platform/dispatch/run_loop.h"
#include "support/views/test_window.h"

namespace {

using namespace tkvcore::vector;
using testing::ElementsAre;

/// At this zoom a point is 32 world units.
const CameraPosition kFromAbove({0, 0}, 17);
constexpr CGPoint kMiddle{195, 422};

struct Listener : TKVMapViewInternalNavSDKDelegate {
  void cameraDidMove(const CameraPosition&, const CameraPosition&, TKVCameraMoveReason reason) override {
    reasons.insert(reason);
  }
  void gestureDidEnd() override { ++gestures; }
  void cameraPositionWasSetProgrammatically() override { ++programmatic; }
  void mapUiFrameChanged() override { ++frameChanges; }
  void userDidTapCallout(const TKVCallout::Ptr& callout) override { tapped = callout; }

  std::set<unsigned> reasons;
  int gestures = 0, programmatic = 0, frameChanges = 0;
  TKVCallout::Ptr tapped;
};

/// 60 x 30 points, 8 from the anchor.
struct Bubble : TKVCalloutContentSource {
  CalloutImageLayout layoutForArrowPosition(ArrowPosition position, float, bool, const TKVStyleTable*) override {
    const bool left = position == ArrowPosition::kTopLeft || position == ArrowPosition::kBottomLeft;
    return {{left ? 0.0 : 152.0, 76}, {16, 0, 120, 60}, {}, {152, 76}};
  }
  UIImage imageWithArrowPosition(ArrowPosition, float, bool, const TKVStyleTable* styles) override {
    ++images;
    drawnForNight = styles && styles->nightMode();
    return {};
  }
  bool isVisible() const override { return true; }
  bool hasRenderedSinceContentUpdate() const override { return images > 0; }

  int images = 0;
  bool drawnForNight = false;
};

class MapViewTest : public ViewTest {
 protected:
  MapViewTest() { view->setInternalNavSDKDelegate(listener); }
  TKVMapRendering& map() { return *view->map(); }
  TKVGestureHandlerView& gestures() { return *map().gestureHandlerView(); }
  CGPoint placeOf(TKVPoint2D point) { return map().scene().camera.GetScreenCoordinatesPt(point).point; }

  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  std::shared_ptr<TKVMapView> view = screen.show(MakeView<TKVMapView>(TKVMapViewOptions{{0, 0, 390, 844}, kFromAbove}));
};

TEST_F(MapViewTest, RoadsNarrowWithDistanceAndChangeAtNight) {
  // It runs on behind the camera.
  map().setBaseMap(std::make_shared<TKVBaseMap>(
      std::vector<TKVBaseMapRoad>{{TKVRoadClass::kMotorway, {{0, -9'000'000}, {0, 9'000'000}}}}));
  view->setCamera(kFromAbove.PositionWithViewingAngle(TKVDegreesToRadians(60)));
  const uint32_t road = screen.pixel(kMiddle);
  EXPECT_NE(road, screen.pixel({100, 422}));
  EXPECT_EQ(screen.pixel({205, 830}), road);
  EXPECT_EQ(screen.pixel({205, 100}), screen.pixel({100, 100}));
  EXPECT_NE(screen.pixel({100, 5}), screen.pixel({100, 422})) << "haze";
  map().setNightMode(true);
  EXPECT_TRUE(screen.window().needsRender());
  EXPECT_LT(screen.pixel({100, 422}) & 0xff, 0x40u);
}

/// Pixels of dark writing in `area`, in points.
int InkIn(const UIImage& picture, const CGRect& area) {
  const Bitmap& bitmap = *picture.bitmap();
  int ink = 0;
  for (int y = area.minY() * picture.scale(); y < area.maxY() * picture.scale(); ++y) {
    for (int x = area.minX() * picture.scale(); x < area.maxX() * picture.scale(); ++x) {
      const uint32_t color = bitmap.argbAt(x, y);
      ink += ((color >> 16) & 0xff) < 0x80 && ((color >> 8) & 0xff) < 0x80 && (color & 0xff) < 0x80;
    }
  }
  return ink;
}

TEST_F(MapViewTest, RoadNamesKeepClearOfTheControlsAndOfWhatCalloutsAvoid) {
  const CGPoint perPoint = placeOf({32, 32}) - kMiddle;
  const auto ground = [&](CGPoint point) {
    const CGPoint offset = point - kMiddle;
    return TKVPoint2D(std::lround(32 * offset.x / perPoint.x), std::lround(32 * offset.y / perPoint.y));
  };
  const CGRect compass =
      view->settings()->compassButtonFrame().offsetBy(view->uiFrame().minX(), view->uiFrame().minY());
  const CGFloat row = compass.midY();
  // Its name, about 60 points wide at the middle of what shows, runs under the compass.
  map().setBaseMap(std::make_shared<TKVBaseMap>(
      std::vector<TKVBaseMapRoad>{{TKVRoadClass::kStreet,
                                   {ground({compass.minX() - 90, row}), ground({compass.maxX() + 40, row})},
                                   "Quay Street"}}));
  const CGRect besideTheCompass(compass.minX() - 40, row - 10, 38, 20);
  ASSERT_GT(InkIn(screen.render(), besideTheCompass), 20) << "named while nothing is over it";

  CalloutSharedState& state = *map().calloutState();
  const struct {
    const char* over;
    std::function<void()> set, clear;
  } cases[] = {
      {"the compass", [&] { view->settings()->setCompassButtonHiddenWhenNorth(false); },
       [&] { view->settings()->setCompassButtonHiddenWhenNorth(true); }},
      {"a header above the free map area", [&] { state.callout_viewport = {0, row + 40, 390, 600}; },
       [&] { state.callout_viewport = {}; }},
      {"a view that callouts keep clear of",
       [&] { state.callout_exclusion_frames = {{compass.minX() - 50, row - 30, 100, 60}}; },
       [&] { state.callout_exclusion_frames.clear(); }},
  };
  for (const auto& [over, set, clear] : cases) {
    set();
    EXPECT_EQ(InkIn(screen.render(), besideTheCompass), 0) << over;
    clear();
    EXPECT_GT(InkIn(screen.render(), besideTheCompass), 20) << over;
  }
}

TEST(BaseMap, FindsExactlyTheRoadsOfARegion) {
  std::vector<TKVBaseMapRoad> roads;
  for (int x = -2000; x < 2000; x += 100) {
    for (int y = -2000; y < 2000; y += 100) roads.push_back({TKVRoadClass::kStreet, {{x, y}, {x + 10, y + 10}}});
  }
  const TKVBaseMap baseMap(roads);
  const auto region = tkvcore::model::Rectangle2D::MakeAroundPoint({0, 0}, 250);
  EXPECT_EQ(baseMap.roadsIn(region, TKVRoadClass::kStreet).size(), 25u);
  EXPECT_TRUE(baseMap.roadsIn(region, TKVRoadClass::kPath).empty());
}

TEST_F(MapViewTest, TheGroundFollowsAFingerAndFlingsOnUntilStopped) {
  view->setCamera(kFromAbove.PositionWithViewingAngle(1).PositionWithBearing(2));
  listener->reasons.clear();
  screen.drag(kMiddle, {250, 600});
  EXPECT_NEAR(placeOf({0, 0}).x, 250, 1);
  EXPECT_NEAR(placeOf({0, 0}).y, 600, 1);
  EXPECT_THAT(listener->reasons, ElementsAre(kTKVCameraMoveReasonPanOrZoom));
  EXPECT_EQ(listener->gestures, 1);

  screen.pan({100, 400}, {300, 400});
  const CameraPosition released = view->camera();
  dispatch::RunFor(0.1);
  const CameraPosition flung = view->camera();
  EXPECT_NE(flung, released);
  gestures().stopDeceleration();
  dispatch::RunFor(1);
  EXPECT_EQ(view->camera(), flung);
}

TEST_F(MapViewTest, AFlingHasATopSpeed) {
  const auto pointsTravelled = [&](CGFloat speed) {
    view->setCamera(kFromAbove);
    gestures().beginPan(kMiddle);
    gestures().endPan({speed, 0});
    dispatch::RunFor(10);
    return std::abs(view->camera().target().x) / 32.0;
  };
  const double fastest = pointsTravelled(8000);
  EXPECT_GT(fastest, pointsTravelled(4000));
  // Touches that arrive together, as those of a desktop may, measure as a flick of this speed.
  EXPECT_EQ(pointsTravelled(1e6), fastest);
}

TEST_F(MapViewTest, ZoomingKeepsItsFocusUnlessTheCameraFollows) {
  gestures().zoomBy(1, placeOf({3200, 0}));
  EXPECT_NEAR(placeOf({3200, 0}).x, 295, 0.5);
  gestures().setAllowPanDuringRotateOrZoom(false);
  const TKVPoint2D target = view->camera().target();
  gestures().rotateBy(90, {10, 10});
  gestures().tiltBy(89);
  EXPECT_EQ(view->camera().target(), target);
  EXPECT_NEAR(gestures().cameraViewingAngle(), TKVMaxViewingAngle(18), 1e-9);
  EXPECT_THAT(listener->reasons, ElementsAre(1, 2, 4));
}

TEST_F(MapViewTest, TheCompassTurnsTheMapNorthTheShortWay) {
  view->setUiInsets({100, 0, 44, 0});
  EXPECT_EQ(view->settings()->settingsView()->frame(), CGRect(0, 100, 390, 700));
  EXPECT_EQ(listener->frameChanges, 1);
  view->setCamera(kFromAbove.PositionWithBearing(TKVDegreesToRadians(340)));
  dispatch::RunFor(0.1);
  screen.tap(CGPoint{358, 132});
  EXPECT_EQ(listener->programmatic, 2);
  EXPECT_EQ(view->camera(), kFromAbove);
  dispatch::RunFor(kTKVCADefaultAnimationDuration / 2);
  EXPECT_NEAR(TKVRadiansToDegrees(map().scene().camera.GetCameraPosition().bearing_radians()), 350, 1);
}

TEST_F(MapViewTest, TheUserGlidesAlongAnAnimation) {
  EXPECT_FALSE(TKVCoordinateIsValid(gestures().animatingUserPosition()));
  gestures().setUserLatitude(0);
  gestures().setUserLongitude(0);
  const TKVLinearAnimationCalculator glide(1, 4, 3, 0, CACurrentMediaTime(), 2);
  EXPECT_DOUBLE_EQ(glide.derivativeAtTime(CACurrentMediaTime()), 4);
  CAAnimation animation = glide.animation();
  animation.keyPath = kTKVLayerUserLatitudeKey;
  gestures().layer().addAnimation(animation);
  dispatch::RunFor(1);
  EXPECT_NEAR(gestures().animatingUserPosition().latitude, 3, 1e-6);
  EXPECT_NEAR(glide.derivativeAtTime(CACurrentMediaTime()), 0.5, 1e-6);
}

TEST_F(MapViewTest, MarkupIsRevealedConsumedAndTapped) {
  const auto markup = std::make_shared<TKVMarkupProvider>(1);
  map().addEntityProvider(markup);
  const auto style = TKVPolylineDrawStyle::styleWithNamedStyle(TKVNamedStyle::kRoute, TKVNamedStyle::kConsumedRoute, 0);
  const MarkupPolyline line{
      .polyline = TKVPolyline2D::create({{0, -6400}, {0, 6400}}), .style = style, .start_distance = 1000};
  const auto id =
      markup->setPolylines({.polylines = {line}, .reveal = {.duration = 1}, .tappable = true}, kMarkupItemIDNew);
  dispatch::RunFor(0.5);
  EXPECT_NEAR(map().scene().lines.at(0).end, 6400, 10);
  dispatch::RunFor(0.6);
  markup->setConsumedDistance(1000 + 6400, id);
  EXPECT_EQ(screen.pixel({195, 400}), 0xff2f80f5);
  EXPECT_EQ(screen.pixel({195, 440}), 0xffc0c6cf);

  std::vector<MarkupItemID> taps;
  markup->setTapHandler([&](MarkupItemID tapped) { taps.push_back(tapped); });
  screen.tap(CGPoint{210, 400});
  screen.tap(CGPoint{260, 400});
  EXPECT_THAT(taps, ElementsAre(id));
}

TEST_F(MapViewTest, CalloutsKeepClearOfEverythingAndStayPut) {
  const std::vector<TKVPoint2D> main = {{0, -12000}, {0, 0}, {0, 12000}},
                                other = {{0, -12000}, {0, 0}, {-3000, 0}, {-3000, 12000}};
  CalloutSharedState& state = *map().calloutState();
  state.calculator = PolylineSpanCalculator({main, other});
  state.route_offsets = {16000, 0};
  state.callout_exclusion_frames = {{0, 100, 390, 120}};
  const auto bubble = std::make_shared<Bubble>();
  for (int route = 0; route < 2; ++route) {
    const auto strategy = std::make_shared<PolylineCalloutStrategy>(state.calculator.SpansForPolylineAtIndex(route, 0));
    strategy->set_route_index(route);
    map().calloutManager().addCallouts({std::make_shared<TKVCallout>(bubble, strategy, nullptr)});
  }

  const auto placed = map().scene().callouts;
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_FALSE(placed[0].body.intersects(placed[1].body));
  for (const TKVSceneCallout& callout : placed)
    EXPECT_FALSE(callout.body.intersects(state.callout_exclusion_frames[0]));
  const TKVPoint2D anchor = placed[1].callout->lastStrategyResult().anchor;
  EXPECT_GE(anchor.y, 4000) << "ahead of the user";
  EXPECT_LT(placed[0].anchor.x, 195) << "where the alternate goes its own way";

  screen.tap(placed[1].body.center());
  EXPECT_EQ(listener->tapped, placed[1].callout);
  EXPECT_EQ(listener->tapped->lastStrategyResult().anchor, anchor);
  EXPECT_EQ(bubble->images, 2);

  state.callout_viewport = {0, 0, 40, 40};
  EXPECT_TRUE(map().calloutManager().needsPlacement());
  EXPECT_TRUE(map().scene().callouts.empty());
}

TEST_F(MapViewTest, CalloutsAreDrawnAgainInTheNightLook) {
  CalloutSharedState& state = *map().calloutState();
  const std::vector<TKVPoint2D> road = {{0, -12000}, {0, 12000}};
  state.calculator = PolylineSpanCalculator({road});
  const auto bubble = std::make_shared<Bubble>();
  map().calloutManager().addCallouts({std::make_shared<TKVCallout>(
      bubble, std::make_shared<PolylineCalloutStrategy>(state.calculator.SpansForPolylineAtIndex(0, 0)), nullptr)});
  ASSERT_EQ(map().scene().callouts.size(), 1u);
  map().scene();
  EXPECT_EQ(bubble->images, 1);
  EXPECT_FALSE(bubble->drawnForNight);

  map().setNightMode(true);
  ASSERT_EQ(map().scene().callouts.size(), 1u);
  EXPECT_EQ(bubble->images, 2) << "though neither its content nor its place changed";
  EXPECT_TRUE(bubble->drawnForNight);
  map().scene();
  EXPECT_EQ(bubble->images, 2);
}

}  // namespace
